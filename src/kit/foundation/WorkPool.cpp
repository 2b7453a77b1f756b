#include "kit/foundation/WorkPool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>
#include <utility>

namespace kit {

namespace {

// Counts a piece of work as outstanding until it and every task it posted have gone. It holds
// the count, not the pool, so a task left on a loop that outlives the pool lets go safely.
std::shared_ptr<void> ticketOn(const std::shared_ptr<std::atomic<std::size_t>>& count) {
  ++*count;
  return std::shared_ptr<void>(nullptr, [count](void*) { --*count; });
}

}  // namespace

struct WorkPool::Record {
  enum class State { Waiting, Running, Finished };
  std::uint64_t id = 0;
  Step step;
  Options options;
  RunLoop::Task tooSlow;
  RunLoop::Task gone;
  std::shared_ptr<void> ticket;
  std::stop_source source;
  std::shared_ptr<std::atomic<bool>> wanted = std::make_shared<std::atomic<bool>>(true);
  std::stop_token giver;  // who let go of it may do so after its answer was posted
  std::shared_ptr<Progress> progress = std::make_shared<Progress>();
  std::unique_ptr<std::stop_callback<std::function<void()>>> onLetGo;
  // Under the pool's lock.
  State state = State::Waiting;
  Line::iterator place;  // in its lane's line while it waits
  std::size_t line = 0;  // which of its lane's lines
  Room room = Room::General;  // while it runs
  bool begun = false;
  bool clearing = false;  // let go after a turn: its step goes on a thread of the pool
  bool forGood = false;
  bool gaveUp = false;
  Clock::time_point turnBegan;
  Clock::time_point lastProgress;
  std::size_t turnBytes = DriveModel::kLeastRead;
  mutable bool stalled = false;  // its turn made no progress for longer than its stall
  std::uint64_t gotThisTurn = 0;
  std::uint64_t askedThisTurn = 0;
  bool judging = false;  // judged, and its time counts

  // The bytes it has left, once known (none before: what has not begun goes first).
  std::uint64_t bytesLeft() const {
    const auto expected = progress->expected.load(std::memory_order_relaxed);
    const auto got = progress->bytes.load(std::memory_order_relaxed);
    return expected < 0 ? 0 : static_cast<std::uint64_t>(expected) - std::min<std::uint64_t>(got, expected);
  }
  auto lineKey(bool sized) const { return std::make_tuple(options.urgency, sized ? bytesLeft() : 0, options.order, id); }
  bool asked() const { return options.urgency == Urgency::Asked; }
  bool person() const { return asked() || clearing; }
  // Its lane's line: what is cleared, a person's, durable work, the rest. Each has bounds of its
  // own, so one that may not start holds back only those behind it in its own line.
  std::size_t lineFor() const { return clearing ? 0 : asked() ? 1 : options.durable ? 2 : 3; }
  bool takesShare() const { return lineFor() == 3; }
  bool judged() const { return judging && !gaveUp && !clearing; }
};

struct WorkPool::Lane {
  std::array<Line, 4> lines;
  std::vector<std::shared_ptr<Record>> running;
  std::size_t askedHeld = 0;  // threads in its room for a person, stalled or not
  DriveModel model;
};

struct WorkPool::Worker {
  std::thread thread;
  std::condition_variable wake;
  std::shared_ptr<Record> assigned;
  bool ended = false;
};

// The pool's lock. What work was done with goes once it is released: a step may close a file on
// a drive, and a giver's callback may be waiting for the lock.
class WorkPool::Locked {
 public:
  explicit Locked(WorkPool& pool) : pool_(pool), lock_(pool.mutex_) {}
  ~Locked() { release(); }
  void release() {
    if (!lock_.owns_lock()) return;
    const auto trash = std::exchange(pool_.trash_, {});
    lock_.unlock();
  }
  std::unique_lock<std::mutex>& lock() { return lock_; }

