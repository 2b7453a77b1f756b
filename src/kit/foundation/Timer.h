#pragma once
// Timers on the main loop with the semantics screens rely on: a scheduled timer keeps
// whatever its block holds alive until it is invalidated; fire() runs a tick at once;
// a repeating timer's next tick is one interval after the previous due time.
#include "kit/foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace kit {

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Block = std::function<void(Timer&)>;

  // Creates a timer and schedules it on the main loop.
  static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block);

  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Runs the block now. A one-shot timer is invalidated by it; a repeating one keeps its
  // schedule.
  void fire();
  void invalidate();
  bool isValid() const { return valid_; }
  double interval() const { return interval_; }
  bool repeats() const { return repeats_; }

 private:
  Timer(double interval, bool repeats, Block block);
  void scheduleAt(double due);
  void tick();
  void runBlock();

  double interval_;
  bool repeats_;
  std::shared_ptr<Block> block_;
  bool valid_ = true;
  RunLoop::TimerId pending_ = 0;
  double due_ = 0;  // Clock time of the next tick
};

}  // namespace kit
