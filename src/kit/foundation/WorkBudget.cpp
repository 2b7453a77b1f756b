/*
 * Tells running work whether to go on, from a stop token and the CPU time of its thread. look()
 * asks the token first, and reads the CPU clock only under a limit and once nextRead_ has come;
 * the first verdict other than Go is kept, so raising the limit later does not revive the work.
 */
#include "kit/foundation/WorkBudget.h"

#include <time.h>

#include <algorithm>
#include <utility>

namespace kit {

WorkBudget::WorkBudget(std::stop_token stop, Nanoseconds limit)
    : stop_(std::move(stop)), limit_(limit), start_(threadCpuTime()), nextRead_(std::chrono::steady_clock::now()) {}

void WorkBudget::setLimit(Nanoseconds limit) {
  limit_ = limit;
  nextRead_ = std::chrono::steady_clock::time_point::min();  // judged at the next look
}

WorkBudget::Verdict WorkBudget::look() {
  if (verdict_ != Verdict::Go) return verdict_;
  if (stop_.stop_requested()) return verdict_ = Verdict::Stopped;
  if (limit_ == kUnlimited) return verdict_;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextRead_) return verdict_;
  nextRead_ = now + kReadEvery;
  // Work that has used exactly its limit may still go on, though left() is already zero.
  if (spent() > limit_) verdict_ = Verdict::Spent;
  return verdict_;
}

WorkBudget::Nanoseconds WorkBudget::spent() const { return threadCpuTime() - start_ + charged_; }

WorkBudget::Nanoseconds WorkBudget::left() const {
  if (limit_ == kUnlimited) return kUnlimited;
  return std::max(Nanoseconds(0), limit_ - spent());
}

WorkBudget::Nanoseconds WorkBudget::threadCpuTime() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + Nanoseconds(now.tv_nsec);
}

}  // namespace kit
