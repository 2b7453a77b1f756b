#pragma once
// Threads for the work that must not hold the main loop, in one implementation for both kinds:
// the compute queue (BackgroundQueue: decoding, scaling, searching, laying out) and the calls
// that wait on drives (DriveCalls), each a pool with traits of its own. A piece of work is a
// step given with its lane (for the calls, its drive): each turn runs the step once on a thread;
// a step that answers nothing goes back in its lane's line for its next turn, so work that waits
// on a drive takes turns on it. Its answer runs on the main loop, unless its giver let go.
//
// A lane's line goes by urgency, then by what will end soonest (the fewest bytes left, once known:
// work not yet begun first; not on a drive whose share of turns stalled, where bytes left tell
// nothing), then in the order given. Where a drive's bytes are the limit (linkBound), one turn of
// its lane holds the link at a time, a person's first, for its bytes' time, the next one's wait
// overlapping them. Where its wait is, `share` turns move at once, their waits overlapping. A drive
// not yet measured moves one turn, `share` once a turn stalls. A person's work and durable work
// (the app's own writes) need no share, though a person's moving turn counts in it. Threads in
// turns are bounded for the whole pool (mostHeld, durableReserve of them kept for durable work); a
// lane that holds no stalled turn runs its share whatever the others hold. A person's work and the
// clearing of work let go have askedReserve threads of each lane, held or not, beside the bound:
// what is stuck on one lane spends nothing another needs.
//
// Where turns may wait on a drive (mayBlock), a watcher judges them on their lane's model
// (DriveModel: a wait and a rate, from the reads its turns answered whole), while work runs:
// - a turn sized to the model (turnBytes) counts as stalled once it has brought nothing for
//   kStallFactor times what the model gives it (at least kLeastStall, at most kMostStall past it):
//   it then stops counting against its lane's share, and its thread, held in the kernel, counts
//   in the pool's bound alone;
// - judged work is too slow only where the plain way would take over kLongestRead: once a turn of
//   it has brought nothing for that long (durable work, which cannot be let go, from the start).
//   Waiting for a turn behind others is the pool's doing, not its drive's, and never counts.
// Work let go after its first turn is cleared on a thread of the pool (a file it holds open is
// closed off the loop). Nothing here wakes at rest.
#include "kit/foundation/Drive.h"
#include "kit/foundation/DriveModel.h"
#include "kit/foundation/RunLoop.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kit {

class WorkPool {
  struct Record;
  struct Lane;

 public:
  using Clock = std::chrono::steady_clock;

  // Who waits for a piece of work, which sets its turn.
  enum class Urgency {
    Asked,  // a person waits: a tap on a photo, a folder opened, a picture saved
    Shown,  // what shows on screen now, in the order given
    Later,  // the rest: writes, sweeps, what was scrolled away
  };

  struct Traits {
    std::size_t share;
    std::size_t mostHeld;  // threads in turns, every lane together (a person's work apart)
    std::size_t askedReserve = 0;  // threads of each lane kept for a person's work, beside mostHeld
    bool mayBlock = false;
    // How far below the thread that starts them the threads run (a niceness, as `nice` takes).
    int niceness = 0;
    std::size_t durableReserve = 0;  // of mostHeld, kept for durable work
  };

  struct Options {
    Drive drive;  // the lane
    Urgency urgency = Urgency::Later;
    long order = 0;  // within its urgency, the lower first; then first come
    // Judged by its time (a transfer of bytes): too slow where the plain way would take too long.
    bool judged = false;
    // The app's own write that must end whole: it has threads kept for it and takes no share of
    // its lane, runs even when the stop comes first, is not asked to stop by it, and is waited
    // for within kMostStopWait.
    bool durable = false;
  };

  // What a piece of work has done so far, readable from any thread (a person's progress).
  struct Progress {
    std::atomic<bool> begun{false};  // a turn of it has begun: it waits no more for its drive
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<std::int64_t> expected{-1};  // the bytes it expects in all; -1 while unknown
  };

