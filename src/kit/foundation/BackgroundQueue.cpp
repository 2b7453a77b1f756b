#include "kit/foundation/BackgroundQueue.h"

namespace kit {

// One per work given: counts it as outstanding until the last copy of its task on the loop
// (or the work itself, when dropped) lets go.
class BackgroundQueue::Ticket {
 public:
  explicit Ticket(BackgroundQueue& queue) : queue_(queue) {}
  ~Ticket() {
    std::lock_guard<std::mutex> lock(queue_.mutex_);
    --queue_.outstanding_;
  }
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

 private:
  BackgroundQueue& queue_;
};

BackgroundQueue& BackgroundQueue::shared() {
  // The loop first, so that it outlives the queue's workers, which post to it.
  RunLoop::main();
  static BackgroundQueue queue;
  return queue;
}

BackgroundQueue::BackgroundQueue() = default;

BackgroundQueue::~BackgroundQueue() {
  settle();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wakeWorker_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void BackgroundQueue::run(Work work) {
  auto ticket = std::make_shared<Ticket>(*this);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++outstanding_;
    jobs_.push_back(Job{std::move(work), std::move(ticket)});
    startWorkers();
  }
  wakeWorker_.notify_one();
}

bool BackgroundQueue::isIdle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return outstanding_ == 0;
}

void BackgroundQueue::settle() {
  std::deque<Job> dropped;
  std::unique_lock<std::mutex> lock(mutex_);
  dropped.swap(jobs_);
  jobDone_.wait(lock, [this] { return running_ == 0; });
  lock.unlock();
  // `dropped` goes here, its tickets taking the lock.
}

void BackgroundQueue::startWorkers() {
  while (workers_.size() < kWorkers) workers_.emplace_back([this] { workerLoop(); });
}

// Runs the job's work here and posts its task, which keeps the job's ticket until it is gone.
// Called without the lock: the ticket takes it when it lets go.
void BackgroundQueue::handBack(Job job) {
  RunLoop::Task answer = job.work();
  if (!answer) return;
  RunLoop::main().postFromAnyThread([answer = std::move(answer), ticket = std::move(job.ticket)] { answer(); });
}

void BackgroundQueue::workerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wakeWorker_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    handBack(std::move(job));
    lock.lock();
    --running_;
    jobDone_.notify_all();
  }
}

}  // namespace kit
