#include "kit/foundation/WorkPool.h"

#include "kit/foundation/LowSpeedLimit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <tuple>
#include <vector>

namespace kit {

// Counts the work given and not yet done with, its tasks on the loop included; shared with the
// tickets, which may outlive the pool in tasks still posted to a loop.
struct WorkPool::Outstanding {
  std::mutex mutex;
  std::size_t count = 0;
};

class WorkPool::Ticket {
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

struct WorkPool::Record {
  enum class State { Waiting, Running, Finished };
  std::uint64_t id = 0;
  std::uint64_t seq = 0;
  Step step;
  Options options;
  RunLoop::Task tooSlow;
  RunLoop::Task gone;
  std::shared_ptr<Ticket> ticket;
  std::stop_source source;
  std::shared_ptr<std::atomic<bool>> wanted = std::make_shared<std::atomic<bool>>(true);
  std::stop_token giver;  // who let go of it may do so after its answer was posted
  std::shared_ptr<Progress> progress = std::make_shared<Progress>();
  std::unique_ptr<std::stop_callback<std::function<void()>>> onLetGo;
  // Under the pool's lock.
  State state = State::Waiting;
  Line::iterator place;  // in its lane's line while it waits
  bool begun = false;
  bool clearing = false;  // let go after a turn: its step goes on a thread of the pool
  bool forGood = false;
  bool gaveUp = false;
  Clock::time_point turnBegan;
  Clock::time_point lastProgress;
  std::size_t turnBytes = kFirstRead;
  std::size_t sharedWith = 1;
  std::uint64_t gotThisTurn = 0;
  std::uint64_t askedThisTurn = 0;
  std::optional<LowSpeedLimit> judge;

