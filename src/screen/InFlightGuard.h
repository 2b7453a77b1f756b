#pragma once
// Keeps an action from being sent twice: while a request that holds the guard runs, the
// guard is busy and every other request given to it sends nothing. Money and records must not
// be sent twice by a second tap, and the shared progress overlay cannot stop one (any reply
// hides it). A screen keeps one guard per action (or one for all its sending actions):
//
//   InFlightGuard payGuard_;
//   ...
//   road(*this, api).guardedBy(payGuard_).onDone(...).start();   // a second tap sends nothing
#include <memory>

namespace lz {

class InFlightGuard {
 public:
  // Held while a request runs; the guard is free again when the hold is released or dropped.
  class Hold {
   public:
    Hold() = default;
    ~Hold() { release(); }
    Hold(Hold&& other) noexcept = default;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    explicit operator bool() const { return static_cast<bool>(busy_); }
    void release();

   private:
    friend class InFlightGuard;
    explicit Hold(std::shared_ptr<bool> busy) : busy_(std::move(busy)) {}
    std::shared_ptr<bool> busy_;
  };

  InFlightGuard() = default;
  InFlightGuard(const InFlightGuard&) = delete;
  InFlightGuard& operator=(const InFlightGuard&) = delete;

  bool busy() const { return *busy_; }
  // Takes the guard; an empty hold when it is already taken.
  Hold take();

 private:
  // Shared with the holds, so a hold outliving its screen's guard stays safe.
  std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
};

}  // namespace lz
