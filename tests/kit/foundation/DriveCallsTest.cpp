// Calls that may wait on a drive take turns on it: each drive has its own budget of threads, so
// one drive's stall never takes what another needs; within a drive a person's call goes first,
// then what shows in its order, then the rest, a call going back in line after each turn; a
// turn that stalls (by its drive's measured rate) stops counting against the drive's share;
// whoever asked can let go at once; and a judged call is too slow only by what it got in its
// turns, or what its drive delivered while it waited.
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/DriveModel.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkOwner.h"
#include "support/CallsClock.h"
#include "support/HoldingGate.h"
#include "support/NextTurnBytes.h"
#include "support/PictureFolder.h"
#include "support/ReadsInOrder.h"

#include <gtest/gtest.h>

#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using kit::Drive;
using kit::DriveCalls;
using kit::RunLoop;
using kit::WorkPool;
using lz::test::CallsClock;
using lz::test::HoldingGate;
using lz::test::nextTurnBytes;
using lz::test::OnCallsClock;
using lz::test::ReleasedOnLeaving;
using Urgency = DriveCalls::Urgency;
using namespace std::chrono_literals;

Drive drive(unsigned number) { return Drive::ofDevice(makedev(7, number)); }

DriveCalls::Options on(const Drive& where, Urgency urgency = Urgency::Shown, long order = 0) {
  return {where, urgency, order};
}

DriveCalls::Options judged(const Drive& where, Urgency urgency = Urgency::Asked) {
  return {where, urgency, 0, true};
}

// A call that waits at the gate under its name.
WorkPool::Step heldAt(HoldingGate& gate, std::string who) {
  return [&gate, who](DriveCalls::Call&) -> RunLoop::Task {
    gate.hold(who);
    return nullptr;
  };
}

// A call whose first turn opens its file (learning its size) and whose second waits at the gate.
WorkPool::Step openedThenHeldAt(HoldingGate& gate, std::string who, std::uint64_t size) {
  return [&gate, who, size, open = std::make_shared<bool>(false)](DriveCalls::Call& call) -> std::optional<RunLoop::Task> {
    if (!std::exchange(*open, true)) {
      call.expect(size);
      return std::nullopt;
    }
    gate.hold(who);
    return RunLoop::Task();
  };
}

bool becomes(const std::function<bool()>& condition) {
  for (int i = 0; i < 30000 && !condition(); ++i) std::this_thread::sleep_for(1ms);
  return condition();
}

class DriveCallsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CallsClock::reset();
    RunLoop::main().reset();
  }
  static bool untilIdle(const WorkPool& calls) {
    return RunLoop::main().runUntil([&] { return calls.isIdle(); }, 30);
  }
};

TEST_F(DriveCallsTest, ACallRunsOnAWaitingThreadAndItsTaskOnTheMainLoop) {
  DriveCalls calls;
  const auto loop = std::this_thread::get_id();
  std::thread::id ranOn;
  bool answered = false;
  calls.run(
      [&](DriveCalls::Call&) -> RunLoop::Task {
        ranOn = std::this_thread::get_id();
        return [&] { answered = std::this_thread::get_id() == loop; };
      },
      {}, on(drive(1)));
  ASSERT_TRUE(untilIdle(calls));
  EXPECT_NE(ranOn, loop);
  EXPECT_TRUE(answered);
}

// --- Turns and lines ----------------------------------------------------------------------

// A pool of one thread, so that every turn is seen apart, in the order the line gives them.
class OneAtATime {
 public:
  OneAtATime() { held_.run(); }
  ~OneAtATime() { gate_.release(); }

  // A call of `turns` turns, each recorded under its name; given while the thread is held, so
  // that everything given waits in line before anything runs.
  // At each turn it may tell what it expects in all and that `eachTurn` more came.
  void give(const std::string& name, int turns, Urgency urgency, long order = 0, std::uint64_t expects = 0,
            std::uint64_t eachTurn = 0) {
    const auto left = std::make_shared<int>(turns);
    ids_[name] = pool_.run(
                          [this, name, left, expects, eachTurn](WorkPool::Call& call) -> std::optional<RunLoop::Task> {
                            record(name);
                            if (expects > 0) call.expect(expects);
                            if (eachTurn > 0) call.progressed(eachTurn);
                            if (--*left > 0) return std::nullopt;
                            return RunLoop::Task();
                          },
                          {}, {kit::Drive(), urgency, order})
                     .id;
  }
  void setTurn(const std::string& name, Urgency urgency, long order = 0) { pool_.setTurn(ids_[name], urgency, order); }
  std::vector<std::string> run() {
    gate_.release();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return pool_.isIdle(); }, 30));
    const std::lock_guard lock(mutex_);
    return turns_;
  }

 private:
  struct Held {
    OneAtATime& self;
    void run() {
      self.pool_.run(
          [gate = &self.gate_](WorkPool::Call&) -> RunLoop::Task {
            gate->hold();
            return nullptr;
          },
          {}, {kit::Drive(), Urgency::Asked});
      self.gate_.waitForHolding(1);
    }
  };
  void record(const std::string& name) {
    const std::lock_guard lock(mutex_);
    turns_.push_back(name);
  }

  HoldingGate gate_;
  WorkPool pool_{WorkPool::Traits{1, 1, 1, false, 0, 2}};
  Held held_{*this};
  std::map<std::string, std::uint64_t> ids_;
  std::mutex mutex_;
  std::vector<std::string> turns_;
};

// The line goes a person's calls first, then what shows in its order, then the rest, each first
// come first served; a call not done goes back to its place after each turn, and one moved to
// another turn goes there.
TEST_F(DriveCallsTest, TurnsGoAPersonsFirstThenWhatShowsInItsOrderThenTheRest) {
  OneAtATime pool;
  pool.give("later", 2, Urgency::Later);
  pool.give("shown 2", 1, Urgency::Shown, 2);
  pool.give("shown 1", 2, Urgency::Shown, 1);
  pool.give("asked", 2, Urgency::Asked);
  pool.give("shown, then later", 1, Urgency::Shown, 0);
  pool.give("later 2", 1, Urgency::Later);
  pool.setTurn("shown, then later", Urgency::Later);
  pool.setTurn("later 2", Urgency::Shown, 3);
  EXPECT_EQ(pool.run(), (std::vector<std::string>{"asked", "asked", "shown 1", "shown 1", "shown 2", "later 2",
                                                  "later", "later", "shown, then later"}));
}