  auto lineKey() const { return std::make_tuple(!clearing, options.urgency, options.order, seq); }
  bool asked() const { return options.urgency == Urgency::Asked; }
};

struct WorkPool::Lane {
  struct Turn {
    Clock::time_point end;
    std::uint64_t bytes;
    double seconds;  // its share of the time it took
  };
  Line line;
  std::vector<std::shared_ptr<Record>> running;
  std::deque<Turn> delivered;  // by their ends
  double bytesPerSecond = 0;   // nothing measured yet
};

struct WorkPool::Worker {
  std::thread thread;
  std::condition_variable wake;
  std::shared_ptr<Record> assigned;
  bool ended = false;
};

// --- Call ---------------------------------------------------------------------------------

WorkPool::Call::Call(std::stop_token stop)
    : stop_(std::move(stop)), progress_(std::make_shared<Progress>()), turnBytes_(kMostRead) {}

WorkPool::Call::Call(WorkPool& pool, std::shared_ptr<Record> record, std::size_t turnBytes)
    : pool_(&pool),
      record_(std::move(record)),
      stop_(record_->source.get_token()),
      progress_(record_->progress),
      turnBytes_(turnBytes) {}

bool WorkPool::Call::ended() const { return stop_.stop_requested() || (record_ && !record_->wanted->load()); }

void WorkPool::Call::progressed(std::uint64_t bytes, std::uint64_t asked) {
  progress_->bytes.fetch_add(bytes, std::memory_order_relaxed);
  if (pool_) pool_->progressed(*record_, bytes, asked);
}

void WorkPool::Call::expect(std::uint64_t bytes) {
  progress_->expected.store(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
}

// --- Giving work --------------------------------------------------------------------------

WorkPool::WorkPool(Traits traits) : traits_(traits), outstanding_(std::make_shared<Outstanding>()) {}

WorkPool::~WorkPool() {
  stop();
  // Threads the stop left to their work are waited for here, however long it takes.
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

WorkPool::Clock::time_point WorkPool::now() const { return clock_ ? clock_() : Clock::now(); }

void WorkPool::useClock(std::function<Clock::time_point()> now) {
  const std::lock_guard lock(mutex_);
  clock_ = std::move(now);
}

void WorkPool::lookAgain() {
  std::vector<std::shared_ptr<Record>> trash;
  {
    const std::lock_guard lock(mutex_);
    if (traits_.mayBlock) {
      const auto at = now();
      judgeLocked(at);
      dispatchLocked(at);
    }
    lookAgain_ = true;
    watcherWake_.notify_all();
    trash.swap(trash_);
  }
}

WorkPool::Handle WorkPool::start(Step step, Options options, std::stop_token wanted, RunLoop::Task tooSlow,
                                 RunLoop::Task gone) {
  if (wanted.stop_requested()) return {};
  auto record = std::make_shared<Record>();
  record->step = std::move(step);
  record->options = std::move(options);
  record->tooSlow = std::move(tooSlow);
  record->gone = std::move(gone);
  record->giver = wanted;
  record->ticket = std::make_shared<Ticket>(outstanding_);
  Handle handle;
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return {};
    record->id = nextId_++;
    record->seq = nextSeq_++;
    if (record->options.judged && traits_.mayBlock) {
      record->judge.emplace(kLowSpeedBytesPerSecond, kLowSpeedWindow, now());
    }
    handle = Handle{record->id, record->progress};
    live_.emplace(record->id, record);
    enterLineLocked(lanes_[record->options.lane], record);
    if (traits_.mayBlock && !watcherRuns_) {
      if (watcher_.joinable()) watcher_.join();  // one that ended with an earlier stop of the tests
      watcherRuns_ = true;
      watcher_ = std::thread([this] { watcherLoop(); });
    }
  }
  if (wanted.stop_possible()) {
    // Outside the lock: a giver that let go already runs it here, at once.
    std::weak_ptr<Record> weakRecord = record;
    record->onLetGo = std::make_unique<std::stop_callback<std::function<void()>>>(
        wanted, std::function<void()>([this, weakRecord] {
          std::vector<std::shared_ptr<Record>> trash;
          {
            const std::lock_guard lock(mutex_);
            if (auto letGo = weakRecord.lock()) letGoLocked(letGo, true);
            dispatchLocked(now());
            trash.swap(trash_);
          }
          changed_.notify_all();
          // `trash` goes here (this very callback with it, on its own thread).
        }));
  }
  std::vector<std::shared_ptr<Record>> trash;
  {
    const std::lock_guard lock(mutex_);
    dispatchLocked(now());
    lookAgain_ = true;
    watcherWake_.notify_all();
    trash.swap(trash_);
  }
  record.reset();
  trash.clear();
  joinEnded();
  return handle;
}

void WorkPool::setTurn(std::uint64_t id, Urgency urgency, long order) {
  const std::lock_guard lock(mutex_);
  const auto found = live_.find(id);
  if (found == live_.end()) return;
  Record& record = *found->second;
  if (record.options.urgency == urgency && record.options.order == order) return;
  record.options.urgency = urgency;
  record.options.order = order;
  if (record.state != Record::State::Waiting) return;
  Lane& lane = lanes_.at(record.options.lane);
  leaveLineLocked(lane, record);
  enterLineLocked(lane, found->second);
  dispatchLocked(now());
}

bool WorkPool::setWanted(std::uint64_t id, bool wanted) {
  std::vector<std::shared_ptr<Record>> trash;
  bool underWay = false;
  {
    const std::lock_guard lock(mutex_);
    const auto found = live_.find(id);
    if (found != live_.end()) {
      const std::shared_ptr<Record> record = found->second;
      underWay = !record->gaveUp && !record->clearing && !record->forGood;
      if (underWay && wanted) {
        record->wanted->store(true);
      } else if (underWay) {
        letGoLocked(record, false);
        underWay = record->state == Record::State::Running;
        dispatchLocked(now());
      }
    }
    trash.swap(trash_);
  }
  return underWay;
}

// --- Lines and turns ----------------------------------------------------------------------

void WorkPool::enterLineLocked(Lane& lane, std::shared_ptr<Record> record) {
  // From the back: work given in order mostly goes last.
  auto before = lane.line.end();
  while (before != lane.line.begin() && record->lineKey() < (*std::prev(before))->lineKey()) --before;
  Record& entering = *record;
  entering.state = Record::State::Waiting;
  entering.place = lane.line.insert(before, std::move(record));
  ++waiting_;
}

void WorkPool::leaveLineLocked(Lane& lane, Record& record) {
  lane.line.erase(record.place);
  --waiting_;
}

double WorkPool::rateOf(const Lane& lane) const {
  return lane.bytesPerSecond > 0 ? lane.bytesPerSecond : kAssumedBytesPerSecond;
}

WorkPool::Clock::duration WorkPool::stallAfter(const Lane& lane, const Record& record) const {
  const double perTurn = rateOf(lane) / static_cast<double>(record.sharedWith);
  const std::chrono::duration<double> expected(static_cast<double>(record.turnBytes) / perTurn);
  return std::max<Clock::duration>(kLeastStall, std::chrono::duration_cast<Clock::duration>(kStallFactor * expected));
}

// A turn moves until it stalls: only then does it count against its lane's share.
bool WorkPool::movesLocked(const Lane& lane, const Record& record, Clock::time_point now) const {
  return !traits_.mayBlock || now - record.lastProgress < stallAfter(lane, record);
}

bool WorkPool::mayStartLocked(const Lane& lane, const Record& record, Clock::time_point now) const {
  if (stopping_) return record.options.durable;
  const bool person = record.asked() || record.clearing;
  if (lane.running.size() >= traits_.mostHeld + (person ? traits_.askedReserve : 0)) return false;
  if (person) return true;
  std::size_t moving = 0;
  for (const auto& other : lane.running) {
    if (!movesLocked(lane, *other, now)) continue;
    if (other->asked()) return false;  // a person's work has its lane to itself while it moves
    ++moving;
  }
  return moving < traits_.share;
}

// What may start is at the front of each line: what waits behind one that may not start may not
// either (its bounds are the lane's), but durable work during the stop, wherever it waits.
void WorkPool::dispatchLocked(Clock::time_point now) {
  for (auto& [key, lane] : lanes_) {
    for (auto it = lane.line.begin(); it != lane.line.end();) {
      const auto next = std::next(it);
      ++lookedOver_;
      if (mayStartLocked(lane, **it, now)) {
        assignLocked(lane, *it, now);
      } else if (!stopping_) {
        break;
      }
      it = next;
    }
  }
}

void WorkPool::assignLocked(Lane& lane, std::shared_ptr<Record> record, Clock::time_point now) {
  leaveLineLocked(lane, *record);
  const auto moving = static_cast<std::size_t>(std::count_if(
      lane.running.begin(), lane.running.end(), [&](const auto& other) { return movesLocked(lane, *other, now); }));
  record->sharedWith = moving + 1;
  record->turnBytes = kFirstRead;
  if (lane.bytesPerSecond > 0) {
    const double perTurn = lane.bytesPerSecond / static_cast<double>(record->sharedWith) *
                           std::chrono::duration<double>(kTurn).count();
    const auto sized = static_cast<std::size_t>(std::clamp<double>(perTurn, kLeastRead, kMostRead));
    record->turnBytes = sized / kLeastRead * kLeastRead;
  }
  record->state = Record::State::Running;
  record->turnBegan = now;
  record->lastProgress = now;
  record->gotThisTurn = 0;
  record->askedThisTurn = 0;
  if (!record->clearing) {
    record->begun = true;
    record->progress->begun.store(true, std::memory_order_relaxed);
    record->progress->running.store(true, std::memory_order_relaxed);
  }
  lane.running.push_back(record);
  ++running_;
  lookAgain_ = true;
  watcherWake_.notify_all();
  for (auto& worker : workers_) {
    if (!worker.ended && !worker.assigned) {
      worker.assigned = std::move(record);
      worker.wake.notify_one();
      return;
    }
  }
  if (!niceness_ && traits_.niceness > 0) {
    // Below the thread that gives the first work (the loop's), as a browser decodes its
    // pictures: on a busy processor the loop gets it first, and the work still gets its share.
    errno = 0;
    const int inherited = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    if (errno == 0) niceness_ = std::min(19, inherited + traits_.niceness);
  }
  Worker& worker = workers_.emplace_back();
  worker.assigned = std::move(record);
  worker.thread = std::thread([this, &worker] { workerLoop(worker); });
}

void WorkPool::workerLoop(Worker& self) {
  std::unique_lock lock(mutex_);
  if (niceness_) [[maybe_unused]] const int lowered = ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), *niceness_);
  for (;;) {
    self.wake.wait(lock, [&] { return self.assigned || stopping_; });
    if (!self.assigned) break;
    std::shared_ptr<Record> record = self.assigned;
    lock.unlock();
    runTurn(self, record);
    record.reset();  // outside the lock: a giver letting go on another thread waits for it
    lock.lock();
    if (self.assigned) continue;
    const auto idle = std::count_if(workers_.begin(), workers_.end(),
                                    [](const Worker& worker) { return !worker.ended && !worker.assigned; });
    if (stopping_ || static_cast<std::size_t>(idle) > traits_.keptIdle) break;
  }
  self.ended = true;
  changed_.notify_all();
}

// Runs one turn of the work here, or clears it, then sends it back in line or finishes it; the
// thread may be handed the next turn meanwhile. Called without the lock. Work that leaves the
// pool lets go of its step here, outside the lock (it may close a file on a drive), before it is
// finished: once the pool is idle, nothing of what the work held is left.
void WorkPool::runTurn(Worker& self, const std::shared_ptr<Record>& record) {
  std::optional<RunLoop::Task> answer;
  if (!record->clearing) {
    std::size_t turnBytes = 0;
    {
      const std::lock_guard lock(mutex_);
      turnBytes = record->turnBytes;
    }
    Call call(*this, record, turnBytes);
    answer = record->step(call);
  }
  std::vector<std::shared_ptr<Record>> trash;
  const auto endTurnLocked = [&](Lane& lane, Clock::time_point at) {
    std::erase(lane.running, record);
    --running_;
    record->progress->running.store(false, std::memory_order_relaxed);
    measureLocked(lane, *record, at);
  };
  const auto afterLocked = [&](Clock::time_point at) {
    self.assigned.reset();
    dispatchLocked(at);
    lookAgain_ = true;
    watcherWake_.notify_all();
    changed_.notify_all();
    trash.swap(trash_);
  };
  bool leaving = record->clearing || answer.has_value();
  if (!leaving) {
    const std::lock_guard lock(mutex_);
    leaving = record->gaveUp || record->source.stop_requested() || !record->wanted->load() || settling_ ||
              (stopping_ && !record->options.durable);
    if (!leaving) {
      Lane& lane = lanes_.at(record->options.lane);
      const auto at = now();
      endTurnLocked(lane, at);
      enterLineLocked(lane, record);
      afterLocked(at);
    }
  }
  if (!leaving) return;
  Step leftOver = std::move(record->step);
  leftOver = nullptr;
  const std::lock_guard lock(mutex_);
  const auto at = now();
  endTurnLocked(lanes_.at(record->options.lane), at);
  if (answer && *answer && !record->gaveUp && !record->source.stop_requested()) {
    postLocked(*record, std::move(*answer), true);
  }
  finishLocked(record);
  afterLocked(at);
}

// The lane's rate: the bytes its turns brought over the last kRateSpan, over the time they took,
// each turn's time shared by the turns moving beside it when it began. Only reads answered whole
// count (one cut short by a file's end or by a file that drips says little of the drive), and a
// read that came after it had stalled counts as if it had come then: a drive that woke, or one
// whose stalled reads come back at last, is not taken for a slow one. A lane keeps its last rate
// while nothing comes.
void WorkPool::measureLocked(Lane& lane, const Record& record, Clock::time_point now) {
  if (record.askedThisTurn == 0 || record.gotThisTurn < record.askedThisTurn) return;
  auto took = now - record.turnBegan;
  if (lane.bytesPerSecond > 0) took = std::min(took, stallAfter(lane, record));
  const double seconds = std::chrono::duration<double>(took).count() / static_cast<double>(record.sharedWith);
  lane.delivered.push_back({now, record.gotThisTurn, seconds});
  while (lane.delivered.front().end < now - Clock::duration(kRateSpan)) lane.delivered.pop_front();
  double bytes = 0;
  double spent = 0;
  for (const auto& turn : lane.delivered) {
    bytes += static_cast<double>(turn.bytes);
    spent += turn.seconds;
  }
  lane.bytesPerSecond = bytes / std::max(spent, 1e-6);
}

void WorkPool::progressed(Record& record, std::uint64_t bytes, std::uint64_t asked) {
  const std::lock_guard lock(mutex_);
  const auto at = now();
  record.lastProgress = at;
  record.askedThisTurn += asked;
  if (bytes == 0) return;
  record.gotThisTurn += bytes;
  if (!record.judge && !traits_.mayBlock) return;
  if (record.judge) record.judge->add(bytes, at);
  // What waits on a drive that delivers is not too slow.
  for (const auto& waiting : lanes_.at(record.options.lane).line) {
    if (waiting->judge) waiting->judge->add(bytes, at);
  }
}

// --- Letting go, verdicts, answers --------------------------------------------------------

void WorkPool::letGoLocked(const std::shared_ptr<Record>& record, bool forGood) {
  if (record->state == Record::State::Finished || record->clearing) return;
  record->wanted->store(false);
  if (forGood) record->forGood = true;
  if (record->state == Record::State::Waiting) {
    dropWaitingLocked(record);
  } else if (forGood) {
    record->source.request_stop();
  }
}

// Work that has had a turn may hold what only a thread of the pool lets go of (a file open on
// a drive): it is cleared there, before anything else of its lane.
void WorkPool::dropWaitingLocked(const std::shared_ptr<Record>& record) {
  Lane& lane = lanes_.at(record->options.lane);
  leaveLineLocked(lane, *record);
  if (record->begun && !stopping_) {
    record->clearing = true;
    enterLineLocked(lane, record);
  } else {
    finishLocked(record);
  }
}

// Too slow: its giver hears so now, and its answer, whenever it comes, is dropped.
void WorkPool::giveUpLocked(const std::shared_ptr<Record>& record) {
  record->gaveUp = true;
  record->source.request_stop();
  if (record->tooSlow) postLocked(*record, std::move(record->tooSlow), true);
  if (record->state == Record::State::Waiting && !record->clearing) dropWaitingLocked(record);
}

void WorkPool::finishLocked(const std::shared_ptr<Record>& record) {
  record->state = Record::State::Finished;
  live_.erase(record->id);
  if (record->gone) postLocked(*record, std::move(record->gone), false);
  record->ticket.reset();
  trash_.push_back(record);
  changed_.notify_all();
}

void WorkPool::postLocked(Record& record, RunLoop::Task task, bool whenWanted) {
  RunLoop::main().postFromAnyThread([task = std::move(task), wanted = whenWanted ? record.wanted : nullptr,
                                     giver = whenWanted ? record.giver : std::stop_token(), ticket = record.ticket] {
    if ((!wanted || wanted->load()) && !giver.stop_requested()) task();
  });
}

// --- The watcher --------------------------------------------------------------------------

void WorkPool::judgeLocked(Clock::time_point now) {
  std::vector<std::shared_ptr<Record>> tooSlow;
  for (const auto& [id, record] : live_) {
    if (record->judge && !record->gaveUp && !record->clearing && record->judge->tooSlowAt(now)) {
      tooSlow.push_back(record);
    }
  }
  for (const auto& record : tooSlow) giveUpLocked(record);
}

// The next time something may change without a turn's step: a turn stalls while work waits for
// its lane's share, judged work falls under the mark.
WorkPool::Clock::time_point WorkPool::nextLookLocked(Clock::time_point now) const {
  auto next = Clock::time_point::max();
  for (const auto& [key, lane] : lanes_) {
    if (lane.line.empty()) continue;
    for (const auto& record : lane.running) {
      if (movesLocked(lane, *record, now)) next = std::min(next, record->lastProgress + stallAfter(lane, *record));
    }
  }
  for (const auto& [id, record] : live_) {
    if (record->judge && !record->gaveUp && !record->clearing) next = std::min(next, record->judge->tooSlowFrom(now));
  }
  return next;
}

void WorkPool::watcherLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const auto at = now();
    judgeLocked(at);
    dispatchLocked(at);
    const auto next = nextLookLocked(at);
    lookAgain_ = false;
    std::vector<std::shared_ptr<Record>> trash;
    trash.swap(trash_);
    if (!trash.empty()) {
      lock.unlock();
      trash.clear();
      lock.lock();
      continue;
    }
    const auto lookedAgain = [this] { return lookAgain_ || stopping_; };
    if (next == Clock::time_point::max()) {
      watcherWake_.wait(lock, lookedAgain);
    } else {
      // The pool's clock may run ahead of the steady one (tests): waited for on the steady one.
      watcherWake_.wait_until(lock, Clock::now() + (next - at), lookedAgain);
    }
  }
  watcherRuns_ = false;
  changed_.notify_all();
}

