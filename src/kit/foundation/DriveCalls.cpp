#include "kit/foundation/DriveCalls.h"

#include "kit/foundation/LowSpeedLimit.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace kit {

namespace {

std::atomic<std::int64_t>& clockAhead() {  // nanoseconds a test moved the calls' clock on by
  static std::atomic<std::int64_t> ahead{0};
  return ahead;
}

// The pools alive, so that a test moving the clock on has each look at it again.
struct LivePools {
  std::mutex mutex;
  std::set<DriveCalls*> pools;
};

LivePools& livePools() {
  static LivePools live;
  return live;
}

}  // namespace

// Counts the calls given and not yet done with, their tasks on the loop included; shared with
// the tickets, which may outlive the pool in tasks still posted to a loop.
struct DriveCalls::Outstanding {
  std::mutex mutex;
  std::size_t count = 0;
};

class DriveCalls::Ticket {
 public:
  explicit Ticket(std::shared_ptr<Outstanding> outstanding) : outstanding_(std::move(outstanding)) {
    const std::lock_guard lock(outstanding_->mutex);
    ++outstanding_->count;
  }
  ~Ticket() {
    const std::lock_guard lock(outstanding_->mutex);
    --outstanding_->count;
  }
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

 private:
  std::shared_ptr<Outstanding> outstanding_;
};

struct DriveCalls::Record {
  std::uint64_t id = 0;
  Work work;
  std::stop_token wanted;
  Options options;
  RunLoop::Task tooSlow;
  std::shared_ptr<Ticket> ticket;
  std::stop_source source;  // the call's own stop: its giver's letting go, the pool's stop, too slow
  std::shared_ptr<Progress> progress = std::make_shared<Progress>();
  bool running = false;
  bool gaveUp = false;  // found too slow: its answer is no one's any more
  Clock::time_point lastProgress;
  std::optional<LowSpeedLimit> rate;
  // Drops the call, waiting or running, once its giver lets go; made after the call is in line.
  std::unique_ptr<std::stop_callback<std::function<void()>>> onLetGo;
};

struct DriveCalls::Worker {
  std::thread thread;
  std::condition_variable wake;
  std::shared_ptr<Record> assigned;
  bool ended = false;
};

// --- Call ---------------------------------------------------------------------------------

DriveCalls::Call::Call(std::stop_token stop) : stop_(std::move(stop)), progress_(std::make_shared<Progress>()) {}

DriveCalls::Call::Call(DriveCalls& calls, std::shared_ptr<Record> record, std::stop_token stop,
                       std::shared_ptr<Progress> progress)
    : calls_(&calls), record_(std::move(record)), stop_(std::move(stop)), progress_(std::move(progress)) {}

void DriveCalls::Call::progressed(std::uint64_t bytes) {
  progress_->bytes.fetch_add(bytes, std::memory_order_relaxed);
  if (calls_) calls_->progressed(*record_, bytes);
}

void DriveCalls::Call::expect(std::uint64_t bytes) {
  progress_->expected.store(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
}

// --- The pool -----------------------------------------------------------------------------

DriveCalls& DriveCalls::shared() {
  // The loop first, so that it outlives the threads, which post to it.
  RunLoop::main();
  static DriveCalls calls;
  return calls;
}

DriveCalls::DriveCalls() : outstanding_(std::make_shared<Outstanding>()) {
  const std::lock_guard lock(livePools().mutex);
  livePools().pools.insert(this);
}

DriveCalls::~DriveCalls() {
  {
    const std::lock_guard lock(livePools().mutex);
    livePools().pools.erase(this);
  }
  stop();
  // Threads the stop left to their calls are waited for here, however long it takes.
  std::list<Worker> left;
  std::thread watcher;
  {
    const std::lock_guard lock(mutex_);
    left.swap(workers_);
    watcher.swap(watcher_);
  }
  for (auto& worker : left) worker.thread.join();
  if (watcher.joinable()) watcher.join();
}

DriveCalls::Clock::time_point DriveCalls::now() {
  return Clock::now() + std::chrono::nanoseconds(clockAhead().load(std::memory_order_relaxed));
}

void DriveCalls::advanceClockForTesting(Clock::duration by) {
  clockAhead().fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(by).count(), std::memory_order_relaxed);
  lookAgainEverywhere();
}

void DriveCalls::resetClockForTesting() {
  clockAhead().store(0, std::memory_order_relaxed);
  lookAgainEverywhere();
}

