// Calls that may wait on a drive run on threads made for waiting: each waits only for its own
// reasons (its drive's share, which a stalled call stops counting against; a bound on held
// threads with a person's calls first), whoever asked can let go at once, and a file's read is
// too slow only by its own rate.
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkOwner.h"
#include "support/HoldingGate.h"
#include "support/PictureFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using kit::DriveCalls;
using kit::RunLoop;
using lz::test::HoldingGate;
using lz::test::ReleasedOnLeaving;
using Urgency = DriveCalls::Urgency;
using namespace std::chrono_literals;

DriveCalls::Options on(const std::string& drive, Urgency urgency = Urgency::Shown) {
  DriveCalls::Options options;
  options.drive = drive;
  options.urgency = urgency;
  return options;
}

// A call that waits at the gate under its name.
DriveCalls::Work heldAt(HoldingGate& gate, std::string who) {
  return [&gate, who](DriveCalls::Call&) -> RunLoop::Task {
    gate.hold(who);
    return nullptr;
  };
}

class DriveCallsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    DriveCalls::resetClockForTesting();
    RunLoop::main().reset();
  }
  static bool untilIdle(const DriveCalls& calls) {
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
      {}, on("disk"));
  ASSERT_TRUE(untilIdle(calls));
  EXPECT_NE(ranOn, loop);
  EXPECT_TRUE(answered);
}

// A drive runs its share at once while its calls move; one that has made no progress for a
// while no longer counts, so the next call of its drive goes beside it. Another drive's calls
// never wait for this one's. The pool's own watch of the clock sees the stall (here on the real
// clock, the watch asleep since an earlier call).
TEST_F(DriveCallsTest, ACallThatMakesNoProgressStopsCountingAgainstItsDrivesShare) {
  HoldingGate gate;
  DriveCalls calls;
  const ReleasedOnLeaving releasedAtEnd({&gate});
  calls.run([](DriveCalls::Call&) -> RunLoop::Task { return nullptr; }, {}, on("earlier"));
  ASSERT_TRUE(untilIdle(calls));
  for (std::size_t i = 0; i < DriveCalls::kDriveShare + 1; ++i) {
    calls.run(heldAt(gate, "share " + std::to_string(i)), {}, on("stalling"));
  }
  calls.run(heldAt(gate, "elsewhere"), {}, on("sound"));
  ASSERT_TRUE(gate.waitForHolding(DriveCalls::kDriveShare + 1));
  const auto first = gate.arrived();
  EXPECT_NE(std::find(first.begin(), first.end(), "elsewhere"), first.end());
  EXPECT_LE(first.size(), DriveCalls::kDriveShare + 1) << "the drive's last call waits for its share";

  EXPECT_TRUE(gate.waitForHolding(DriveCalls::kDriveShare + 2)) << "the stalled calls no longer hold it back";
  gate.release();
  EXPECT_TRUE(untilIdle(calls));
}

// Held threads are bounded: past kMostHeld, what shows waits its turn (never refused), while a
// person's call still has threads of its own; once threads return, the waiting calls run.
TEST_F(DriveCallsTest, HeldThreadsAreBoundedAndAPersonsCallHasThreadsBeyondThem) {
  HoldingGate held;
  HoldingGate asked;
  DriveCalls calls;
  const ReleasedOnLeaving releasedAtEnd({&held, &asked});
  for (std::size_t i = 0; i < DriveCalls::kMostHeld; ++i) {
    calls.run(heldAt(held, "held"), {}, on("drive " + std::to_string(i)));
  }
  ASSERT_TRUE(held.waitForHolding(DriveCalls::kMostHeld));
  calls.run(heldAt(held, "shown past the bound"), {}, on("another drive"));
  calls.run(heldAt(asked, "asked"), {}, on("another drive", Urgency::Asked));
  EXPECT_TRUE(asked.waitForHolding(1)) << "a person's call runs beyond the bound";
  EXPECT_EQ(calls.runningCount(), DriveCalls::kMostHeld + 1);
  EXPECT_EQ(calls.waitingCount(), 1u);
  EXPECT_LE(calls.threadCount(), DriveCalls::kMostHeld + DriveCalls::kAskedReserve + 1);
  held.release();
  asked.release();
  EXPECT_TRUE(untilIdle(calls));
  EXPECT_EQ(held.arrived().size(), DriveCalls::kMostHeld + 1) << "the waiting call ran in its turn";
}

