#include "kit/foundation/Timer.h"

#include "kit/foundation/Clock.h"

#include <algorithm>
#include <cmath>

namespace kit {

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Block block) {
  std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(block)));
  timer->scheduleAt(Clock::now() + timer->interval_);
  return timer;
}

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(std::max(0.0001, interval)), repeats_(repeats), block_(std::make_shared<Block>(std::move(block))) {}

Timer::~Timer() = default;

void Timer::scheduleAt(double due) {
  due_ = due;
  // The loop's entry holds the timer strongly: that is what keeps it (and its block's
  // captures) alive while it is scheduled.
  pending_ = RunLoop::main().schedule(due - Clock::now(), [self = shared_from_this()] { self->tick(); });
}

void Timer::tick() {
  pending_ = 0;
  if (!valid_) return;
  if (repeats_) {
    double next = due_ + interval_;
    const double now = Clock::now();
    if (next <= now) next += interval_ * (std::floor((now - next) / interval_) + 1);
    scheduleAt(next);
  }
  runBlock();
}

void Timer::fire() {
  if (!valid_) return;
  runBlock();
}

void Timer::runBlock() {
  // The block may invalidate the timer, which releases the block: hold both while it runs.
  auto keepAlive = shared_from_this();
  auto block = block_;
  if (block && *block) (*block)(*this);
  if (!repeats_) invalidate();
}

void Timer::invalidate() {
  if (!valid_) return;
  valid_ = false;
  if (pending_ != 0) {
    auto id = pending_;
    pending_ = 0;
    RunLoop::main().cancel(id);
  }
  // Release the block's captures, as the platform does on invalidation.
  block_.reset();
}

}  // namespace kit