void DriveCalls::lookAgainEverywhere() {
  const std::lock_guard lock(livePools().mutex);
  for (DriveCalls* pool : livePools().pools) pool->wakeWatcher();
}

void DriveCalls::wakeWatcher() {
  const std::lock_guard lock(mutex_);
  lookAgainLocked();
}

DriveCalls::Handle DriveCalls::run(Work work, std::stop_token wanted, Options options, RunLoop::Task tooSlow) {
  if (wanted.stop_requested()) return {};
  auto call = std::make_shared<Record>();
  call->work = std::move(work);
  call->wanted = wanted;
  call->options = std::move(options);
  call->tooSlow = std::move(tooSlow);
  call->ticket = std::make_shared<Ticket>(outstanding_);
  Handle handle;
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return {};
    call->id = nextId_++;
    handle = Handle{call->id, call->progress};
    // In line after the calls of its own urgency and before those of a later one.
    const auto later = std::find_if(waiting_.begin(), waiting_.end(), [&](const std::shared_ptr<Record>& other) {
      return other->options.urgency > call->options.urgency;
    });
    waiting_.insert(later, call);
    if (!watcherRuns_) {
      if (watcher_.joinable()) watcher_.join();  // one that ended with an earlier stop of the tests
      watcherRuns_ = true;
      watcher_ = std::thread([this] { watcherLoop(); });
    }
  }
  // Outside the lock: a giver that let go already runs it here, at once.
  std::weak_ptr<Record> weakCall = call;
  call->onLetGo = std::make_unique<std::stop_callback<std::function<void()>>>(
      wanted, std::function<void()>([this, weakCall] {
        std::shared_ptr<Record> dropped;
        std::shared_ptr<Record> running;
        {
          const std::lock_guard lock(mutex_);
          const auto found = std::find_if(waiting_.begin(), waiting_.end(), [&](const std::shared_ptr<Record>& waiting) {
            return waiting == weakCall.lock();
          });
          if (found != waiting_.end()) {
            dropped = std::move(*found);
            waiting_.erase(found);
          } else {
            running = weakCall.lock();
          }
        }
        if (running) running->source.request_stop();
        changed_.notify_all();
        // `dropped` goes here, its ticket with it (and this very callback, on its own thread).
      }));
  {
    const std::lock_guard lock(mutex_);
    dispatchLocked(now());
    // One left waiting waits for a running call of its drive to stall: the watcher times it.
    if (!waiting_.empty()) lookAgainLocked();
  }
  joinEnded();
  return handle;
}

void DriveCalls::setUrgency(std::uint64_t id, Urgency urgency) {
  const std::lock_guard lock(mutex_);
  const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                  [id](const std::shared_ptr<Record>& call) { return call->id == id; });
  if (found == waiting_.end() || (*found)->options.urgency == urgency) return;
  std::shared_ptr<Record> call = std::move(*found);
  waiting_.erase(found);
  call->options.urgency = urgency;
  const auto later = std::find_if(waiting_.begin(), waiting_.end(), [&](const std::shared_ptr<Record>& other) {
    return other->options.urgency > urgency;
  });
  waiting_.insert(later, std::move(call));
  dispatchLocked(now());
}

bool DriveCalls::isIdle() const {
  const std::lock_guard lock(outstanding_->mutex);
  return outstanding_->count == 0;
}

std::size_t DriveCalls::threadCount() const {
  const std::lock_guard lock(mutex_);
  const auto live = std::count_if(workers_.begin(), workers_.end(), [](const Worker& worker) { return !worker.ended; });
  return static_cast<std::size_t>(live) + (watcherRuns_ ? 1 : 0);
}

std::size_t DriveCalls::runningCount() const {
  const std::lock_guard lock(mutex_);
  return running_.size();
}

std::size_t DriveCalls::waitingCount() const {
  const std::lock_guard lock(mutex_);
  return waiting_.size();
}

// A call moves while its last step is younger than kNoProgressAfter: only then does it count
// against its drive's share.
bool DriveCalls::movesLocked(const Record& call, Clock::time_point now) const {
  return now - call.lastProgress < kNoProgressAfter;
}