bool becomes(const std::function<bool()>& condition) {
  for (int i = 0; i < 30000 && !condition(); ++i) std::this_thread::sleep_for(1ms);
  return condition();
}

// Calls waiting for a thread go a person's first, then what shows, then the rest, each
// urgency in the order given; a call moved to another urgency goes at the end of its line.
// Threads are given back one at a time, so each call's turn is seen apart.
TEST_F(DriveCallsTest, WaitingCallsGoAPersonsFirstThenWhatShowsThenTheRest) {
  constexpr std::size_t kBound = DriveCalls::kMostHeld + DriveCalls::kAskedReserve;
  std::vector<std::unique_ptr<HoldingGate>> held;
  for (std::size_t i = 0; i < kBound; ++i) held.push_back(std::make_unique<HoldingGate>());
  HoldingGate order;
  DriveCalls calls;
  std::vector<HoldingGate*> all{&order};
  for (auto& gate : held) all.push_back(gate.get());
  const ReleasedOnLeaving releasedAtEnd(all);
  for (std::size_t i = 0; i < kBound; ++i) {
    calls.run(heldAt(*held[i], "held"), {}, on("drive " + std::to_string(i), Urgency::Asked));
  }
  ASSERT_TRUE(becomes([&] { return calls.runningCount() == kBound; }));
  // Each on a drive of its own, so that only the threads hold them back.
  calls.run(heldAt(order, "later"), {}, on("a", Urgency::Later));
  calls.run(heldAt(order, "shown 1"), {}, on("b", Urgency::Shown));
  const auto moved = calls.run(heldAt(order, "shown, then later"), {}, on("c", Urgency::Shown));
  calls.run(heldAt(order, "asked 1"), {}, on("d", Urgency::Asked));
  calls.run(heldAt(order, "shown 2"), {}, on("e", Urgency::Shown));
  calls.run(heldAt(order, "asked 2"), {}, on("f", Urgency::Asked));
  calls.setUrgency(moved.id, Urgency::Later);
  ASSERT_EQ(calls.waitingCount(), 6u);
  std::vector<std::size_t> startedAtRelease;
  for (std::size_t released = 0; released < kBound && calls.waitingCount() != 0; ++released) {
    const std::size_t before = order.arrived().size();
    held[released]->release();
    // Either a waiting call took the thread given back, or none might.
    ASSERT_TRUE(becomes([&] {
      return order.arrived().size() == before + 1 || calls.runningCount() == kBound - (released + 1) + before;
    }));
    if (order.arrived().size() == before + 1) startedAtRelease.push_back(released + 1);
  }
  EXPECT_EQ(order.arrived(),
            (std::vector<std::string>{"asked 1", "asked 2", "shown 1", "shown 2", "later", "shown, then later"}));
  // A person's calls take the first threads back; the others wait until fewer than kMostHeld run.
  const std::size_t firstBelowTheBound = kBound - DriveCalls::kMostHeld + 1;
  EXPECT_EQ(startedAtRelease, (std::vector<std::size_t>{1, 2, firstBelowTheBound + 2, firstBelowTheBound + 3,
                                                        firstBelowTheBound + 4, firstBelowTheBound + 5}));
  order.release();
}