// --- Idleness, settling, the stop -----------------------------------------------------------

bool WorkPool::isIdle() const {
  const std::lock_guard lock(outstanding_->mutex);
  return outstanding_->count == 0;
}

std::size_t WorkPool::threadCount() const {
  const std::lock_guard lock(mutex_);
  const auto live = std::count_if(workers_.begin(), workers_.end(), [](const Worker& worker) { return !worker.ended; });
  return static_cast<std::size_t>(live) + (watcherRuns_ ? 1 : 0);
}

std::size_t WorkPool::runningCount() const {
  const std::lock_guard lock(mutex_);
  return running_;
}

std::size_t WorkPool::waitingCount() const {
  const std::lock_guard lock(mutex_);
  return waiting_;
}

std::size_t WorkPool::lookedOver() const {
  const std::lock_guard lock(mutex_);
  return lookedOver_;
}

void WorkPool::joinEnded() {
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

bool WorkPool::isOwnThreadLocked() const {
  const std::thread::id self = std::this_thread::get_id();
  return watcher_.get_id() == self ||
         std::any_of(workers_.begin(), workers_.end(), [&](const Worker& worker) { return worker.thread.get_id() == self; });
}

void WorkPool::settle() {
  std::vector<std::shared_ptr<Record>> trash;
  {
    std::unique_lock lock(mutex_);
    settling_ = true;
    for (auto& [key, lane] : lanes_) {
      while (!lane.line.empty()) {
        const std::shared_ptr<Record> record = lane.line.front();
        leaveLineLocked(lane, *record);
        finishLocked(record);
      }
    }
    changed_.wait(lock, [this] { return running_ == 0; });
    settling_ = false;
    lanes_.clear();  // what was measured of the drives too
    trash.swap(trash_);
  }
  trash.clear();
  joinEnded();
}

bool WorkPool::stop() {
  std::vector<std::shared_ptr<Record>> trash;
  {
    const std::lock_guard lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      for (auto& [key, lane] : lanes_) {
        for (auto it = lane.line.begin(); it != lane.line.end();) {
          const std::shared_ptr<Record> record = *it++;
          if (record->options.durable) continue;
          leaveLineLocked(lane, *record);
          finishLocked(record);
        }
        for (const auto& record : lane.running) {
          if (!record->options.durable) record->source.request_stop();
        }
      }
      dispatchLocked(now());  // the durable work left gets threads, whatever is held
      for (auto& worker : workers_) worker.wake.notify_one();
    }
    trash.swap(trash_);
  }
  watcherWake_.notify_all();
  trash.clear();
  {
    const std::lock_guard lock(mutex_);
    if (isOwnThreadLocked()) return false;  // a thread cannot wait for itself
  }
  const std::lock_guard onlyOneWaits(stopMutex_);
  const auto began = Clock::now();
  bool allEnded = false;
  {
    std::unique_lock lock(mutex_);
    const auto durableLeft = [this] {
      if (waiting_ > 0) return true;
      return std::any_of(lanes_.begin(), lanes_.end(), [](const auto& entry) {
        return std::any_of(entry.second.running.begin(), entry.second.running.end(),
                           [](const auto& record) { return record->options.durable; });
      });
    };
    const auto ended = [this] {
      return !watcherRuns_ && waiting_ == 0 &&
             std::all_of(workers_.begin(), workers_.end(), [](const Worker& worker) { return worker.ended; });
    };
    // Durable work ending wakes the wait, which then gives the rest only the grace.
    while (!(allEnded = ended())) {
      const auto until = began + (durableLeft() ? kMostStopWait : kStopGrace);
      if (Clock::now() >= until) break;
      changed_.wait_until(lock, until);
    }
    trash.swap(trash_);
  }
  trash.clear();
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
