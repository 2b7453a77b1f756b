#include "kit/foundation/BackgroundQueue.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kit {

// One per work given: counts it as outstanding until the last copy of its task on the loop
// (or the work itself, when dropped) lets go. It holds the count, not the queue, so a task
// left on a loop that outlives the queue lets go safely.
class BackgroundQueue::Ticket {
 public:
  explicit Ticket(std::shared_ptr<Outstanding> outstanding) : outstanding_(std::move(outstanding)) {
    std::lock_guard<std::mutex> lock(outstanding_->mutex);
    ++outstanding_->count;
  }
  ~Ticket() {
    std::lock_guard<std::mutex> lock(outstanding_->mutex);
    --outstanding_->count;
  }
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

 private:
  std::shared_ptr<Outstanding> outstanding_;
};

thread_local BackgroundQueue::Worker* BackgroundQueue::thisWorker_ = nullptr;

BackgroundQueue& BackgroundQueue::shared() {
  // The loop first, so that it outlives the queue's workers, which post to it.
  RunLoop::main();
  static BackgroundQueue queue;
  return queue;
}

BackgroundQueue::BackgroundQueue() = default;

BackgroundQueue::~BackgroundQueue() {
  stop();
  // Threads the stop left to their work are waited for here, however long it takes.
  std::list<Worker> left;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    left.swap(workers_);
  }
  for (auto& worker : left) worker.thread.join();
}

void BackgroundQueue::run(Work work, std::stop_token wanted, AtStop atStop) {
  if (wanted.stop_requested()) return;
  Job job{std::move(work), std::move(wanted), std::make_shared<Ticket>(outstanding_), atStop};
  std::deque<Job> unwanted;
  std::list<Worker> ended;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;  // `job` is dropped on the way out, its ticket with it
    takeEndedLocked(ended);
    // Work whose giver let go while it waited goes before a worker reaches it, with what it
    // holds (a download's bytes, say): looked for at every call while little waits, then each
    // time the waiting work has doubled, so giving work costs the same however much waits.
    if (jobs_.size() < kLeastSweep || jobs_.size() >= sweepAt_) {
      lookedOver_ += jobs_.size();
      std::erase_if(jobs_, [&](Job& waiting) {
        if (!waiting.wanted.stop_requested()) return false;
        jobEndedLocked(waiting);
        unwanted.push_back(std::move(waiting));
        return true;
      });
      sweepAt_ = std::max(kLeastSweep, 2 * jobs_.size());
    }
    if (atStop == AtStop::Block) {
      ++blockWork_;
      // Before the rest, after the durable work given earlier (durable work is short and rare).
      const auto firstOther = std::find_if(jobs_.begin(), jobs_.end(),
                                           [](const Job& waiting) { return waiting.atStop != AtStop::Block; });
      jobs_.insert(firstOther, std::move(job));
    } else {
      jobs_.push_back(std::move(job));
    }
    startWorkersLocked();
  }
  wakeWorker_.notify_one();
  for (auto& worker : ended) worker.thread.join();
  // `unwanted` goes here, its tickets taking their own lock.
}

bool BackgroundQueue::isIdle() const {
  std::lock_guard<std::mutex> lock(outstanding_->mutex);
  return outstanding_->count == 0;
}

std::size_t BackgroundQueue::threadCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_;
}

std::size_t BackgroundQueue::waitingLookedOver() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lookedOver_;
}

void BackgroundQueue::settle() {
  std::deque<Job> dropped;
  std::unique_lock<std::mutex> lock(mutex_);
  dropped.swap(jobs_);
  for (const auto& job : dropped) jobEndedLocked(job);
  jobDone_.wait(lock, [this] { return running_.empty(); });
  lock.unlock();
  // `dropped` goes here, its tickets taking their own lock.
}