// While a person's call of a drive moves, the drive is its own: other calls of it wait.
TEST_F(DriveCallsTest, APersonsCallHasItsDriveToItselfWhileItMoves) {
  HoldingGate gate;
  DriveCalls calls;
  const ReleasedOnLeaving releasedAtEnd({&gate});
  calls.run(heldAt(gate, "asked"), {}, on("phone", Urgency::Asked));
  ASSERT_TRUE(gate.waitForHolding(1));
  calls.run(heldAt(gate, "shown"), {}, on("phone"));
  calls.run(heldAt(gate, "elsewhere"), {}, on("disk"));
  ASSERT_TRUE(gate.waitForHolding(2));
  EXPECT_EQ(gate.arrived().back(), "elsewhere");
  EXPECT_EQ(calls.waitingCount(), 1u);
  DriveCalls::advanceClockForTesting(DriveCalls::kNoProgressAfter + 1ms);
  EXPECT_TRUE(gate.waitForHolding(3)) << "a person's call that stalls holds nothing back";
  gate.release();
  EXPECT_TRUE(untilIdle(calls));
}

// Whoever asked lets go at once: a waiting call is gone without running, a running one is asked
// to stop, and neither answers.
TEST_F(DriveCallsTest, ACallLetGoIsDroppedWaitingAndStoppedRunning) {
  HoldingGate held;
  DriveCalls calls;
  const ReleasedOnLeaving releasedAtEnd({&held});
  std::atomic<bool> sawStop{false};
  std::atomic<bool> waitingRan{false};
  bool answered = false;
  kit::WorkOwner running;
  kit::WorkOwner waiting;
  calls.run(
      [&](DriveCalls::Call& call) -> RunLoop::Task {
        held.hold("running");
        sawStop = call.stop().stop_requested();
        return [&] { answered = true; };
      },
      running.token(), on("disk", Urgency::Asked));
  ASSERT_TRUE(held.waitForHolding(1));
  for (std::size_t i = 0; i < DriveCalls::kMostHeld + DriveCalls::kAskedReserve; ++i) {
    calls.run(heldAt(held, "filler"), {}, on("drive " + std::to_string(i), Urgency::Asked));
  }
  calls.run(
      [&](DriveCalls::Call&) -> RunLoop::Task {
        waitingRan = true;
        return [&] { answered = true; };
      },
      waiting.token(), on("elsewhere"));
  ASSERT_TRUE(held.waitForHolding(DriveCalls::kMostHeld + DriveCalls::kAskedReserve));
  ASSERT_EQ(calls.waitingCount(), 2u);
  waiting.dropAll();
  EXPECT_EQ(calls.waitingCount(), 1u) << "a waiting call goes as its giver lets go";
  running.dropAll();
  held.release();
  ASSERT_TRUE(untilIdle(calls));
  EXPECT_TRUE(sawStop);
  EXPECT_FALSE(waitingRan);
  EXPECT_FALSE(answered);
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
        {}, on("disk"));
  }
  ASSERT_TRUE(untilIdle(calls));
  EXPECT_LE(mostThreads.load(), DriveCalls::kDriveShare + 1) << "the share's threads and the watcher";
}