bool DriveCalls::mayStartLocked(const Record& call, Clock::time_point now) const {
  if (stopping_) return call.options.durable;
  const bool asked = call.options.urgency == Urgency::Asked;
  if (running_.size() >= kMostHeld + (asked ? kAskedReserve : 0)) return false;
  if (asked) return true;
  std::size_t moving = 0;
  for (const auto& other : running_) {
    if (other->options.drive != call.options.drive || !movesLocked(*other, now)) continue;
    // A person's call of the drive has it to itself while it moves.
    if (other->options.urgency == Urgency::Asked) return false;
    ++moving;
  }
  return moving < kDriveShare;
}

// Starts every waiting call whose turn has come, in the order of the line: one that may not
// start yet (its drive is busy) lets those of other drives behind it go.
void DriveCalls::dispatchLocked(Clock::time_point now) {
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    const auto next = std::next(it);
    if (mayStartLocked(**it, now)) assignLocked(it);
    it = next;
  }
}

void DriveCalls::assignLocked(std::list<std::shared_ptr<Record>>::iterator waiting) {
  std::shared_ptr<Record> call = std::move(*waiting);
  waiting_.erase(waiting);
  call->running = true;
  call->lastProgress = now();
  call->progress->running.store(true, std::memory_order_relaxed);
  if (call->options.judgeRate) {
    call->rate.emplace(kLowSpeedBytesPerSecond, kLowSpeedWindow, call->lastProgress);
  }
  running_.push_back(call);
  // A running call has times of its own to watch: when it stops counting against its drive's
  // share, when its rate falls under the mark.
  lookAgainLocked();
  for (auto& worker : workers_) {
    if (!worker.ended && !worker.assigned) {
      worker.assigned = std::move(call);
      worker.wake.notify_one();
      return;
    }
  }
  Worker& worker = workers_.emplace_back();
  worker.assigned = std::move(call);
  worker.thread = std::thread([this, &worker] { workerLoop(worker); });
}

void DriveCalls::lookAgainLocked() {
  lookAgain_ = true;
  watcherWake_.notify_all();
}

void DriveCalls::workerLoop(Worker& self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    self.wake.wait(lock, [&] { return self.assigned || stopping_; });
    if (!self.assigned) break;
    std::shared_ptr<Record> call = self.assigned;
    lock.unlock();
    runCall(call);
    lock.lock();
    self.assigned.reset();
    running_.remove(call);
    call->running = false;
    call->progress->running.store(false, std::memory_order_relaxed);
    changed_.notify_all();
    dispatchLocked(now());  // may hand this thread the next call
    // Let go of outside the lock: its giver's watch may be running on another thread, and
    // waits for the lock.
    lock.unlock();
    call.reset();
    lock.lock();
    if (self.assigned) continue;
    const auto idle = std::count_if(workers_.begin(), workers_.end(),
                                    [](const Worker& worker) { return !worker.ended && !worker.assigned; });
    if (stopping_ || static_cast<std::size_t>(idle) > kKeptIdle) break;
  }
  self.ended = true;
  changed_.notify_all();
}

// Runs the call here and posts its answer, which keeps the call's ticket until it has run; the
// answer of a call let go, stopped or given up is dropped. Called without the lock.
void DriveCalls::runCall(const std::shared_ptr<Record>& call) {
  Call seen(*this, call, call->source.get_token(), call->progress);
  RunLoop::Task answer = call->work(seen);
  std::shared_ptr<Ticket> ticket;
  {
    const std::lock_guard lock(mutex_);
    if (call->gaveUp) answer = nullptr;
    ticket = std::move(call->ticket);
  }
  if (!answer || call->source.stop_requested()) return;
  RunLoop::main().postFromAnyThread([answer = std::move(answer), wanted = call->wanted, ticket = std::move(ticket)] {
    if (!wanted.stop_requested()) answer();
  });
}

void DriveCalls::progressed(Record& call, std::uint64_t bytes) {
  const std::lock_guard lock(mutex_);
  const auto at = now();
  call.lastProgress = at;
  if (call.rate && !call.gaveUp) {
    call.rate->add(bytes, at);
    if (call.rate->tooSlowAt(at)) giveUpLocked(call);
  }
}

// The call is too slow: its giver hears so now, its thread is asked to stop and its answer,
// whenever it comes, is dropped.
void DriveCalls::giveUpLocked(Record& call) {
  call.gaveUp = true;
  call.source.request_stop();
  if (call.tooSlow) {
    RunLoop::main().postFromAnyThread([tooSlow = std::move(call.tooSlow), wanted = call.wanted,
                                       ticket = std::make_shared<Ticket>(outstanding_)] {
      if (!wanted.stop_requested()) tooSlow();
    });
  }
}

