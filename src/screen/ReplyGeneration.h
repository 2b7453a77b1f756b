#pragma once
// Which of several requests for the same thing is the latest: each new ask takes a ticket,
// and only the newest ticket's reply is acted on (a report for the month shown last, a list
// for the search typed last).
//
//   ReplyGeneration monthReplies_;
//   road(*this, api).onlyWhile(monthReplies_.latest()).onDone(...).start();
#include <cstdint>
#include <functional>
#include <memory>

namespace lz {

class ReplyGeneration {
 public:
  // A new ask: answers the check that holds while no newer one was made.
  std::function<bool()> latest() {
    const std::uint64_t ticket = ++*current_;
    return [current = current_, ticket] { return *current == ticket; };
  }
  // Every ask made so far is no longer wanted.
  void invalidate() { ++*current_; }

 private:
  std::shared_ptr<std::uint64_t> current_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace lz