// The stop drops what waits, asks what runs to stop, still runs a durable call given before it
// and waits for it; a call held where it cannot stop is left to its thread, which the stop
// says.
TEST_F(DriveCallsTest, TheStopRunsTheDurableCallsAndLeavesAHeldOne) {
  HoldingGate held;
  auto calls = std::make_unique<DriveCalls>();
  const ReleasedOnLeaving releasedAtEnd({&held});
  std::atomic<bool> durableRan{false};
  std::atomic<bool> waitingRan{false};
  calls->run(heldAt(held, "held"), {}, on("stalled"));
  ASSERT_TRUE(held.waitForHolding(1));
  for (std::size_t i = 1; i < DriveCalls::kMostHeld; ++i) {
    calls->run(heldAt(held, "filler"), {}, on("drive " + std::to_string(i)));
  }
  ASSERT_TRUE(held.waitForHolding(DriveCalls::kMostHeld));
  auto durable = on("cache");
  durable.durable = true;
  calls->run(
      [&](DriveCalls::Call&) -> RunLoop::Task {
        durableRan = true;
        return nullptr;
      },
      {}, durable);
  calls->run(
      [&](DriveCalls::Call&) -> RunLoop::Task {
        waitingRan = true;
        return nullptr;
      },
      {}, on("cache"));
  ASSERT_EQ(calls->waitingCount(), 2u);
  auto stopping = std::async(std::launch::async, [&] { return calls->stop(); });
  ASSERT_EQ(stopping.wait_for(30s), std::future_status::ready) << "the stop waited for a call that cannot stop";
  EXPECT_FALSE(stopping.get()) << "threads are left to their calls";
  EXPECT_TRUE(durableRan) << "the durable call ran, past the bound, before the stop returned";
  held.release();
  calls.reset();
  EXPECT_FALSE(waitingRan);
}

// --- A file's own rate -------------------------------------------------------------------

struct RateRun {
  bool tooSlow = false;
  bool answered = false;
  kit::folders::FileRead outcome = kit::folders::FileRead::Done;
};

// Reads `path` through a call that judges its rate, each read() of it given by `read`.
DriveCalls::Work readingInto(const std::string& path, std::uint64_t most, RateRun& run) {
  return [path, most, &run](DriveCalls::Call& call) -> RunLoop::Task {
    kit::folders::FileRead outcome = kit::folders::FileRead::Done;
    const auto bytes = kit::folders::readBoundedFile(path, most, outcome, call);
    return [&run, outcome] {
      run.answered = true;
      run.outcome = outcome;
    };
  };
}

DriveCalls::Options judged(const std::string& drive) {
  DriveCalls::Options options = on(drive, Urgency::Asked);
  options.judgeRate = true;
  return options;
}

