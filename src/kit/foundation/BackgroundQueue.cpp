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

void BackgroundQueue::run(Work work, std::stop_token wanted) {
  if (wanted.stop_requested()) return;
  Job job{std::move(work), std::move(wanted), std::make_shared<Ticket>(outstanding_)};
  std::deque<Job> unwanted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;  // `job` is dropped on the way out, its ticket with it
    // Work whose giver let go while it waited goes before a worker reaches it, with what it
    // holds (a download's bytes, say): looked for at every call while little waits, then each
    // time the waiting work has doubled, so giving work costs the same however much waits.
    if (jobs_.size() < kLeastSweep || jobs_.size() >= sweepAt_) {
      lookedOver_ += jobs_.size();
      std::erase_if(jobs_, [&](Job& waiting) {
        if (!waiting.wanted.stop_requested()) return false;
        unwanted.push_back(std::move(waiting));
        return true;
      });
      sweepAt_ = std::max(kLeastSweep, 2 * jobs_.size());
    }
    jobs_.push_back(std::move(job));
    if (idle_ < jobs_.size() && live_ < kWorkers) startWorkerLocked();
  }
  wakeWorker_.notify_one();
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
      dropped.swap(jobs_);
      for (auto& running : running_) running.request_stop();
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
    if (!jobDone_.wait_for(lock, kStopGrace, [this] { return live_ == 0; })) return false;
    ended.swap(workers_);
  }
  for (auto& worker : ended) worker.thread.join();
  return true;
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
    wakeWorker_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // As the line shrinks, unwanted work is looked for again sooner (still only once the line
    // has doubled since, so each piece of work given costs the same).
    if (jobs_.size() * 4 < sweepAt_) sweepAt_ = std::max(kLeastSweep, 2 * jobs_.size());
    if (job.wanted.stop_requested()) {
      lock.unlock();
      job = Job{};  // dropped before it began; its ticket takes its own lock
      lock.lock();
      continue;
    }
    auto running = running_.emplace(running_.end());
    const std::stop_token stop = running->get_token();
    --idle_;
    lock.unlock();
    {
      // The giver letting go asks the running work to stop as the queue's stop does.
      std::stop_callback giverLetGo(job.wanted, [&source = *running] { source.request_stop(); });
      runJob(std::move(job), stop);
    }
    lock.lock();
    running_.erase(running);
    ++idle_;
    jobDone_.notify_all();
  }
  --idle_;
  --live_;
  jobDone_.notify_all();
}

}  // namespace kit