 private:
  WorkPool& pool_;
  std::unique_lock<std::mutex> lock_;
};

// --- Call ---------------------------------------------------------------------------------

WorkPool::Call::Call(std::stop_token stop)
    : stop_(std::move(stop)), progress_(std::make_shared<Progress>()), turnBytes_(DriveModel::kMostRead) {}

// The turn's bytes were set under the lock before the record was handed to this thread.
WorkPool::Call::Call(WorkPool& pool, std::shared_ptr<Record> record)
    : pool_(&pool),
      record_(std::move(record)),
      stop_(record_->source.get_token()),
      progress_(record_->progress),
      turnBytes_(record_->turnBytes) {}

bool WorkPool::Call::ended() const { return stop_.stop_requested() || (record_ && !record_->wanted->load()); }

bool WorkPool::Call::asked() const { return record_ && record_->asked(); }

void WorkPool::Call::progressed(std::uint64_t bytes, std::uint64_t asked) {
  progress_->bytes.fetch_add(bytes, std::memory_order_relaxed);
  if (pool_) pool_->progressed(*record_, bytes, asked);
}

void WorkPool::Call::expect(std::uint64_t bytes) {
  progress_->expected.store(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
}

// --- Giving work --------------------------------------------------------------------------

WorkPool::WorkPool(Traits traits) : traits_(traits), outstanding_(std::make_shared<std::atomic<std::size_t>>(0)) {}

WorkPool::~WorkPool() {
  stop();
  joinEnded(true);  // threads the stop left to their work, however long it takes
}

WorkPool::Clock::time_point WorkPool::now() const { return clock_ ? clock_() : Clock::now(); }

void WorkPool::useClock(std::function<Clock::time_point()> now) {
  const Locked locked(*this);
  clock_ = std::move(now);
}

void WorkPool::lookAgain() {
  const Locked locked(*this);
  if (traits_.mayBlock) {
    judgeLocked(now());
    dispatchLocked(now());
  }
  wakeWatcherLocked();
}

void WorkPool::wakeWatcherLocked() {
  lookAgain_ = true;
  watcherWake_.notify_all();
}

WorkPool::Handle WorkPool::run(Step step, std::stop_token wanted, Options options, RunLoop::Task tooSlow,
                               RunLoop::Task gone) {
  if (wanted.stop_requested()) return {};
  auto record = std::make_shared<Record>();
  record->step = std::move(step);
  record->options = std::move(options);
  record->tooSlow = std::move(tooSlow);
  record->gone = std::move(gone);
  record->giver = wanted;
  record->ticket = ticketOn(outstanding_);
  {
    const Locked locked(*this);
    if (stopping_) return {};
    record->id = nextId_++;
    // Durable work cannot be let go, so whoever waits for it hears even when it cannot begin; the
    // rest is judged from its first turn on, and waits for its drive meanwhile.
    if (record->options.judged && record->options.durable && traits_.mayBlock) {
      record->judging = true;
      record->lastProgress = now();
    }
    live_.emplace(record->id, record);
    enterLineLocked(lanes_[record->options.drive.key()], record);
    if (traits_.mayBlock && !watcherRuns_) {
      if (watcher_.joinable()) watcher_.join();  // one that ended with an earlier stop of the tests
      watcherRuns_ = true;
      watcher_ = std::thread([this] { watcherLoop(); });
    }
    dispatchLocked(now());
    wakeWatcherLocked();
  }
  const Handle handle{record->id, record->progress};
  if (wanted.stop_possible()) {
    // Outside the lock: a giver that let go already runs it here, at once. The record may go
    // with the lock's release, this very callback with it, on its own thread.
    record->onLetGo = std::make_unique<std::stop_callback<std::function<void()>>>(
        wanted, std::function<void()>([this, weakRecord = std::weak_ptr<Record>(record)] {
          const Locked locked(*this);
          if (auto letGo = weakRecord.lock()) letGoLocked(letGo, true);
          dispatchLocked(now());
        }));
  }
  joinEnded();
  return handle;
}

void WorkPool::setTurn(std::uint64_t id, Urgency urgency, long order) {
  const Locked locked(*this);
  const auto found = live_.find(id);
  if (found == live_.end()) return;
  Record& record = *found->second;
  record.options.urgency = urgency;
  record.options.order = order;
  if (record.state != Record::State::Waiting) return;
  Lane& lane = laneOf(record);
  leaveLineLocked(lane, record);
  enterLineLocked(lane, found->second);
  dispatchLocked(now());
}

bool WorkPool::setWanted(std::uint64_t id, bool wanted) {
  const Locked locked(*this);
  const auto found = live_.find(id);
  if (found == live_.end()) return false;
  const std::shared_ptr<Record> record = found->second;
  if (record->gaveUp || record->clearing || record->forGood) return false;
  if (wanted) {
    record->wanted->store(true);
    return true;
  }
  letGoLocked(record, false);
  dispatchLocked(now());
  return record->state == Record::State::Running;
}

// --- Lines and turns ----------------------------------------------------------------------

WorkPool::Lane& WorkPool::laneOf(const Record& record) { return lanes_.at(record.options.drive.key()); }

void WorkPool::enterLineLocked(Lane& lane, std::shared_ptr<Record> record) {
  Line& line = lane.lines[record->lineFor()];
  // From the back: work given in order mostly goes last.
  auto before = line.end();
  // On a drive whose share of turns stalled, fewer bytes left say nothing of which file ends
  // first (work not yet begun may never answer either): what waits goes in the order given.
  const bool sized = stalledLocked(lane, now()) < traits_.share;
  while (before != line.begin() && record->lineKey(sized) < (*std::prev(before))->lineKey(sized)) --before;
  Record& entering = *record;
  entering.state = Record::State::Waiting;
  entering.line = entering.lineFor();
  entering.place = line.insert(before, std::move(record));
  ++waiting_;
}

void WorkPool::leaveLineLocked(Lane& lane, Record& record) {
  lane.lines[record.line].erase(record.place);
  --waiting_;
}

// On a drive not yet measured a turn is given little time: should the first not answer, the reads
// after it overlap their waits. A read held a long while counts in the model, hence the bound.
WorkPool::Clock::duration WorkPool::stallAfter(const Lane& lane, const Record& record) const {
  const double expected = lane.model.measured() ? lane.model.expectedSeconds(double(record.turnBytes)) : 0;
  const auto given = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(expected));
  return std::clamp<Clock::duration>(kStallFactor * given, kLeastStall, given + kMostStall);
}

// A turn moves until it has brought nothing for its stall; once stalled, it stays so until it makes
// progress, however long newer reads of its drive would give it.
bool WorkPool::movesLocked(const Lane& lane, const Record& record, Clock::time_point now) const {
  if (!traits_.mayBlock) return true;
  record.stalled = record.stalled || now - record.lastProgress >= stallAfter(lane, record);
  return !record.stalled;
}

std::size_t WorkPool::stalledLocked(const Lane& lane, Clock::time_point now) const {
  return static_cast<std::size_t>(std::count_if(lane.running.begin(), lane.running.end(),
                                                [&](const auto& record) { return !movesLocked(lane, *record, now); }));
}

// On a drive whose bytes are the limit a turn holds the link for its bytes' time (fewer near its
// file's end): the next turn's wait overlaps the last of them, its bytes following at once.
WorkPool::Clock::time_point WorkPool::holdsLinkUntil(const Lane& lane, const Record& record) const {
  if (!lane.model.measured() || !lane.model.linkBound() || lane.model.wait() <= 0) return Clock::time_point::max();
  const std::uint64_t left = record.progress->expected < 0 ? record.turnBytes : record.bytesLeft();
  const std::chrono::duration<double> bytes(lane.model.secondsPerByte() * double(std::min<std::uint64_t>(record.turnBytes, left)));
  return record.turnBegan + std::chrono::duration_cast<Clock::duration>(bytes);
}

// Whether the lane lets the work begin a turn (the share rule above). A drive not yet measured
// whose turn stalled answered not even a first small read: its wait is the limit, as far as its
// share of stalled turns (past that, a drive whose files never answer gets one turn a stall).
bool WorkPool::laneFreeLocked(const Lane& lane, const Record& record, Clock::time_point now) const {
  if (!record.takesShare()) return true;
  std::size_t stalled = 0, moving = 0, onTheLink = 0;
  for (const auto& other : lane.running) {
    const bool moves = movesLocked(lane, *other, now);
    stalled += !moves;
    if (!moves || !(other->takesShare() || other->asked())) continue;
    ++moving;
    onTheLink += other->asked() || now < holdsLinkUntil(lane, *other);
  }
  const bool waitBound = lane.model.measured() ? !lane.model.linkBound() : stalled > 0 && stalled < traits_.share;
  // Where bytes are the limit, a turn begins once those moving have had their bytes' time.
  return moving < traits_.share && (!traits_.mayBlock || waitBound || onTheLink == 0);
}

// Where a turn's thread would count, if anywhere (the rooms above), in that order.
std::optional<WorkPool::Room> WorkPool::roomLocked(const Lane& lane, const Record& record, Clock::time_point now) const {
  if (record.person()) return lane.askedHeld < traits_.askedReserve ? std::optional(Room::Asked) : std::nullopt;
  if (taken_[static_cast<std::size_t>(Room::General)] < traits_.mostHeld - traits_.durableReserve) return Room::General;
  if (record.options.durable && taken_[static_cast<std::size_t>(Room::Durable)] < traits_.durableReserve) {
    return Room::Durable;
  }
  if (record.takesShare() && stalledLocked(lane, now) == 0) return Room::LanesShare;
  return std::nullopt;
}

// What may start is at the front of each line: what waits behind one that may not start may not
// either (its bounds are its line's), but durable work during the stop, wherever it waits, which
// starts whatever is held.
void WorkPool::dispatchLocked(Clock::time_point now) {
  for (auto& [key, lane] : lanes_) {
    lane.model.forgetBefore(now);
    for (Line& line : lane.lines) {
      for (auto it = line.begin(); it != line.end();) {
        ++lookedOver_;
        const std::shared_ptr<Record> record = *it++;
        if (stopping_) {
          if (record->options.durable) assignLocked(lane, record, Room::General, now);
        } else if (const auto room = laneFreeLocked(lane, *record, now) ? roomLocked(lane, *record, now) : std::nullopt) {
          assignLocked(lane, record, *room, now);
        } else {
          break;
        }
      }
    }
  }
}

void WorkPool::assignLocked(Lane& lane, std::shared_ptr<Record> record, Room room, Clock::time_point now) {
  leaveLineLocked(lane, *record);
  // A person's read asks at least what the plain way asks (it goes through the cache as that way
  // does, the kernel's read-ahead beside it).
  record->turnBytes = record->asked() ? std::max(DriveModel::kPlainRead, lane.model.turnBytes()) : lane.model.turnBytes();
  record->state = Record::State::Running;
  record->room = room;
  ++taken_[static_cast<std::size_t>(room)];
  if (room == Room::Asked) ++lane.askedHeld;
  record->turnBegan = record->lastProgress = now;
  record->stalled = false;
  record->gotThisTurn = record->askedThisTurn = 0;
  if (!record->clearing && !record->begun) {
    record->begun = true;
    record->progress->begun.store(true, std::memory_order_relaxed);
    record->judging = record->options.judged && traits_.mayBlock;
  }
  lane.running.push_back(record);
  ++running_;
  wakeWatcherLocked();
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
    if (stopping_ || static_cast<std::size_t>(idle) > kKeptIdle) break;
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
    Call call(*this, record);
    answer = record->step(call);
  }
  const auto endTurnLocked = [&] {
    Lane& lane = laneOf(*record);
    std::erase(lane.running, record);
    --running_;
    --taken_[static_cast<std::size_t>(record->room)];
    if (record->room == Room::Asked) --lane.askedHeld;
    measureLocked(lane, *record, now());
    return std::ref(lane);
  };
  const auto handOnLocked = [&] {
    self.assigned.reset();
    dispatchLocked(now());
    wakeWatcherLocked();
    changed_.notify_all();
  };
  if (!record->clearing && !answer) {
    const Locked locked(*this);
    const bool leaving = record->gaveUp || record->source.stop_requested() || !record->wanted->load() ||
                         settling_ || (stopping_ && !record->options.durable);
    if (!leaving) {
      enterLineLocked(endTurnLocked(), record);
      handOnLocked();
      return;
    }
  }
  record->step = nullptr;
  const Locked locked(*this);
  endTurnLocked();
  if (answer && *answer && !record->gaveUp && !record->source.stop_requested()) {
    postLocked(*record, std::move(*answer), true);
  }
  finishLocked(record);
  handOnLocked();
}