// A source is judged by its own rate over the window, not by a deadline for the whole file nor
// by how long one read waits: on the calls' clock (each read takes so long), a steady source
// above the low mark is read however long it takes, in pieces of any size; one that trickles
// under it, or starts well and stops, is too slow.
TEST_F(DriveCallsTest, AFileIsTooSlowOnlyByItsOwnRateOverTheWindow) {
  lz::test::PictureFolder scratch;
  scratch.makeFolder();
  const std::string path = (scratch.path() / "large.bin").string();
  constexpr std::size_t kSize = 4u << 20;
  std::ofstream(path, std::ios::binary) << std::string(kSize, 'x');
  const double lowMark = static_cast<double>(DriveCalls::kLowSpeedBytesPerSecond);
  const struct {
    const char* what;
    std::size_t piece;       // bytes a read gives
    double bytesPerSecond;   // the pace of the pieces on the calls' clock
    std::size_t stopsAfter;  // bytes after which nothing comes for a long while (0: never)
    bool tooSlow;
  } cases[] = {
      {"10 KB/s in pieces of 1 KB: 400 s in all", 1024, 10 * 1024, 0, false},
      {"twice the low mark, a piece of 16 KB each 8 s", 16 * 1024, 2 * lowMark, 0, false},
      {"176 B/s in pieces of 512 bytes", 512, 176, 0, true},
      {"fast, then nothing for twice the window", 64 * 1024, 1e7, 1u << 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DriveCalls::resetClockForTesting();
    std::size_t served = 0;
    const kit::folders::ReadCallForTesting paced([&](int fd, void* into, std::size_t most) {
      const std::size_t piece = std::min(most, c.piece);
      const bool stops = c.stopsAfter != 0 && served >= c.stopsAfter;
      DriveCalls::advanceClockForTesting(stops ? 2 * DriveCalls::kLowSpeedWindow
                                               : std::chrono::duration_cast<DriveCalls::Clock::duration>(
                                                     std::chrono::duration<double>(double(piece) / c.bytesPerSecond)));
      const ssize_t n = ::read(fd, into, piece);
      if (n > 0) served += static_cast<std::size_t>(n);
      return n;
    });
    DriveCalls calls;
    RateRun run;
    calls.run(readingInto(path, kSize, run), {}, judged("share"), [&] { run.tooSlow = true; });
    ASSERT_TRUE(untilIdle(calls));
    EXPECT_EQ(run.tooSlow, c.tooSlow);
    EXPECT_EQ(run.answered, !c.tooSlow) << "the read's own answer comes only when it was not too slow";
    if (run.answered) {
      EXPECT_EQ(run.outcome, kit::folders::FileRead::Done);
    }
  }
}

// A read held in the kernel cannot judge itself: the calls answer for it once the window has
// passed without its bytes, while its thread is still held.
TEST_F(DriveCallsTest, AReadThatNeverReturnsIsAnsweredTooSlowWhileItsThreadIsHeld) {
  lz::test::PictureFolder scratch;
  scratch.makeFolder();
  const std::string path = (scratch.path() / "stuck.bin").string();
  std::ofstream(path, std::ios::binary) << "bytes";
  HoldingGate gate;
  const kit::folders::ReadCallForTesting stuck([&](int fd, void* into, std::size_t most) {
    gate.hold("read");
    return ::read(fd, into, most);
  });
  DriveCalls calls;
  const ReleasedOnLeaving releasedAtEnd({&gate});
  RateRun run;
  calls.run(readingInto(path, 1024, run), {}, judged("stalled"), [&] { run.tooSlow = true; });
  ASSERT_TRUE(gate.waitForHolding(1));
  DriveCalls::advanceClockForTesting(DriveCalls::kLowSpeedWindow - 1s);
  RunLoop::main().runFor(0.05);
  EXPECT_FALSE(run.tooSlow) << "not before the window has passed";
  DriveCalls::advanceClockForTesting(2s);
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return run.tooSlow; }, 30));
  EXPECT_EQ(calls.runningCount(), 1u) << "its thread is still held";
  gate.release();
  ASSERT_TRUE(untilIdle(calls));
  EXPECT_FALSE(run.answered);
}

// On the real clock too: two sources of one drive, each steady at about 11 KB/s for longer than
// the window, are both read whole, side by side.
TEST_F(DriveCallsTest, TwoSteadySourcesOfOneDriveAreReadSideBySideForLongerThanTheWindow) {
  lz::test::PictureFolder scratch;
  scratch.makeFolder();
  const auto window = std::chrono::duration<double>(DriveCalls::kLowSpeedWindow).count();
  constexpr std::size_t kPiece = 1024;
  constexpr double kPieceSeconds = 0.09;
  const auto pieces = static_cast<std::size_t>((window + 1.5) / kPieceSeconds);
  const std::string bytes(pieces * kPiece, 'x');
  std::vector<std::string> paths;
  for (const char* name : {"first.bin", "second.bin"}) {
    paths.push_back((scratch.path() / name).string());
    std::ofstream(paths.back(), std::ios::binary) << bytes;
  }
  const kit::folders::ReadCallForTesting paced([&](int fd, void* into, std::size_t most) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kPieceSeconds));
    return ::read(fd, into, std::min(most, kPiece));
  });
  DriveCalls calls;
  RateRun first;
  RateRun second;
  calls.run(readingInto(paths[0], bytes.size(), first), {}, judged("share"), [&] { first.tooSlow = true; });
  calls.run(readingInto(paths[1], bytes.size(), second), {}, judged("share"), [&] { second.tooSlow = true; });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls.isIdle(); }, 120));
  for (const RateRun* run : {&first, &second}) {
    EXPECT_FALSE(run->tooSlow);
    EXPECT_EQ(run->outcome, kit::folders::FileRead::Done);
  }
}

}  // namespace