// Within its urgency, what will end soonest goes first: work not yet begun in the order given, then
// the fewest bytes left, as each tells what it expects and what came.
TEST_F(DriveCallsTest, WithinItsUrgencyWhatWillEndSoonestGoesFirst) {
  OneAtATime pool;
  pool.give("later", 1, Urgency::Later);
  pool.give("900 left", 2, Urgency::Shown, 0, 1000, 100);
  pool.give("300 left", 2, Urgency::Shown, 1, 1000, 700);
  pool.give("not begun", 1, Urgency::Shown, 2);
  EXPECT_EQ(pool.run(), (std::vector<std::string>{"900 left", "300 left", "not begun", "300 left", "900 left", "later"}));
}

// Many short calls of one drive run on its share's threads, a thread taking the next as its
// call returns: threads are started for calls that wait, not for each call.
TEST_F(DriveCallsTest, ShortCallsOfOneDriveTakeNoMoreThreadsThanItsShare) {
  DriveCalls calls;
  std::atomic<std::size_t> mostThreads{0};
  constexpr int kCalls = 200;
  for (int i = 0; i < kCalls; ++i) {
    calls.run(
        [&](DriveCalls::Call& call) -> RunLoop::Task {
          call.progressed();
          std::this_thread::sleep_for(1ms);
          const std::size_t now = calls.threadCount();
          std::size_t most = mostThreads;
          while (now > most && !mostThreads.compare_exchange_weak(most, now)) {
          }
          return nullptr;
        },
        {}, on(drive(1)));
  }
  ASSERT_TRUE(untilIdle(calls));
  EXPECT_LE(mostThreads.load(), 3u) << "the share's two threads and the watcher";
}

// --- One drive's stall, and every other drive -----------------------------------------------

// Gives `count` calls of `where`, held at the gate, and steps the calls' clock on a stall at a
// time (each turn stalls in its time and is written off its drive, letting the next go beside it)
// until no more begin: answers how many hold (none when they never came). The gate holds nothing
// else yet.
std::size_t fillTheCeiling(DriveCalls& calls, HoldingGate& gate, const Drive& where, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) calls.run(heldAt(gate, "shown"), {}, on(where));
  for (std::size_t running = 0; running != calls.runningCount();) {
    running = calls.runningCount();
    CallsClock::advance(WorkPool::kMostStall);
    if (!becomes([&] { return gate.arrived().size() == calls.runningCount(); })) return 0;
  }
  return calls.runningCount();
}

// More calls than the ceiling holds.
constexpr std::size_t kPastTheCeiling = DriveCalls::kMostHeld + 20;

// A drive whose files never answer: each call that stalls is written off its drive, so its
// files not yet tried get threads, until the threads in calls reach the part of the program's
// ceiling that is not kept; its further calls then wait. A person's calls of it still get its
// room kept for them, the app's own write the room kept for it, and a drive that holds no stalled
// call, the app's data folder among them, runs at once.
TEST_F(DriveCallsTest, AStalledCallIsWrittenOffItsDriveAndCountedInOneCeiling) {
  HoldingGate stalled;
  HoldingGate elsewhere;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&stalled, &elsewhere});
  const std::size_t held = fillTheCeiling(calls, stalled, drive(1), kPastTheCeiling);
  ASSERT_EQ(held, DriveCalls::kMostHeld - DriveCalls::kDurableReserve) << "the ceiling's part that is not kept";
  EXPECT_EQ(calls.waitingCount(), kPastTheCeiling - held);

  for (std::size_t i = 0; i < DriveCalls::kAskedReserve + 4; ++i) {
    calls.run(heldAt(stalled, "asked"), {}, on(drive(1), Urgency::Asked));
  }
  ASSERT_TRUE(stalled.waitForHolding(held + DriveCalls::kAskedReserve));
  EXPECT_EQ(calls.waitingCount(), kPastTheCeiling - held + 4) << "past their drive's room for a person, they wait too";

  calls.run(heldAt(elsewhere, "another drive"), {}, on(drive(2)));
  calls.run(heldAt(elsewhere, "the session"), {}, {Drive::appData(), Urgency::Later, 0, false, true});
  calls.run(heldAt(elsewhere, "the cache"), {}, on(Drive::appData(), Urgency::Shown));
  EXPECT_TRUE(elsewhere.waitForHolding(3));
  EXPECT_EQ(calls.threadCount(), held + DriveCalls::kAskedReserve + 3 + 1) << "the three, and the watcher";
  stalled.release();
  elsewhere.release();
  EXPECT_TRUE(untilIdle(calls));
  EXPECT_EQ(stalled.arrived().size(), kPastTheCeiling + DriveCalls::kAskedReserve + 4);
  EXPECT_TRUE(becomes([&] { return calls.threadCount() == WorkPool::kKeptIdle + 1; }))
      << "once the work is done, its threads end but the idle ones kept, and the watcher";
}

// A drive not yet known is read one call at a time, should it be a slow link. Once that call
// stalls, the drive answered not even a first small read: its wait is the limit, and its share of
// calls waits side by side. Once that many stall too, its files may be ones that never answer:
// each stall lets one more call go, so they hold no more threads than a person scrolls past.
TEST_F(DriveCallsTest, ADriveNotYetKnownOverlapsItsShareOnceACallStallsThenOneAStall) {
  HoldingGate stalled;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&stalled});
  for (int i = 0; i < 40; ++i) calls.run(heldAt(stalled, "shown"), {}, on(drive(3)));
  const auto heldBecomes = [&](std::size_t count) {
    return stalled.waitForHolding(count) && becomes([&] { return calls.runningCount() == count; });
  };
  ASSERT_TRUE(heldBecomes(1));
  // The stalled one, and a share beside it; then one a stall.
  for (const std::size_t held : {DriveCalls::kDriveShare + 1, DriveCalls::kDriveShare + 2, DriveCalls::kDriveShare + 3}) {
    CallsClock::advance(WorkPool::kLeastStall);
    ASSERT_TRUE(heldBecomes(held)) << "calls running: " << calls.runningCount();
  }
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(calls.runningCount(), DriveCalls::kDriveShare + 3) << "none but one a stall";
}