// The lane's model learns from reads answered whole (one cut short by a file that drips says little
// of the drive; one that ended the file is whole). A drive that woke, or whose held reads came back
// at last, is taken for a slow one until newer reads tell otherwise; its stall is bounded meanwhile.
void WorkPool::measureLocked(Lane& lane, Record& record, Clock::time_point now) {
  if (record.askedThisTurn == 0 || record.gotThisTurn < record.askedThisTurn) return;
  lane.model.add(static_cast<double>(record.gotThisTurn), std::chrono::duration<double>(now - record.turnBegan).count(), now);
}

void WorkPool::progressed(Record& record, std::uint64_t bytes, std::uint64_t asked) {
  const Locked locked(*this);
  record.lastProgress = now();
  record.stalled = false;
  record.askedThisTurn += asked;
  record.gotThisTurn += bytes;
}

// --- Letting go, verdicts, answers --------------------------------------------------------

void WorkPool::letGoLocked(const std::shared_ptr<Record>& record, bool forGood) {
  if (record->state == Record::State::Finished || record->clearing) return;
  record->wanted->store(false);
  record->forGood = record->forGood || forGood;
  if (record->state == Record::State::Waiting) {
    dropWaitingLocked(record);
  } else if (forGood) {
    record->source.request_stop();
  }
}