  // What a turn sees of its work, on its thread. One made by hand (work outside the pools, in a
  // test or a tool) keeps its progress to itself and stops through the token it is given.
  class Call {
   public:
    explicit Call(std::stop_token stop = {});
    // Asked to stop: the pool's stop, a verdict of too slow, its giver letting go for good.
    const std::stop_token& stop() const { return stop_; }
    // Asked to stop, or nobody wants it now: a long turn ends early.
    bool ended() const;
    // A person waits for it (a tap): it may be read the plain way.
    bool asked() const;
    // A step of the turn returned with `bytes` (none for an open or a look at a file), of the
    // `asked` a read asked for (none for any other step): a read answered whole measures its drive.
    void progressed(std::uint64_t bytes = 0, std::uint64_t asked = 0);
    // The bytes the work expects in all, once known.
    void expect(std::uint64_t bytes);
    // What a read of this turn asks for: about kTurn of its lane's rate beyond its wait.
    std::size_t turnBytes() const { return turnBytes_; }
    const Progress& progress() const { return *progress_; }

   private:
    friend class WorkPool;
    Call(WorkPool& pool, std::shared_ptr<Record> record);
    WorkPool* pool_ = nullptr;
    std::shared_ptr<Record> record_;
    std::stop_token stop_;
    std::shared_ptr<Progress> progress_;
    std::size_t turnBytes_;
  };

  // A turn: the task to run on the main loop once the work is done (none to run nothing), or
  // nothing for another turn.
  using Step = std::function<std::optional<RunLoop::Task>(Call& call)>;

  struct Handle {
    std::uint64_t id = 0;
    std::shared_ptr<const Progress> progress;
  };

  static constexpr std::size_t kKeptIdle = 2;  // threads that stay once their work is done
  static constexpr int kStallFactor = 4;
  static constexpr std::chrono::milliseconds kLeastStall{250};
  static constexpr std::chrono::seconds kMostStall{4};
  static constexpr std::chrono::seconds kLongestRead{60};
  static constexpr std::chrono::milliseconds kStopGrace{100};
  static constexpr std::chrono::milliseconds kMostStopWait{300};

  explicit WorkPool(Traits traits);
  // Stops and waits for every thread, however long its work takes.
  virtual ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Runs `step` in its turns while `wanted` is not asked to stop. Judged work found too slow
  // has `tooSlow` run on the loop in place of its answer; `gone` runs on the loop once no
  // thread of the pool is in the work any more (done, dropped, cleared or back from the
  // kernel), whatever became of it.
  Handle run(Step step, std::stop_token wanted, Options options, RunLoop::Task tooSlow = {}, RunLoop::Task gone = {});
  // Its next turn comes with this urgency and order.
  void setTurn(std::uint64_t id, Urgency urgency, long order = 0);
  // Joined work: let go (dropped while it waits, ended at its turn's end) or wanted again.
  // Answers whether it is still under way (false: let go for good, given up, or done).
  bool setWanted(std::uint64_t id, bool wanted);

  // Whether every piece given has ended or been dropped, its tasks run or dropped.
  bool isIdle() const;
  // Drops what waits and clears what runs at its turn's end, waiting for it, and forgets what it
  // measured of its lanes (tests: release what holds them).
  void settle();
  // Drops what waits but durable work, asks what runs to stop, and waits for every thread
  // within kStopGrace, or kMostStopWait while durable work is left; work given afterwards is
  // dropped. Answers whether every thread ended (not when one is held in the kernel: the
  // program then ends without its static destructors). From a thread of its own it asks and
  // returns at once; calls from elsewhere wait alike.
  bool stop();