// Once a drive not yet measured has its share of calls stalled, what waits goes in the order given:
// bytes left say nothing of which file ends first where no read was answered. (Where the calls
// move, fewer bytes left go first: WithinItsUrgencyWhatWillEndSoonestGoesFirst. A drive measured
// since, whose share stalled: AMeasuredDriveWhoseShareStalledTakesWhatWaitsInTheOrderGiven.)
TEST_F(DriveCallsTest, ADriveWhoseShareStalledUnansweredTakesWhatWaitsInTheOrderGiven) {
  HoldingGate gate;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&gate});
  const std::size_t stalledCount = DriveCalls::kDriveShare + 1;
  for (std::size_t i = 0; i < stalledCount; ++i) calls.run(heldAt(gate, "stalled"), {}, on(drive(9)));
  ASSERT_TRUE(gate.waitForHolding(1));
  CallsClock::advance(WorkPool::kLeastStall);
  ASSERT_TRUE(gate.waitForHolding(stalledCount));
  ASSERT_TRUE(becomes([&] { return calls.runningCount() == stalledCount; }));
  calls.run(openedThenHeldAt(gate, "large", 5000), {}, on(drive(9), Urgency::Shown, 1));
  calls.run(openedThenHeldAt(gate, "small", 100), {}, on(drive(9), Urgency::Shown, 2));
  CallsClock::advance(WorkPool::kLeastStall);
  ASSERT_TRUE(gate.waitForHolding(stalledCount + 1));
  EXPECT_EQ(gate.arrived().back(), "large");
}

// A person's stuck calls on twenty drives, beside a drive whose stalled files fill the ceiling:
// each holds its own drive's room for a person, so a tap on a sound drive's photo, a tap on a
// local photo and the camera picture's read (the app's own, judged) all run at once; and a hundred
// stuck taps on one drive hold no more threads than that drive's room.
TEST_F(DriveCallsTest, StuckTapsOnManyDrivesLeaveATapOnAnotherDriveItsThread) {
  lz::test::PictureFolder local;
  local.makeFolder();
  HoldingGate stalled;
  HoldingGate stuck;
  HoldingGate answering;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&stalled, &stuck, &answering});
  const std::size_t held = fillTheCeiling(calls, stalled, drive(1), kPastTheCeiling);
  ASSERT_GT(held, 0u);
  constexpr unsigned kStuckDrives = 20;
  for (unsigned i = 0; i < kStuckDrives; ++i) calls.run(heldAt(stuck, "tap"), {}, on(drive(2 + i), Urgency::Asked));
  constexpr std::size_t kTapsOnOneDrive = 100;
  for (std::size_t i = 0; i < kTapsOnOneDrive; ++i) calls.run(heldAt(stuck, "tap"), {}, on(drive(40), Urgency::Asked));
  CallsClock::advance(WorkPool::kMostStall);  // every tap held past its stall

  const struct {
    const char* what;
    DriveCalls::Options options;
  } cases[] = {
      {"a tap on a sound drive's photo", on(drive(50), Urgency::Asked)},
      {"a tap on a local photo", on(Drive::ofPath(local.path().string()), Urgency::Asked)},
      {"the camera picture's read", DriveCalls::Options{drive(51), Urgency::Later, 0, true}},
  };
  for (const auto& c : cases) calls.run(heldAt(answering, c.what), {}, c.options);
  EXPECT_TRUE(answering.waitForHolding(std::size(cases)));
  EXPECT_TRUE(stuck.waitForHolding(kStuckDrives + DriveCalls::kAskedReserve)) << "each drive's stuck taps hold its room";
  EXPECT_EQ(stuck.arrived().size(), kStuckDrives + DriveCalls::kAskedReserve);
  EXPECT_EQ(calls.waitingCount(), kPastTheCeiling - held + kTapsOnOneDrive - DriveCalls::kAskedReserve);
  EXPECT_EQ(calls.threadCount(), held + kStuckDrives + DriveCalls::kAskedReserve + std::size(cases) + 1)
      << "and the watcher";
  stalled.release();
  stuck.release();
  answering.release();
  EXPECT_TRUE(untilIdle(calls));
}

// The app's own writes have room of their own: with the ceiling's general part held by a stuck
// drive, the taps on it holding its room for a person, and the data folder's drive busy with what
// shows, a durable write still runs at once.
TEST_F(DriveCallsTest, TheAppsOwnWritesHaveRoomOfTheirOwn) {
  HoldingGate stuck;
  HoldingGate busy;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&stuck, &busy});
  const std::size_t held = fillTheCeiling(calls, stuck, drive(1), kPastTheCeiling);
  ASSERT_GT(held, 0u);
  for (std::size_t i = 0; i < DriveCalls::kAskedReserve + 5; ++i) calls.run(heldAt(stuck, "tap"), {}, on(drive(1), Urgency::Asked));
  ASSERT_TRUE(stuck.waitForHolding(held + DriveCalls::kAskedReserve));
  for (int i = 0; i < 3; ++i) calls.run(heldAt(busy, "cache read"), {}, on(Drive::appData(), Urgency::Shown));
  std::atomic<bool> written{false};
  calls.run(
      [&](DriveCalls::Call&) -> RunLoop::Task {
        written = true;
        return nullptr;
      },
      {}, {Drive::appData(), Urgency::Later, 0, false, true});
  EXPECT_TRUE(becomes([&] { return written.load(); }));
  stuck.release();
  busy.release();
  EXPECT_TRUE(untilIdle(calls));
}