void DriveCalls::judgeRatesLocked(Clock::time_point now) {
  for (const auto& call : running_) {
    if (call->rate && !call->gaveUp && call->rate->tooSlowAt(now)) giveUpLocked(*call);
  }
}

// The next time something may change without a call's step: a running call stops moving
// (while calls wait for a share), a call's rate falls under the mark.
DriveCalls::Clock::time_point DriveCalls::nextLookLocked(Clock::time_point now) const {
  auto next = Clock::time_point::max();
  for (const auto& call : running_) {
    if (!waiting_.empty() && movesLocked(*call, now)) next = std::min(next, call->lastProgress + kNoProgressAfter);
    if (call->rate && !call->gaveUp) next = std::min(next, call->rate->tooSlowFrom(now));
  }
  return next;
}

void DriveCalls::watcherLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const auto at = now();
    judgeRatesLocked(at);
    dispatchLocked(at);
    const auto next = nextLookLocked(at);
    lookAgain_ = false;
    const auto lookedAgain = [this] { return lookAgain_ || stopping_; };
    if (next == Clock::time_point::max()) {
      watcherWake_.wait(lock, lookedAgain);
    } else {
      // The calls' clock may run ahead of the steady one (tests): waited for on the steady one.
      watcherWake_.wait_until(lock, Clock::now() + (next - at), lookedAgain);
    }
  }
  watcherRuns_ = false;
  changed_.notify_all();
}

void DriveCalls::joinEnded() {
  std::list<Worker> ended;
  {
    const std::lock_guard lock(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
      const auto next = std::next(it);
      if (it->ended) ended.splice(ended.end(), workers_, it);
      it = next;
    }
  }
  for (auto& worker : ended) worker.thread.join();
}

void DriveCalls::settle() {
  std::list<std::shared_ptr<Record>> dropped;
  {
    std::unique_lock lock(mutex_);
    dropped.swap(waiting_);
    changed_.wait(lock, [this] { return running_.empty(); });
  }
  dropped.clear();
  joinEnded();
}

bool DriveCalls::stop() {
  std::list<std::shared_ptr<Record>> dropped;
  std::vector<std::shared_ptr<Record>> asked;
  {
    const std::lock_guard lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      for (auto it = waiting_.begin(); it != waiting_.end();) {
        const auto next = std::next(it);
        if (!(*it)->options.durable) dropped.splice(dropped.end(), waiting_, it);
        it = next;
      }
      for (const auto& call : running_) {
        if (!call->options.durable) asked.push_back(call);
      }
      dispatchLocked(now());  // the durable calls left get threads, whatever is held
      for (auto& worker : workers_) worker.wake.notify_one();
    }
  }
  watcherWake_.notify_all();
  for (const auto& call : asked) call->source.request_stop();
  dropped.clear();
  const std::thread::id self = std::this_thread::get_id();
  {
    const std::lock_guard lock(mutex_);
    if (watcher_.get_id() == self) return false;
    for (const auto& worker : workers_) {
      if (worker.thread.get_id() == self) return false;  // a thread cannot wait for itself
    }
  }
  const std::lock_guard onlyOneWaits(stopMutex_);
  const auto began = Clock::now();
  bool allEnded = false;
  {
    std::unique_lock lock(mutex_);
    const auto durableLeft = [this] {
      return !waiting_.empty() || std::any_of(running_.begin(), running_.end(), [](const std::shared_ptr<Record>& call) {
        return call->options.durable;
      });
    };
    const auto ended = [this] {
      return !watcherRuns_ && waiting_.empty() &&
             std::all_of(workers_.begin(), workers_.end(), [](const Worker& worker) { return worker.ended; });
    };
    // A durable call ending wakes the wait, which then gives the rest only the grace.
    while (!(allEnded = ended())) {
      const auto until = began + (durableLeft() ? kMostStopWait : kStopGrace);
      if (Clock::now() >= until) break;
      changed_.wait_until(lock, until);
    }
  }
  joinEnded();
  if (allEnded) {
    std::thread watcher;
    {
      const std::lock_guard lock(mutex_);
      watcher.swap(watcher_);
    }
    if (watcher.joinable()) watcher.join();
  }
  return allEnded;
}

}  // namespace kit
