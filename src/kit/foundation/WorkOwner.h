#pragma once
// Whoever gives work to a BackgroundQueue and wants its answer holds one of these and gives its
// token with the work. When the owner goes, or drops what it gave (a picture tapped anew, a
// page left), the work not yet begun is dropped and the work running is asked to stop.
#include <functional>
#include <stop_token>

namespace kit {

// Runs a function, on the thread that lets go, once the token it watches is let go (at once if
// it already is), for as long as the watch is kept.
using LetGoWatch = std::stop_callback<std::function<void()>>;

class WorkOwner {
 public:
  WorkOwner() = default;
  ~WorkOwner() { source_.request_stop(); }
  WorkOwner(const WorkOwner&) = delete;
  WorkOwner& operator=(const WorkOwner&) = delete;

  // Given with each work this owner wants.
  std::stop_token token() const { return source_.get_token(); }

  // Lets go of every work given so far; work given afterwards is wanted again.
  void dropAll() {
    source_.request_stop();
    source_ = std::stop_source();
  }

 private:
  std::stop_source source_;
};

}  // namespace kit
