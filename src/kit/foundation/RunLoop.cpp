/*
 * Runs work in turns on one thread: runOnce takes in what other threads left, runs posted tasks,
 * then handed-over ones, then due timers, polls the descriptors and fires timers that came due
 * meanwhile. run, runUntil and runFor repeat that turn, while advance steps a manual clock from
 * timer to timer. Timers live in timers_, ordered by due time, with timerKeys_ leading from id to
 * key, so both maps must change together. foreignTasks_ is touched only under foreignMutex_; the
 * other containers have no lock and belong to the loop's thread.
 */
#include "kit/foundation/RunLoop.h"

#include "kit/foundation/Clock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

double RunLoop::nowFor(TimeBase base) {
  return base == TimeBase::Clock ? Clock::now() : Clock::monotonic();
}

// If eventfd fails, wakeFd_ is -1: wake does nothing, the poll leaves it out, and handed-over
// tasks wait until a turn begins.
RunLoop::RunLoop() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

RunLoop::~RunLoop() {
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void RunLoop::post(Task task) { tasks_.push_back(std::move(task)); }

void RunLoop::postFromAnyThread(Task task) {
  {
    std::lock_guard<std::mutex> lock(foreignMutex_);
    foreignTasks_.push_back(std::move(task));
  }
  // Comes after the task is stored: woken first, the loop could drain the descriptor, find nothing
  // and go back to sleep.
  wake();
}

void RunLoop::wake() {
  if (wakeFd_ < 0) return;
  const std::uint64_t one = 1;
  // A full counter already means "wake up", so a failed write loses nothing.
  [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
}

void RunLoop::takeForeignTasks() {
  std::vector<Task> arrived;
  {
    std::lock_guard<std::mutex> lock(foreignMutex_);
    arrived.swap(foreignTasks_);
  }
  for (auto& task : arrived) handedBack_.push_back(std::move(task));
}

void RunLoop::drainWakeDescriptor() {
  std::uint64_t count = 0;
  // One read sets the counter back to zero however many wakes came in; left unread, it would end
  // every later poll at once.
  [[maybe_unused]] auto read = ::read(wakeFd_, &count, sizeof count);
}

RunLoop::TimerId RunLoop::schedule(double delaySeconds, Task task, TimeBase base) {
  TimerId id = nextId_++;
  // The id makes keys unique and keeps equal due times in scheduling order: at 10.0, two delays of
  // 0.5 give (10.5, 3) and (10.5, 4).
  TimerKey key{nowFor(base) + std::max(0.0, delaySeconds), id};
  timers_.emplace(key, TimerEntry{id, base, std::move(task)});
  timerKeys_.emplace(id, key);
  return id;
}

void RunLoop::cancel(TimerId id) {
  auto it = timerKeys_.find(id);
  if (it == timerKeys_.end()) return;
  // Move the task out before erasing: destroying it may release objects whose
  // destructors cancel other timers.
  auto node = timers_.extract(it->second);
  timerKeys_.erase(it);
}

bool RunLoop::isScheduled(TimerId id) const { return timerKeys_.count(id) != 0; }

RunLoop::WatchId RunLoop::watch(int fd, bool forRead, bool forWrite, FdHandler handler) {
  WatchId id = nextId_++;
  watches_.emplace(id, Watch{fd, forRead, forWrite, std::make_shared<FdHandler>(std::move(handler))});
  return id;
}

void RunLoop::changeWatch(WatchId id, bool forRead, bool forWrite) {
  auto it = watches_.find(id);
  if (it == watches_.end()) return;
  it->second.forRead = forRead;
  it->second.forWrite = forWrite;
}

void RunLoop::unwatch(WatchId id) { watches_.erase(id); }

bool RunLoop::runPostedTasks() {
  std::vector<Task> batch;
  // Tasks posted by this batch land in the emptied tasks_ and run on a later turn, so one that
  // reposts itself can't hold this turn.
  batch.swap(tasks_);
  for (auto& task : batch) task();
  return !batch.empty();
}

bool RunLoop::runHandedBack() {
  if (handedBack_.empty()) return false;
  const double deadline = Clock::monotonic() + kHandedBackBudgetSeconds;
  do {
    // Taken off the queue before it runs, so a turn nested in the task goes on with the next one.
    // With tasks of 3 ms, a second starts at 3 ms and a third waits, 6 ms being past the 4 ms
    // budget.
    Task task = std::move(handedBack_.front());
    handedBack_.pop_front();
    task();
  } while (!handedBack_.empty() && Clock::monotonic() < deadline);
  return true;
}

bool RunLoop::fireEarliestDue(TimeBase base, double now) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->first.first > now) return false;
    if (it->second.base != base) continue;
    auto node = timers_.extract(it);
    timerKeys_.erase(node.mapped().id);
    node.mapped().task();
    return true;
  }
  return false;
}

bool RunLoop::fireDueTimers() {
  // Only timers already due when this turn began fire now; a timer that schedules itself
  // again for "now" waits for the next turn instead of spinning here.
  const double clockNow = Clock::now();
  const double monoNow = Clock::monotonic();
  // Ids, not iterators, since a task may cancel timers still on the list.
  std::vector<TimerId> due;
  for (const auto& [key, entry] : timers_) {
    double now = entry.base == TimeBase::Clock ? clockNow : monoNow;
    if (key.first <= now) due.push_back(entry.id);
  }
  for (TimerId id : due) {
    auto keyIt = timerKeys_.find(id);
    if (keyIt == timerKeys_.end()) continue;  // cancelled by an earlier timer
    auto node = timers_.extract(keyIt->second);
    timerKeys_.erase(keyIt);
    node.mapped().task();
  }
  return !due.empty();
}