bool BackgroundQueue::stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      std::deque<Job> durable;
      for (auto& job : jobs_) {
        const bool kept = job.atStop == AtStop::Block && !job.wanted.stop_requested();
        if (!kept) jobEndedLocked(job);
        (kept ? durable : dropped).push_back(std::move(job));
      }
      jobs_.swap(durable);
      for (auto& running : running_) {
        if (running.atStop == AtStop::Continue) running.source.request_stop();
      }
      // The durable work left gets a thread even when every other is blocked.
      if (!jobs_.empty() && idle_ == 0) startWorkerLocked();
    }
  }
  wakeWorker_.notify_all();
  dropped.clear();  // its tickets take their own lock
  // A worker cannot wait for itself: it ends once its work returns, and is joined by a stop
  // from elsewhere (the queue's end, at the latest).
  if (thisWorker_ && thisWorker_->queue == this) return false;
  std::lock_guard<std::mutex> onlyOneWaits(stopMutex_);
  std::list<Worker> ended;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!waitForWorkersLocked(lock)) return false;
    ended.swap(workers_);
  }
  for (auto& worker : ended) worker.thread.join();
  return true;
}

// Waits kStopGrace for every thread, blocked or not, then for the durable work until
// kMostStopWait from the beginning; answers whether every thread's loop has returned.
bool BackgroundQueue::waitForWorkersLocked(std::unique_lock<std::mutex>& lock) {
  const auto begin = Clock::now();
  jobDone_.wait_until(lock, begin + kStopGrace, [this] { return live_ == 0; });
  jobDone_.wait_until(lock, begin + kMostStopWait, [this] { return blockWork_ == 0; });
  return live_ == 0;
}

void BackgroundQueue::jobEndedLocked(const Job& job) {
  if (job.atStop == AtStop::Block) --blockWork_;
}

bool BackgroundQueue::overdueLocked(const Worker& worker, Clock::time_point now) const {
  return worker.busy && worker.blockingDepth > 0 && now - worker.blockedSince >= kBlockedDelay;
}

std::size_t BackgroundQueue::busyLocked(bool blocked) const {
  return static_cast<std::size_t>(std::count_if(workers_.begin(), workers_.end(), [blocked](const Worker& worker) {
    return worker.busy && (worker.blockingDepth > 0) == blocked;
  }));
}

// kWorkers pieces of work at once, a worker blocked for a while not counted (kMostBlockedThreads
// of them at most); once the queue stops, only durable work is left and every thread may take it.
bool BackgroundQueue::mayTakeWorkLocked(Clock::time_point now) const {
  if (stopping_) return true;
  std::size_t counted = 0;
  std::size_t overdue = 0;
  for (const auto& worker : workers_) {
    if (!worker.busy) continue;
    ++(overdueLocked(worker, now) ? overdue : counted);
  }
  counted += overdue - std::min(overdue, kMostBlockedThreads);
  return counted < kWorkers;
}

// Threads that count among the kWorkers: those not blocked, and the blocked ones past
// kMostBlockedThreads, which are not replaced.
std::size_t BackgroundQueue::countedThreadsLocked() const {
  const std::size_t blocked = busyLocked(true);
  return idle_ + busyLocked(false) + (blocked - std::min(blocked, kMostBlockedThreads));
}

// When the next blocked worker stops being counted, at which an idle thread looks again.
BackgroundQueue::Clock::time_point BackgroundQueue::nextOverdueLocked(Clock::time_point now) const {
  auto next = Clock::time_point::max();
  for (const auto& worker : workers_) {
    if (worker.busy && worker.blockingDepth > 0 && !overdueLocked(worker, now)) {
      next = std::min(next, worker.blockedSince + kBlockedDelay);
    }
  }
  return next;
}

// A thread for each piece of waiting work no idle thread will take, while fewer than kWorkers
// threads count: a blocked worker's place is taken at once, and its waiting work once the
// worker is overdue.
void BackgroundQueue::startWorkersLocked() {
  while (idle_ < jobs_.size() && countedThreadsLocked() < kWorkers) {
    startWorkerLocked();
  }
}

void BackgroundQueue::takeEndedLocked(std::list<Worker>& into) {
  for (auto it = workers_.begin(); it != workers_.end();) {
    auto next = std::next(it);
    if (it->ended) into.splice(into.end(), workers_, it);
    it = next;
  }
}