// While a person's call of a drive moves, the drive is its own: other calls of it wait; one that
// stalls holds nothing back.
TEST_F(DriveCallsTest, APersonsCallHasItsDriveToItselfWhileItMoves) {
  HoldingGate gate;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&gate});
  calls.run(heldAt(gate, "asked"), {}, on(drive(1), Urgency::Asked));
  ASSERT_TRUE(gate.waitForHolding(1));
  calls.run(heldAt(gate, "shown"), {}, on(drive(1)));
  calls.run(heldAt(gate, "elsewhere"), {}, on(drive(2)));
  ASSERT_TRUE(gate.waitForHolding(2));
  EXPECT_EQ(gate.arrived().back(), "elsewhere");
  EXPECT_EQ(calls.waitingCount(), 1u);
  CallsClock::advance(WorkPool::kMostStall);
  EXPECT_TRUE(gate.waitForHolding(3)) << "a person's call that stalls holds nothing back";
  gate.release();
  EXPECT_TRUE(untilIdle(calls));
}

// --- Stalls judged on the drive's rate ------------------------------------------------------

// A drive measured by the reads it answered, of a second's bytes and of half a second's:
// `bytesPerSecond` on the calls' clock, after `wait`.
void measure(DriveCalls& calls, const Drive& where, std::uint64_t bytesPerSecond,
             std::chrono::milliseconds wait = {},
             const std::function<void(WorkPool::Clock::duration)>& advance = CallsClock::advance) {
  for (int turn = 0; turn < 3; ++turn) {
    bool done = false;
    const std::uint64_t bytes = turn % 2 == 0 ? bytesPerSecond : bytesPerSecond / 2;
    calls.run(
        [&](DriveCalls::Call& call) -> RunLoop::Task {
          advance(wait + std::chrono::duration_cast<WorkPool::Clock::duration>(
                             std::chrono::duration<double>(double(bytes) / double(bytesPerSecond))));
          call.progressed(bytes, bytes);
          return [&] { done = true; };
        },
        {}, on(where));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 30));
  }
}

// A drive measured fast whose share of calls stalled (files that never answer, past a sound one
// that measured it): a call that has begun, with bytes left, goes before calls given after it
// that have not begun, which may never answer either. The last free turn of its share is the
// sound file's, not theirs.
TEST_F(DriveCallsTest, AMeasuredDriveWhoseShareStalledTakesWhatWaitsInTheOrderGiven) {
  HoldingGate gate;
  HoldingGate moving;
  HoldingGate lastMoving;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&gate, &moving, &lastMoving});
  measure(calls, drive(9), 200u << 20);
  for (std::size_t i = 0; i < DriveCalls::kDriveShare; ++i) calls.run(heldAt(gate, "stalled"), {}, on(drive(9)));
  ASSERT_TRUE(gate.waitForHolding(DriveCalls::kDriveShare));
  CallsClock::advance(WorkPool::kLeastStall);
  // The share's turns taken by calls that have not stalled; the last of them ends once both wait.
  for (std::size_t i = 1; i < DriveCalls::kDriveShare; ++i) calls.run(heldAt(moving, "moving"), {}, on(drive(9)));
  calls.run(heldAt(lastMoving, "moving"), {}, on(drive(9)));
  ASSERT_TRUE(moving.waitForHolding(DriveCalls::kDriveShare - 1));
  ASSERT_TRUE(lastMoving.waitForHolding(1));
  calls.run(openedThenHeldAt(gate, "sound", 5000), {}, on(drive(9), Urgency::Shown, 1));
  calls.run(openedThenHeldAt(gate, "not begun", 100), {}, on(drive(9), Urgency::Shown, 2));
  lastMoving.release();
  ASSERT_TRUE(gate.waitForHolding(DriveCalls::kDriveShare + 1));
  EXPECT_EQ(gate.arrived().back(), "sound");
}

