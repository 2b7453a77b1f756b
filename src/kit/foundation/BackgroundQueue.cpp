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

BackgroundQueue& BackgroundQueue::shared() {
  // The loop first, so that it outlives the queue's workers, which post to it.
  RunLoop::main();
  static BackgroundQueue queue;
  return queue;
}

BackgroundQueue::BackgroundQueue() = default;

BackgroundQueue::~BackgroundQueue() { stop(); }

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
      std::erase_if(jobs_, [&](Job& waiting) {
        if (!waiting.wanted.stop_requested()) return false;
        unwanted.push_back(std::move(waiting));
        return true;
      });
      sweepAt_ = std::max(kLeastSweep, 2 * jobs_.size());
    }
    jobs_.push_back(std::move(job));
    startWorkers();
  }
  wakeWorker_.notify_one();
  // `unwanted` goes here, its tickets taking their own lock.
}

bool BackgroundQueue::isIdle() const {
  std::lock_guard<std::mutex> lock(outstanding_->mutex);
  return outstanding_->count == 0;
}

void BackgroundQueue::settle() {
  std::deque<Job> dropped;
  std::unique_lock<std::mutex> lock(mutex_);
  dropped.swap(jobs_);
  jobDone_.wait(lock, [this] { return running_.empty(); });
  lock.unlock();
  // `dropped` goes here, its tickets taking their own lock.
}

void BackgroundQueue::stop() {
  std::deque<Job> dropped;
  std::vector<std::thread> workers;
  const auto self = std::this_thread::get_id();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
    for (auto& running : running_) running.request_stop();
    // A worker that stops its own queue cannot wait for itself: it ends once its work returns,
    // and is waited for by a later stop (the queue's end).
    for (auto& worker : workers_) {
      if (worker.get_id() == self) continue;
      workers.push_back(std::move(worker));
    }
    std::erase_if(workers_, [](const std::thread& worker) { return !worker.joinable(); });
  }
  wakeWorker_.notify_all();
  for (auto& worker : workers) worker.join();
}

void BackgroundQueue::startWorkers() {
  while (workers_.size() < kWorkers) workers_.emplace_back([this] { workerLoop(); });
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

void BackgroundQueue::workerLoop() {
  // Below the window's thread, as a browser decodes its pictures: on a busy processor the
  // loop gets it first, and the work still gets its share (a niceness, not an idle class,
  // so the work never starves on a machine kept busy by others). Raising one's own
  // niceness needs no privilege; were it refused, the work runs as before.
  const auto self = static_cast<id_t>(::gettid());
  errno = 0;
  const int inherited = ::getpriority(PRIO_PROCESS, self);
  if (errno == 0) {
    [[maybe_unused]] const int lowered = ::setpriority(PRIO_PROCESS, self, std::min(19, inherited + kWorkerNiceness));
  }
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wakeWorker_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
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
    lock.unlock();
    {
      // The giver letting go asks the running work to stop as the queue's stop does.
      std::stop_callback giverLetGo(job.wanted, [&source = *running] { source.request_stop(); });
      runJob(std::move(job), stop);
    }
    lock.lock();
    running_.erase(running);
    jobDone_.notify_all();
  }
}

}  // namespace kit