void BackgroundQueue::startWorkerLocked() {
  if (workers_.empty() && !workerNiceness_) {
    // Below the thread that gives the first work (the loop's), as a browser decodes its
    // pictures: on a busy processor the loop gets it first, and the work still gets its share
    // (a niceness, not an idle class, so the work never starves on a machine kept busy by
    // others). Raising one's own niceness needs no privilege; were it refused, the work runs
    // as before.
    errno = 0;
    const int inherited = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    if (errno == 0) workerNiceness_ = std::min(19, inherited + kWorkerNiceness);
  }
  Worker& worker = workers_.emplace_back();
  worker.queue = this;
  ++idle_;
  ++live_;
  worker.thread = std::thread([this, &worker] { workerLoop(worker); });
}

// Runs the work here and posts its task, which keeps the job's ticket until it is gone; the
// task of work asked to stop meanwhile is dropped. Called without the lock.
void BackgroundQueue::runJob(Job job, std::stop_token stop) {
  RunLoop::Task answer = job.work(stop);
  if (!answer || stop.stop_requested()) return;
  // The giver may let go after the task is posted and before the loop runs it: it is then
  // dropped there, so nobody is handed an answer they no longer want.
  RunLoop::main().postFromAnyThread(
      [answer = std::move(answer), wanted = std::move(job.wanted), ticket = std::move(job.ticket)] {
        if (!wanted.stop_requested()) answer();
      });
}

void BackgroundQueue::workerLoop(Worker& self) {
  thisWorker_ = &self;
  std::unique_lock<std::mutex> lock(mutex_);
  if (workerNiceness_) {
    [[maybe_unused]] const int lowered = ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), *workerNiceness_);
  }
  for (;;) {
    const auto now = Clock::now();
    if (stopping_ && jobs_.empty()) break;
    if (jobs_.empty() || !mayTakeWorkLocked(now)) {
      // A blocked call returned and its thread works again: the thread that took its place
      // is given back.
      if (!stopping_ && countedThreadsLocked() > kWorkers) {
        self.ended = true;
        break;
      }
      const auto next = nextOverdueLocked(now);
      if (next == Clock::time_point::max()) wakeWorker_.wait(lock);
      else wakeWorker_.wait_until(lock, next);
      continue;
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // As the line shrinks, unwanted work is looked for again sooner (still only once the line
    // has doubled since, so each piece of work given costs the same).
    if (jobs_.size() * 4 < sweepAt_) sweepAt_ = std::max(kLeastSweep, 2 * jobs_.size());
    if (job.wanted.stop_requested()) {
      jobEndedLocked(job);
      lock.unlock();
      job = Job{};  // dropped before it began; its ticket takes its own lock
      lock.lock();
      continue;
    }
    const AtStop atStop = job.atStop;
    auto running = running_.emplace(running_.end(), Running{{}, atStop});
    const std::stop_token stop = running->source.get_token();
    --idle_;
    self.busy = true;
    lock.unlock();
    {
      // The giver letting go asks the running work to stop as the queue's stop does.
      std::stop_callback giverLetGo(job.wanted, [&source = running->source] { source.request_stop(); });
      runJob(std::move(job), stop);
    }
    lock.lock();
    running_.erase(running);
    self.busy = false;
    ++idle_;
    if (atStop == AtStop::Block) --blockWork_;
    jobDone_.notify_all();
  }
  --idle_;
  --live_;
  jobDone_.notify_all();
}

bool BackgroundQueue::blockingBegins() {
  Worker* worker = thisWorker_;
  if (!worker) return false;
  BackgroundQueue& queue = *worker->queue;
  {
    std::lock_guard<std::mutex> lock(queue.mutex_);
    if (worker->blockingDepth++ > 0) return true;
    worker->blockedSince = Clock::now();
    if (!queue.stopping_) queue.startWorkersLocked();
  }
  // Idle threads look again at when this worker stops being counted.
  queue.wakeWorker_.notify_all();
  return true;
}

void BackgroundQueue::blockingEnds() {
  Worker* worker = thisWorker_;
  BackgroundQueue& queue = *worker->queue;
  {
    std::lock_guard<std::mutex> lock(queue.mutex_);
    if (--worker->blockingDepth > 0) return;
  }
  // An idle thread that took this worker's place may now be more than the work needs.
  queue.wakeWorker_.notify_all();
}

}  // namespace kit