// A turn stops counting against its drive's share once it has made no progress for several
// times what the drive's model gives its read: soon on a fast disk, only after seconds on a share
// of 20 KB/s, whose reads are sized to take about a second; at the most a few seconds past what
// the model gives it, and never before. Such a share's turns are mostly their bytes, which reads
// side by side would only share: one moves at a time.
TEST_F(DriveCallsTest, ATurnStallsBySeveralTimesWhatItsDrivesRateGivesIt) {
  const struct {
    const char* what;
    std::uint64_t bytesPerSecond;
    std::chrono::milliseconds wait;
    std::size_t share;
    std::chrono::milliseconds stillMoving;
    std::chrono::milliseconds stalled;
  } cases[] = {
      {"a disk of 200 MB/s", 200u << 20, 0ms, DriveCalls::kDriveShare, 100ms, 300ms},
      {"a share of 20 KB/s", 20u << 10, 0ms, 1, 3000ms, 4500ms},
      // Its least read takes 4 s: stalled 4 s after that.
      {"a link of 1 KB/s, its stall at the most", 1u << 10, 0ms, 1, 7500ms, 8500ms},
      // 2 s before its turn of 80 KB, which takes 4 s more.
      {"2 s a read at 20 KB/s", 20u << 10, 2000ms, 1, 9500ms, 10500ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HoldingGate gate;
    DriveCalls calls;
    const OnCallsClock clock(calls);
    const ReleasedOnLeaving releasedAtEnd({&gate});
    measure(calls, drive(1), c.bytesPerSecond, c.wait);
    std::atomic<std::size_t> asked{0};
    for (std::size_t i = 0; i <= c.share; ++i) {
      calls.run(
          [&](DriveCalls::Call& call) -> RunLoop::Task {
            asked = call.turnBytes();
            gate.hold();
            return nullptr;
          },
          {}, on(drive(1)));
    }
    ASSERT_TRUE(gate.waitForHolding(c.share));
    if (c.bytesPerSecond < (1u << 20)) {
      const std::uint64_t twiceTheWait = c.bytesPerSecond * 2 * static_cast<std::uint64_t>(c.wait.count()) / 1000;
      EXPECT_LE(asked.load(), std::max<std::uint64_t>(twiceTheWait, 20u << 10)) << "a read of about a second, or twice the wait";
    }
    CallsClock::advance(c.stillMoving);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(gate.arrived().size(), c.share) << "still moving: the next waits for the share";
    CallsClock::advance(c.stalled - c.stillMoving);
    EXPECT_TRUE(gate.waitForHolding(c.share + 1)) << "stalled: the next goes beside";
    gate.release();
    EXPECT_TRUE(untilIdle(calls));
  }
}

// On a link slow to answer a turn holds it for its bytes' time only, and nothing but the pool's own
// watcher marks that moment: the next turn begins then, its wait passing while the last of those
// bytes come, not once the turn before has stalled. On the real clock (made to jump for the
// measuring): a share of 20 KB/s answering after 0.3 s, a turn with 2 KB left (0.1 s of bytes)
// held in its read, which stalls only after four times its turn's time (4.4 s).
TEST_F(DriveCallsTest, OnALinkSlowToAnswerTheNextTurnBeginsOnceTheTurnBeforeHadItsBytesTime) {
  using Clock = WorkPool::Clock;
  constexpr std::uint64_t kBytesPerSecond = 20u << 10;
  constexpr auto kWait = 300ms;
  std::atomic<Clock::rep> jumped{0};
  HoldingGate gate;
  DriveCalls calls;
  const ReleasedOnLeaving releasedAtEnd({&gate});
  const auto now = [&jumped] { return Clock::now() + Clock::duration(jumped.load()); };
  calls.useClock(now);
  measure(calls, drive(13), kBytesPerSecond, kWait, [&](Clock::duration by) {
    jumped += by.count();
    calls.lookAgain();
  });
  struct Began {
    std::atomic<Clock::rep> at{0};
    std::atomic<std::size_t> turnBytes{0};
  } first, next;
  const auto heldFrom = [&](Began& began, std::uint64_t expected) {
    return [&, expected](DriveCalls::Call& call) -> RunLoop::Task {
      began.at = now().time_since_epoch().count();
      began.turnBytes = call.turnBytes();
      if (expected > 0) call.expect(expected);
      gate.hold();
      return nullptr;
    };
  };
  calls.run(heldFrom(first, 2048), {}, on(drive(13)));
  ASSERT_TRUE(gate.waitForHolding(1));
  calls.run(heldFrom(next, 0), {}, on(drive(13)));
  ASSERT_TRUE(gate.waitForHolding(2));
  const std::chrono::duration<double> turn(kWait + std::chrono::duration<double>(double(first.turnBytes) / kBytesPerSecond));
  const std::chrono::duration<double> after(Clock::duration(next.at - first.at));
  EXPECT_LT(after, WorkPool::kStallFactor * turn / 2) << "begun as the first one stalled, not as its bytes' time was over";
  gate.release();
  EXPECT_TRUE(untilIdle(calls));
  calls.useClock(nullptr);
}

// A turn written off as stalled stays so until it moves, whatever the drive's model learns
// meanwhile. A grid on a drive not yet measured: its first read stalls at once, the others begin
// beside it and stall too; the first answers after 1.2 s and the model, seeing a slow link, would
// give each of their reads 4.8 s. Counted as moving again, they would hold its next read back
// until they answered.
TEST_F(DriveCallsTest, ATurnStalledStaysSoWhenItsDriveTurnsOutSlow) {
  HoldingGate first;
  HoldingGate others;
  HoldingGate next;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&first, &others, &next});
  calls.run(
      [&, answered = false](DriveCalls::Call& call) mutable -> std::optional<RunLoop::Task> {
        if (std::exchange(answered, true)) {
          next.hold();
          return RunLoop::Task();
        }
        first.hold();
        call.progressed(kit::DriveModel::kLeastRead, kit::DriveModel::kLeastRead);
        return std::nullopt;
      },
      {}, on(drive(12)));
  ASSERT_TRUE(first.waitForHolding(1));
  for (std::size_t i = 0; i < DriveCalls::kDriveShare; ++i) calls.run(heldAt(others, "other"), {}, on(drive(12)));
  calls.run([](DriveCalls::Call&) -> RunLoop::Task { return nullptr; }, {}, on(drive(12), Urgency::Later));
  CallsClock::advance(WorkPool::kLeastStall);
  ASSERT_TRUE(others.waitForHolding(DriveCalls::kDriveShare));
  // Every turn stalled: the call left waiting takes its turn, and is gone.
  CallsClock::advance(WorkPool::kLeastStall + 1ms);
  ASSERT_TRUE(becomes([&] { return calls.waitingCount() == 0 && calls.runningCount() == DriveCalls::kDriveShare + 1; }));
  CallsClock::advance(1200ms - 2 * WorkPool::kLeastStall - 1ms);
  first.release();
  EXPECT_TRUE(next.waitForHolding(1)) << "its next read begins at once";
}

// A person's read goes through the page cache as the plain way does, and asks at least what that
// way asks, whatever its drive's turns: on a share of 20 KB/s, a read of the kernel's read-ahead
// where the drive's own turns take a second of its bytes.
TEST_F(DriveCallsTest, APersonsTurnAsksAtLeastThePlainWaysRead) {
  DriveCalls calls;
  const OnCallsClock clock(calls);
  measure(calls, drive(4), 20u << 10);
  ASSERT_EQ(nextTurnBytes(calls, drive(4)), 20u << 10);
  EXPECT_EQ(nextTurnBytes(calls, drive(4), Urgency::Asked), kit::DriveModel::kPlainRead);
}

// A drive's model learns from reads answered whole: a read cut short (a file that drips, a byte
// at a time) says little of the drive, and a fast disk stays one.
TEST_F(DriveCallsTest, OnlyReadsAnsweredWholeTeachTheDrivesModel) {
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const auto read = [&](std::chrono::milliseconds took, std::uint64_t got, std::uint64_t asked) {
    calls.run(
        [=](DriveCalls::Call& call) -> RunLoop::Task {
          CallsClock::advance(took);
          call.progressed(got, asked);
          return nullptr;
        },
        {}, on(drive(5)));
    ASSERT_TRUE(untilIdle(calls));
  };
  read(5000ms, 10, 64 << 10);
  read(1ms, 64 << 10, 64 << 10);
  EXPECT_GE(nextTurnBytes(calls, drive(5)), kit::DriveModel::kMostRead / 2);
}