  // Threads whose loop has not returned (the watcher's among them).
  std::size_t threadCount() const;
  std::size_t runningCount() const { return countUnderLock(running_); }
  std::size_t waitingCount() const { return countUnderLock(waiting_); }
  // Waiting work looked over for a turn so far (the cost of giving work).
  std::size_t lookedOver() const { return countUnderLock(lookedOver_); }

  // The time work is judged by: the steady clock unless one is given (tests), in which case
  // lookAgain() must follow each move of it: it judges the work by the new time at once, on the
  // calling thread, and has the watcher look again.
  Clock::time_point now() const;
  void useClock(std::function<Clock::time_point()> now);
  void lookAgain();

 private:
  struct Worker;
  class Locked;
  using Line = std::list<std::shared_ptr<Record>>;
  // Where a turn's thread counts: the pool's bound, its lane's room for a person, the reserve for
  // durable work, or its lane's share (a lane that holds no stalled turn).
  enum class Room { General, Asked, Durable, LanesShare };

  Clock::duration stallAfter(const Lane& lane, const Record& record) const;
  bool movesLocked(const Lane& lane, const Record& record, Clock::time_point now) const;
  std::size_t stalledLocked(const Lane& lane, Clock::time_point now) const;
  Clock::time_point holdsLinkUntil(const Lane& lane, const Record& record) const;
  bool laneFreeLocked(const Lane& lane, const Record& record, Clock::time_point now) const;
  Clock::time_point tooSlowFromLocked(const Record& record) const;
  std::optional<Room> roomLocked(const Lane& lane, const Record& record, Clock::time_point now) const;
  void enterLineLocked(Lane& lane, std::shared_ptr<Record> record);
  void leaveLineLocked(Lane& lane, Record& record);
  void dispatchLocked(Clock::time_point now);
  void assignLocked(Lane& lane, std::shared_ptr<Record> record, Room room, Clock::time_point now);
  void wakeWatcherLocked();
  void workerLoop(Worker& self);
  void runTurn(Worker& self, const std::shared_ptr<Record>& record);
  void measureLocked(Lane& lane, Record& record, Clock::time_point now);
  void progressed(Record& record, std::uint64_t bytes, std::uint64_t asked);
  void letGoLocked(const std::shared_ptr<Record>& record, bool forGood);
  void dropWaitingLocked(const std::shared_ptr<Record>& record);
  bool dropAllWaitingLocked(bool durableToo);
  void giveUpLocked(const std::shared_ptr<Record>& record);
  void finishLocked(const std::shared_ptr<Record>& record);
  void postLocked(Record& record, RunLoop::Task task, bool whenWanted);
  void watcherLoop();
  void judgeLocked(Clock::time_point now);
  Clock::time_point nextLookLocked(Clock::time_point now) const;
  // Joins the threads that ended (all: every thread, waiting for each).
  void joinEnded(bool all = false);
  Lane& laneOf(const Record& record);
  std::size_t countUnderLock(const std::size_t& count) const;

  const Traits traits_;
  std::shared_ptr<std::atomic<std::size_t>> outstanding_;  // work and tasks not done with
  std::function<Clock::time_point()> clock_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;  // a turn ended, a thread ended
  std::condition_variable watcherWake_;
  std::map<std::string, Lane> lanes_;
  std::unordered_map<std::uint64_t, std::shared_ptr<Record>> live_;
  // Work done with, let go of outside the lock: its step and callbacks may wait or lock.
  std::vector<std::shared_ptr<Record>> trash_;
  std::list<Worker> workers_;
  std::thread watcher_;
  bool watcherRuns_ = false;
  bool lookAgain_ = false;
  bool stopping_ = false;
  bool settling_ = false;
  std::size_t running_ = 0;
  std::array<std::size_t, 4> taken_{};  // threads in turns by Room
  std::size_t waiting_ = 0;
  std::size_t lookedOver_ = 0;
  std::optional<int> niceness_;
  std::uint64_t nextId_ = 1;  // in the order given: first come, first served
};

}  // namespace kit
