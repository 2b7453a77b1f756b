#pragma once
// What a piece of work off the main loop may spend: it ends when its owner asks it to stop
// (the std::stop_token it was given) or once its thread has used a limit of CPU time. The work
// looks at it every few milliseconds of work, wherever it is (a row decoded, a piece of a file
// handed to a library, a row scaled); a look is cheap enough to make far more often than that:
// it reads the thread's CPU clock only when the monotonic clock says a millisecond has passed
// since the last read.
//
// A budget measures the thread that made it: make it, look at it and end with it on one thread.
#include <chrono>
#include <stop_token>

namespace kit {

class WorkBudget {
 public:
  using Nanoseconds = std::chrono::nanoseconds;

  enum class Verdict {
    Go,       // within the budget
    Stopped,  // the token asked for a stop
    Spent,    // the thread has used its limit of CPU time since the budget began
  };

  static constexpr Nanoseconds kUnlimited = Nanoseconds::max();
  // How often the CPU clock is read, in real time (a busy machine reads it more often for the
  // same CPU time, never less).
  static constexpr Nanoseconds kReadEvery = std::chrono::milliseconds(1);

  explicit WorkBudget(std::stop_token stop = {}, Nanoseconds limit = kUnlimited);

  // The CPU time the work may use, counted from the budget's beginning. A limit already
  // passed is seen at the next look that reads the clock.
  void setLimit(Nanoseconds limit);
  Nanoseconds limit() const { return limit_; }

  // Counts processor time used for the work elsewhere (a process of its own) as the work's.
  void charge(Nanoseconds elsewhere) { charged_ += elsewhere; }

  // Go, or why the work ends. Once it says Stopped or Spent it says so ever after.
  Verdict look();
  bool ok() { return look() == Verdict::Go; }

  // The thread's CPU time since the budget began (reads the clock), with what was charged.
  Nanoseconds spent() const;
  // The CPU time the work may still use (reads the clock): kUnlimited without a limit, zero
  // once the limit is passed.
  Nanoseconds left() const;
  const std::stop_token& stopToken() const { return stop_; }

  // The thread's CPU time since it began.
  static Nanoseconds threadCpuTime();

 private:
  std::stop_token stop_;
  Nanoseconds limit_;
  Nanoseconds start_;
  Nanoseconds charged_{0};
  std::chrono::steady_clock::time_point nextRead_;
  Verdict verdict_ = Verdict::Go;
};

}  // namespace kit