// What a drive was measured to be is forgotten once it has not been read for a while (another
// drive may stand under its number by now): its next read is the small one of a drive not known.
TEST_F(DriveCallsTest, ADriveNotReadForAWhileIsNotKnown) {
  DriveCalls calls;
  const OnCallsClock clock(calls);
  measure(calls, drive(6), 200u << 20);
  EXPECT_GE(nextTurnBytes(calls, drive(6)), kit::DriveModel::kMostRead / 2);
  CallsClock::advance(kit::DriveModel::kSpan + 1s);
  EXPECT_EQ(nextTurnBytes(calls, drive(6)), kit::DriveModel::kLeastRead);
}

// --- Letting go ------------------------------------------------------------------------------

// Whoever asked lets go at once: a waiting call is gone without running, a running one is asked
// to stop, and neither answers.
TEST_F(DriveCallsTest, ACallLetGoIsDroppedWaitingAndStoppedRunning) {
  // What the calls touch lives longer than the pool, which waits for them as it goes.
  std::atomic<bool> sawStop{false};
  std::atomic<bool> waitingRan{false};
  bool answered = false;
  kit::WorkOwner running;
  kit::WorkOwner waiting;
  HoldingGate held;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&held});
  calls.run(
      [&](DriveCalls::Call& call) -> RunLoop::Task {
        held.hold("running");
        sawStop = call.stop().stop_requested();
        return [&] { answered = true; };
      },
      running.token(), on(drive(1), Urgency::Asked));
  ASSERT_TRUE(held.waitForHolding(1));
  // The person's call moves (the calls' clock stands still): the drive's other calls wait.
  calls.run(
      [&](DriveCalls::Call&) -> RunLoop::Task {
        waitingRan = true;
        return [&] { answered = true; };
      },
      waiting.token(), on(drive(1)));
  ASSERT_EQ(calls.waitingCount(), 1u);
  waiting.dropAll();
  EXPECT_EQ(calls.waitingCount(), 0u) << "a waiting call goes as its giver lets go";
  running.dropAll();
  held.release();
  ASSERT_TRUE(untilIdle(calls));
  EXPECT_TRUE(sawStop);
  EXPECT_FALSE(waitingRan);
  EXPECT_FALSE(answered);
}

// What a call holds between its turns (a file open on a drive) goes on a thread of the pool when
// it is let go, never on the thread that lets go, and no new turn begins.
TEST_F(DriveCallsTest, ACallLetGoBetweenItsTurnsIsClearedOnAThreadOfThePool) {
  struct Open {
    explicit Open(std::atomic<std::thread::id>* closedOn) : closedOn(closedOn) {}
    ~Open() { *closedOn = std::this_thread::get_id(); }
    std::atomic<std::thread::id>* closedOn;
  };
  std::atomic<std::thread::id> closedOn;
  std::atomic<int> turns{0};
  kit::WorkOwner owner;
  HoldingGate firstTurn;
  HoldingGate other;
  DriveCalls calls;
  const OnCallsClock clock(calls);  // nothing stalls: a drive not yet known moves one turn
  const ReleasedOnLeaving releasedAtEnd({&firstTurn, &other});
  calls.run(
      [&, open = std::make_shared<Open>(&closedOn)](DriveCalls::Call&) -> std::optional<RunLoop::Task> {
        ++turns;
        firstTurn.hold();
        return std::nullopt;
      },
      owner.token(), on(drive(1), Urgency::Shown, 1));
  ASSERT_TRUE(firstTurn.waitForHolding(1));
  // One before it in line takes the next turn, so it waits between its turns.
  calls.run(heldAt(other, "other"), {}, on(drive(1), Urgency::Shown, 0));
  firstTurn.release();
  ASSERT_TRUE(other.waitForHolding(1));
  ASSERT_EQ(calls.waitingCount(), 1u);
  const auto mainThread = std::this_thread::get_id();
  owner.dropAll();
  ASSERT_TRUE(becomes([&] { return closedOn.load() != std::thread::id(); }));
  EXPECT_NE(closedOn.load(), mainThread);
  other.release();
  EXPECT_TRUE(untilIdle(calls));
  EXPECT_EQ(turns.load(), 1);
}

// A joined call let go while its turn runs ends there, unless it is wanted again before; once no
// thread of the pool is in it any more, whoever joined it hears so.
TEST_F(DriveCallsTest, AJoinedCallLetGoInItsTurnGoesOnWhenWantedAgainBeforeItEnds) {
  for (const bool wantedAgain : {true, false}) {
    SCOPED_TRACE(wantedAgain ? "wanted again" : "let go");
    HoldingGate gate;
    DriveCalls calls;
    const ReleasedOnLeaving releasedAtEnd({&gate});
    std::atomic<int> turns{0};
    bool answered = false;
    bool gone = false;
    const auto handle = calls.run(
        [&](DriveCalls::Call&) -> std::optional<RunLoop::Task> {
          if (++turns == 1) {
            gate.hold();
            return std::nullopt;
          }
          return [&] { answered = true; };
        },
        {}, on(drive(1)), {}, [&] { gone = true; });
    ASSERT_TRUE(gate.waitForHolding(1));
    EXPECT_TRUE(calls.setWanted(handle.id, false)) << "its turn is still under way";
    if (wantedAgain) {
      EXPECT_TRUE(calls.setWanted(handle.id, true));
    }
    gate.release();
    ASSERT_TRUE(untilIdle(calls));
    EXPECT_EQ(turns.load(), wantedAgain ? 2 : 1);
    EXPECT_EQ(answered, wantedAgain);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(calls.setWanted(handle.id, true)) << "done with";
  }
}

// --- The stop ----------------------------------------------------------------------------