// Work that has had a turn may hold what only a thread of the pool lets go of (a file open on
// a drive): it is cleared there, before anything else of its lane.
void WorkPool::dropWaitingLocked(const std::shared_ptr<Record>& record) {
  Lane& lane = laneOf(*record);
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

// When the work is too slow if nothing more comes (durable work: whether it runs or not).
WorkPool::Clock::time_point WorkPool::tooSlowFromLocked(const Record& record) const {
  const bool counting = record.state == Record::State::Running || record.options.durable;
  return counting ? record.lastProgress + kLongestRead : Clock::time_point::max();
}

void WorkPool::judgeLocked(Clock::time_point now) {
  std::vector<std::shared_ptr<Record>> tooSlow;
  for (const auto& [id, record] : live_) {
    if (record->judged() && tooSlowFromLocked(*record) <= now) tooSlow.push_back(record);
  }
  for (const auto& record : tooSlow) giveUpLocked(record);
}

// The next time something may change without a turn's step: a turn stalls, judged work becomes
// too slow.
WorkPool::Clock::time_point WorkPool::nextLookLocked(Clock::time_point now) const {
  auto next = Clock::time_point::max();
  for (const auto& [key, lane] : lanes_) {
    for (const auto& record : lane.running) {
      if (!movesLocked(lane, *record, now)) continue;
      const auto holds = holdsLinkUntil(lane, *record);
      next = std::min({next, record->lastProgress + stallAfter(lane, *record), holds > now ? holds : next});
    }
  }
  for (const auto& [id, record] : live_) {
    if (record->judged()) next = std::min(next, tooSlowFromLocked(*record));
  }
  return next;
}

void WorkPool::watcherLoop() {
  Locked locked(*this);
  while (!stopping_) {
    const auto at = now();
    judgeLocked(at);
    dispatchLocked(at);
    const auto next = nextLookLocked(at);
    lookAgain_ = false;
    if (!trash_.empty()) {
      locked.release();
      locked.lock().lock();
      continue;
    }
    const auto lookedAgain = [this] { return lookAgain_ || stopping_; };
    if (next == Clock::time_point::max()) {
      watcherWake_.wait(locked.lock(), lookedAgain);
    } else {
      // The pool's clock may stand apart from the steady one (tests): waited for on the steady one.
      watcherWake_.wait_until(locked.lock(), Clock::now() + (next - at), lookedAgain);
    }
  }
  watcherRuns_ = false;
  changed_.notify_all();
}

// --- Idleness, settling, the stop -----------------------------------------------------------

bool WorkPool::isIdle() const { return *outstanding_ == 0; }

std::size_t WorkPool::threadCount() const {
  const std::lock_guard lock(mutex_);
  const auto live = std::count_if(workers_.begin(), workers_.end(), [](const Worker& worker) { return !worker.ended; });
  return static_cast<std::size_t>(live) + (watcherRuns_ ? 1 : 0);
}

std::size_t WorkPool::countUnderLock(const std::size_t& count) const {
  const std::lock_guard lock(mutex_);
  return count;
}

void WorkPool::joinEnded(bool all) {
  std::list<Worker> ended;
  std::thread watcher;
  {
    const Locked locked(*this);
    for (auto it = workers_.begin(); it != workers_.end();) {
      const auto at = it++;
      if (all || at->ended) ended.splice(ended.end(), workers_, at);
    }
    if (all || !watcherRuns_) watcher.swap(watcher_);
  }
  for (auto& worker : ended) worker.thread.join();
  if (watcher.joinable()) watcher.join();
}

// Drops what waits but durable work (all of it when settling) and asks what runs to stop but
// durable work; answers whether durable work is left.
bool WorkPool::dropAllWaitingLocked(bool durableToo) {
  bool durableLeft = false;
  for (auto& [key, lane] : lanes_) {
    for (Line& line : lane.lines) {
      for (auto it = line.begin(); it != line.end();) {
        const std::shared_ptr<Record> record = *it++;
        if (record->options.durable && !durableToo) {
          durableLeft = true;
          continue;
        }
        leaveLineLocked(lane, *record);
        finishLocked(record);
      }
    }
    for (const auto& record : lane.running) {
      durableLeft = durableLeft || record->options.durable;
      if (!record->options.durable && !durableToo) record->source.request_stop();
    }
  }
  return durableLeft;
}

void WorkPool::settle() {
  {
    Locked locked(*this);
    settling_ = true;
    dropAllWaitingLocked(true);
    changed_.wait(locked.lock(), [this] { return running_ == 0; });
    settling_ = false;
    lanes_.clear();  // what was measured of the drives too
  }
  joinEnded();
}

bool WorkPool::stop() {
  const auto began = Clock::now();
  bool allEnded = false;
  {
    Locked locked(*this);
    if (!stopping_) {
      stopping_ = true;
      dropAllWaitingLocked(false);
      dispatchLocked(now());  // the durable work left gets threads, whatever is held
      for (auto& worker : workers_) worker.wake.notify_one();
      watcherWake_.notify_all();
    }
    const std::thread::id self = std::this_thread::get_id();
    const auto mine = [&](const Worker& worker) { return worker.thread.get_id() == self; };
    if (watcher_.get_id() == self || std::any_of(workers_.begin(), workers_.end(), mine)) return false;  // not on itself
    // Durable work ending wakes the wait, which then gives the rest only the grace.
    while (!(allEnded = !watcherRuns_ && waiting_ == 0 && std::all_of(workers_.begin(), workers_.end(), [](const Worker& worker) {
                          return worker.ended;
                        }))) {
      const auto until = began + (dropAllWaitingLocked(false) ? kMostStopWait : kStopGrace);
      if (Clock::now() >= until) break;
      changed_.wait_until(locked.lock(), until);
    }
  }
  joinEnded();
  return allEnded;
}

}  // namespace kit