// Looks past the first key, which need not be the nearest: with Clock at 1000 and monotonic at 50,
// a monotonic timer due at 60 sorts before a Clock one due at 1001, yet is 10 s away, not 1.
// Without timers the answer is infinity, which runOnce caps.
double RunLoop::secondsUntilNextTimer() const {
  double best = std::numeric_limits<double>::infinity();
  const double clockNow = Clock::now();
  const double monoNow = Clock::monotonic();
  for (const auto& [key, entry] : timers_) {
    if (entry.base == TimeBase::Clock && Clock::isManual()) continue;  // moves only by advance()
    double now = entry.base == TimeBase::Clock ? clockNow : monoNow;
    best = std::min(best, key.first - now);
  }
  return std::max(0.0, best);
}

void RunLoop::pollDescriptors(double waitSeconds) {
  std::vector<pollfd> fds;
  std::vector<WatchId> ids;
  for (const auto& [id, w] : watches_) {
    short events = 0;
    if (w.forRead) events |= POLLIN;
    if (w.forWrite) events |= POLLOUT;
    fds.push_back(pollfd{w.fd, events, 0});
    ids.push_back(id);
  }
  const std::size_t watchCount = fds.size();
  if (wakeFd_ >= 0) fds.push_back(pollfd{wakeFd_, POLLIN, 0});
  // Rounded up: a wait of 0.4 ms cut to 0 would make the loop spin until the timer is due.
  int timeoutMs = static_cast<int>(std::ceil(std::min(waitSeconds, 3600.0) * 1000.0));
  int ready = ::poll(fds.data(), fds.size(), timeoutMs);
  if (ready <= 0) return;
  if (fds.size() > watchCount && fds[watchCount].revents != 0) drainWakeDescriptor();
  for (std::size_t i = 0; i < watchCount; ++i) {
    if (fds[i].revents == 0) continue;
    // Looked up by id, as ids are not reused: a descriptor number closed and watched anew by an
    // earlier handler doesn't get the old watch's events.
    auto it = watches_.find(ids[i]);
    if (it == watches_.end()) continue;  // removed by an earlier handler
    auto handler = it->second.handler;   // keeps the handler alive if it unwatches itself
    FdEvents events;
    events.readable = (fds[i].revents & (POLLIN | POLLHUP)) != 0;
    events.writable = (fds[i].revents & POLLOUT) != 0;
    events.error = (fds[i].revents & (POLLERR | POLLNVAL)) != 0;
    (*handler)(events);
  }
}

void RunLoop::runOnce(double maxWaitSeconds) {
  takeForeignTasks();
  bool didWork = runPostedTasks();
  didWork = runHandedBack() || didWork;
  didWork = fireDueTimers() || didWork;
  // Work done this turn may already be what the caller waits for: look at the descriptors
  // without sleeping then.
  double wait = (tasks_.empty() && handedBack_.empty() && !didWork)
                    ? std::min(std::max(0.0, maxWaitSeconds), secondsUntilNextTimer())
                    : 0.0;
  {
    // A task handed over between the check above and the poll has written the wake
    // descriptor, so the poll returns at once for it.
    std::lock_guard<std::mutex> lock(foreignMutex_);
    if (!foreignTasks_.empty()) wait = 0.0;
  }
  pollDescriptors(wait);
  fireDueTimers();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
  const double deadline = Clock::monotonic() + timeoutSeconds;
  while (!done()) {
    double left = deadline - Clock::monotonic();
    if (left <= 0) return done();
    runOnce(std::min(left, 0.01));
  }
  return true;
}

void RunLoop::runFor(double seconds) {
  const double deadline = Clock::monotonic() + seconds;
  for (;;) {
    double left = deadline - Clock::monotonic();
    if (left <= 0) break;
    runOnce(std::min(left, 0.05));
  }
}

void RunLoop::run() {
  // A stop() called before run() is forgotten here; one called during a turn lets that turn
  // finish.
  stopped_ = false;
  while (!stopped_) runOnce(0.5);
}

void RunLoop::stop() { stopped_ = true; }

void RunLoop::advance(double seconds) {
  const double target = Clock::now() + std::max(0.0, seconds);
  runPostedTasks();
  for (;;) {
    auto next = std::find_if(timers_.begin(), timers_.end(),
                             [](const auto& entry) { return entry.second.base == TimeBase::Clock; });
    if (next == timers_.end() || next->first.first > target) break;
    // The max keeps the clock from going back for an overdue timer. From 100, advance(2.5) with a
    // timer repeating each second fires it at 101 and 102, then ends at 102.5.
    Clock::setManualTime(std::max(Clock::now(), next->first.first));
    fireEarliestDue(TimeBase::Clock, Clock::now());
    runPostedTasks();
  }
  Clock::setManualTime(target);
  runOnce(0);
}

// nextId_ runs on, so an id kept from before the reset can't match a newer timer or watch.
void RunLoop::reset() {
  // Clear into locals first: destroying tasks may call back into the loop.
  auto tasks = std::move(tasks_);
  auto handedBack = std::move(handedBack_);
  auto timers = std::move(timers_);
  auto watches = std::move(watches_);
  std::vector<Task> foreign;
  {
    std::lock_guard<std::mutex> lock(foreignMutex_);
    foreign.swap(foreignTasks_);
  }
  tasks_.clear();
  timers_.clear();
  timerKeys_.clear();
  watches_.clear();
  stopped_ = false;
}

}  // namespace kit