// The stop drops what waits, asks what runs to stop, still runs a durable call given before it
// (past every bound) and waits for it; a call held where it cannot stop is left to its
// thread, which the stop says.
TEST_F(DriveCallsTest, TheStopRunsTheDurableCallsAndLeavesAHeldOne) {
  std::atomic<bool> durableRan{false};
  std::atomic<bool> waitingRan{false};
  HoldingGate held;
  auto calls = std::make_unique<DriveCalls>();
  const ReleasedOnLeaving releasedAtEnd({&held});
  // Every thread the drive may have: the ceiling's, by durable calls, and its room for a person.
  for (std::size_t i = 0; i < DriveCalls::kMostHeld; ++i) {
    calls->run(heldAt(held, "held"), {}, {Drive::appData(), Urgency::Later, 0, false, true});
  }
  for (std::size_t i = 0; i < DriveCalls::kAskedReserve; ++i) {
    calls->run(heldAt(held, "held"), {}, {Drive::appData(), Urgency::Asked, 0, false, true});
  }
  ASSERT_TRUE(held.waitForHolding(DriveCalls::kMostHeld + DriveCalls::kAskedReserve));
  calls->run(
      [&](DriveCalls::Call&) -> RunLoop::Task {
        durableRan = true;
        return nullptr;
      },
      {}, {Drive::appData(), Urgency::Later, 0, false, true});
  calls->run(
      [&](DriveCalls::Call&) -> RunLoop::Task {
        waitingRan = true;
        return nullptr;
      },
      {}, on(Drive::appData()));
  ASSERT_EQ(calls->waitingCount(), 2u);
  auto stopping = std::async(std::launch::async, [&] { return calls->stop(); });
  ASSERT_EQ(stopping.wait_for(30s), std::future_status::ready) << "the stop waited for a call that cannot stop";
  EXPECT_FALSE(stopping.get()) << "threads are left to their calls";
  EXPECT_TRUE(durableRan) << "the durable call ran, past the bound, before the stop returned";
  held.release();
  calls.reset();
  EXPECT_FALSE(waitingRan);
}

// --- Too slow ------------------------------------------------------------------------------

struct RateRun {
  bool tooSlow = false;
  bool answered = false;
  kit::folders::FileRead outcome = kit::folders::FileRead::Done;
};

// Reads `path` in turns (a read a turn), through a call that judges its rate.
WorkPool::Step readingInto(const std::string& path, std::uint64_t most, RateRun& run) {
  return [read = std::make_shared<kit::folders::BoundedRead>(path, most),
          &run](DriveCalls::Call& call) -> std::optional<RunLoop::Task> {
    if (!read->step(call)) return std::nullopt;
    return [&run, outcome = read->outcome()] {
      run.answered = true;
      run.outcome = outcome;
    };
  };
}

// A source is too slow only once it has brought nothing for over a minute: on the calls' clock
// (each read takes so long), one that is slow in all, wakes late, holds a read a while or trickles
// is read whole, one that starts well and stops, or never begins, is too slow.
TEST_F(DriveCallsTest, AFileIsTooSlowOnlyOnceItHasBroughtNothingForOverAMinute) {
  lz::test::PictureFolder scratch;
  scratch.makeFolder();
  const auto seconds = [](double count) {
    return std::chrono::duration_cast<WorkPool::Clock::duration>(std::chrono::duration<double>(count));
  };
  const struct {
    const char* what;
    std::size_t size;
    std::size_t piece;      // bytes a read gives
    double bytesPerSecond;  // the pace of the pieces on the calls' clock
    double firstWait;       // seconds before the first piece
    std::size_t holdAfter;  // bytes after which one read is held `held` seconds (0: none)
    double held;
    bool tooSlow;
  } cases[] = {
      {"100 KB/s: 41 s in all", 4u << 20, 64 * 1024, 100 * 1024, 0, 0, 0, false},
      {"50 KB/s: 82 s in all", 4u << 20, 64 * 1024, 50 * 1024, 0, 0, 0, false},
      {"a drive that wakes after 25 s, then 1 MB/s", 4u << 20, 128 * 1024, 1 << 20, 25, 0, 0, false},
      {"a read held 20 s midway at 1 MB/s", 4u << 20, 128 * 1024, 1 << 20, 0, 1u << 20, 20, false},
      {"a piece of 512 bytes every 50 s", 8192, 512, 512.0 / 50, 0, 0, 0, false},
      {"a drive asleep for two minutes", 4u << 20, 64 * 1024, 1e7, 120, 0, 0, true},
      {"fast, then nothing for two minutes", 4u << 20, 64 * 1024, 1e7, 0, 1u << 20, 120, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CallsClock::reset();
    const std::string path = (scratch.path() / "source.bin").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(c.size, 'x');
    std::size_t served = 0;
    bool heldOnce = false;
    const kit::folders::ReadCallForTesting paced(lz::test::readsInOrder([&](int fd, void* into, std::size_t most, off_t at, bool) {
      const std::size_t piece = std::min(most, c.piece);
      double wait = double(piece) / c.bytesPerSecond + (served == 0 ? c.firstWait : 0);
      if (c.holdAfter != 0 && served >= c.holdAfter && !heldOnce) {
        heldOnce = true;
        wait += c.held;
      }
      CallsClock::advance(seconds(wait));
      const ssize_t n = ::pread(fd, into, piece, at);
      if (n > 0) served += static_cast<std::size_t>(n);
      return n;
    }));
    DriveCalls calls;
    const OnCallsClock clock(calls);
    RateRun run;
    calls.run(readingInto(path, c.size, run), {}, judged(drive(1)), [&] { run.tooSlow = true; });
    ASSERT_TRUE(untilIdle(calls));
    EXPECT_EQ(run.tooSlow, c.tooSlow);
    EXPECT_EQ(run.answered, !c.tooSlow) << "the read's own answer comes only when it was not too slow";
    if (run.answered) {
      EXPECT_EQ(run.outcome, kit::folders::FileRead::Done);
    }
  }
}

// A read held in the kernel cannot judge itself: the calls answer for it once it has waited for
// its drive longer than the plain way may take, while its thread is still held.
TEST_F(DriveCallsTest, AReadThatNeverReturnsIsAnsweredTooSlowWhileItsThreadIsHeld) {
  lz::test::PictureFolder scratch;
  scratch.makeFolder();
  const std::string path = (scratch.path() / "stuck.bin").string();
  std::ofstream(path, std::ios::binary) << "bytes";
  HoldingGate gate;
  const kit::folders::ReadCallForTesting stuck(lz::test::readsInOrder([&](int fd, void* into, std::size_t most, off_t at, bool) {
    gate.hold("read");
    return ::pread(fd, into, most, at);
  }));
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&gate});
  RateRun run;
  calls.run(readingInto(path, 1024, run), {}, judged(drive(1)), [&] { run.tooSlow = true; });
  ASSERT_TRUE(gate.waitForHolding(1));
  CallsClock::advance(DriveCalls::kLongestRead - 1s);
  RunLoop::main().runFor(0.05);
  EXPECT_FALSE(run.tooSlow) << "it waits for its drive while the plain way would";
  CallsClock::advance(2s);
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return run.tooSlow; }, 30));
  EXPECT_EQ(calls.runningCount(), 1u) << "its thread is still held";
  gate.release();
  ASSERT_TRUE(untilIdle(calls));
  EXPECT_FALSE(run.answered);
}

// A person's call that has its drive to itself while it moves and stays under way, delivering a kilobyte
// at every step the test gives, until let go (its state shared with the calls, which may outlive
// the object when a test fails).
class Deliverer {
 public:
  Deliverer(DriveCalls& calls, const Drive& where) {
    calls.run(
        [state = state_](DriveCalls::Call& call) -> RunLoop::Task {
          std::unique_lock lock(state->mutex);
          state->running = true;
          state->changed.notify_all();
          for (std::size_t seen = 0;;) {
            state->changed.wait(lock, [&] { return state->step > seen || state->done; });
            if (state->done) return nullptr;
            seen = state->step;
            call.progressed(1024);
            ++state->delivered;
            state->changed.notify_all();
          }
        },
        {}, on(where, Urgency::Asked));
  }
  ~Deliverer() { stop(); }
  bool running() {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, 30s, [&] { return state_->running; });
  }
  // It delivers once more; returns once it has.
  void step() {
    std::unique_lock lock(state_->mutex);
    ++state_->step;
    state_->changed.notify_all();
    ASSERT_TRUE(state_->changed.wait_for(lock, 30s, [&] { return state_->delivered == state_->step; }));
  }
  void stop() {
    const std::lock_guard lock(state_->mutex);
    state_->done = true;
    state_->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    std::size_t step = 0;
    std::size_t delivered = 0;
    bool done = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A judged call that has not begun waits for its drive and is never too slow, however long that
// takes (here: its drive holds stalled calls and the program's ceiling is full).
TEST_F(DriveCallsTest, AJudgedCallThatHasNotBegunIsNeverTooSlow) {
  bool tooSlow = false;
  std::atomic<bool> ran{false};
  HoldingGate stalled;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&stalled});
  ASSERT_GT(fillTheCeiling(calls, stalled, drive(1), kPastTheCeiling), 0u);
  calls.run(
      [&](DriveCalls::Call&) -> RunLoop::Task {
        ran = true;
        return nullptr;
      },
      {}, judged(drive(1), Urgency::Shown), [&] { tooSlow = true; });
  for (int second = 0; second < 2 * DriveCalls::kLongestRead.count(); ++second) {
    CallsClock::advance(1s);
    RunLoop::main().runOnce();
  }
  EXPECT_FALSE(tooSlow) << "it waits for its drive";
  EXPECT_FALSE(ran);
  stalled.release();
  ASSERT_TRUE(untilIdle(calls));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(tooSlow);
}

// A judged call that has had a turn and waits for its next is not judged meanwhile, however long
// that takes: its time is that of its own turns, and the turns of its drive's other work are the
// pool's order, not its drive's slowness.
TEST_F(DriveCallsTest, ABegunCallWaitingForItsNextTurnIsNeverTooSlowForTheWait) {
  bool tooSlow = false;
  bool answered = false;
  std::atomic<int> turns{0};
  HoldingGate firstTurn;
  DriveCalls calls;
  const OnCallsClock clock(calls);
  const ReleasedOnLeaving releasedAtEnd({&firstTurn});
  calls.run(
      [&](DriveCalls::Call&) -> std::optional<RunLoop::Task> {
        if (++turns == 1) {
          firstTurn.hold();
          return std::nullopt;
        }
        return [&] { answered = true; };
      },
      {}, judged(drive(2), Urgency::Later), [&] { tooSlow = true; });
  ASSERT_TRUE(firstTurn.waitForHolding(1));
  Deliverer delivering(calls, drive(2));
  firstTurn.release();  // back in line, behind a person's call, which now has the drive
  ASSERT_TRUE(delivering.running());
  // Steps shorter than a stall: the person's call keeps moving, and keeps the drive.
  for (int step = 0; step < 3 * 5 * DriveCalls::kLongestRead.count(); ++step) {
    CallsClock::advance(200ms);
    delivering.step();
    RunLoop::main().runOnce();
  }
  RunLoop::main().runFor(0.02);
  EXPECT_FALSE(tooSlow);
  EXPECT_EQ(turns.load(), 1) << "it waited for its next turn";
  delivering.stop();
  ASSERT_TRUE(untilIdle(calls));
  EXPECT_TRUE(answered);
}

// On the real clock too: a source steady at about 11 KB/s, its reads far smaller than asked (which
// tell its drive's model nothing), is read whole.
TEST_F(DriveCallsTest, ASteadySourceIsReadWholeOnTheRealClock) {
  lz::test::PictureFolder scratch;
  scratch.makeFolder();
  constexpr std::size_t kPiece = 1024;
  constexpr double kPieceSeconds = 0.09;
  constexpr std::size_t pieces = 25;
  const std::string bytes(pieces * kPiece, 'x');
  const std::string path = (scratch.path() / "steady.bin").string();
  std::ofstream(path, std::ios::binary) << bytes;
  const kit::folders::ReadCallForTesting paced(lz::test::readsInOrder([&](int fd, void* into, std::size_t most, off_t at, bool) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kPieceSeconds));
    return ::pread(fd, into, std::min(most, kPiece), at);
  }));
  DriveCalls calls;
  RateRun run;
  calls.run(readingInto(path, bytes.size(), run), {}, judged(drive(1), Urgency::Shown), [&] { run.tooSlow = true; });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls.isIdle(); }, 120));
  EXPECT_FALSE(run.tooSlow);
  EXPECT_EQ(run.outcome, kit::folders::FileRead::Done);
}

}  // namespace
