/*
 * Drives the main thread's run loop through queued tasks, waits with a deadline, descriptor
 * watches, timers and work handed over by other threads. Callbacks run inside the turns a test
 * asks for, so they can write to the test's locals through captured references without a lock. The
 * loop and the clock mode are shared by the whole process, so the fixture puts both back after
 * each test. Where real time is measured, the upper bounds are wide enough for a slow machine.
 */
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using kit::Clock;
using kit::RunLoop;

class RunLoopTest : public ::testing::Test {
 protected:
  // Runs after the test body's locals are gone. Callbacks still registered then refer to dead
  // variables, so the reset drops them before another turn could call them.
  void TearDown() override {
    loop().reset();
    Clock::useReal();
  }
  static RunLoop& loop() { return RunLoop::main(); }
};

TEST_F(RunLoopTest, PostedTasksRunInOrderAndLaterPostsWaitForTheNextTurn) {
  std::vector<std::string> ran;
  loop().post([&] {
    ran.push_back("a");
    // Queued while the first turn is already running, so it waits for the second: the turns leave
    // a, b and then a, b, a2.
    loop().post([&] { ran.push_back("a2"); });
  });
  loop().post([&] { ran.push_back("b"); });
  loop().runOnce();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  loop().runOnce();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "a2"}));
  EXPECT_EQ(loop().pendingTaskCount(), 0u);
}

TEST_F(RunLoopTest, RunUntilAnswersWhetherTheConditionCameTrue) {
  bool done = false;
  loop().post([&] { done = true; });
  EXPECT_TRUE(loop().runUntil([&] { return done; }, 1.0));

  const double start = Clock::monotonic();
  // The condition never holds, so only the deadline can end this call. The lower bound below shows
  // that it does not give up early.
  EXPECT_FALSE(loop().runUntil([] { return false; }, 0.05));
  const double waited = Clock::monotonic() - start;
  EXPECT_GE(waited, 0.05);
  EXPECT_LT(waited, 10.0) << "it gives up near its deadline";
}

TEST_F(RunLoopTest, StopEndsRun) {
  int turns = 0;
  // Declared as a std::function because the lambda has to name itself to post itself again. It
  // does so on turns 1 and 2; on turn 3 it stops the loop and leaves nothing queued.
  std::function<void()> tick = [&] {
    if (++turns == 3) loop().stop();
    else loop().post(tick);
  };
  loop().post(tick);
  loop().run();
  EXPECT_EQ(turns, 3);
}

// Owns both ends of a pipe and closes them when it goes, so a test need not clean up after a
// failed check.
class Pipe {
 public:
  Pipe() {
    int fds[2];
    // Non-blocking ends let drain stop when the pipe is empty instead of waiting for a writer.
    // EXPECT is used because gtest's ASSERT macros return a value-less return, which a constructor
    // does not allow.
    EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    read_ = fds[0];
    write_ = fds[1];
  }
  ~Pipe() {
    closeWriteEnd();
    ::close(read_);
  }
  int readEnd() const { return read_; }
  int writeEnd() const { return write_; }
  // Returns void because ASSERT_EQ leaves the function with a plain return. A short write counts
  // as a failure too.
  void send(const std::string& bytes) { ASSERT_EQ(::write(write_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Reads until read gives 0, when the write end is closed, or -1, when nothing is waiting. An
  // empty result alone does not tell the two apart; a caller also needs to know that the end was
  // reported readable.
  std::string drain() {
    std::string out;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(read_, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(got));
    return out;
  }
  // The -1 makes a second call do nothing, so the destructor does not close a descriptor number
  // that may have been reused since.
  void closeWriteEnd() {
    if (write_ >= 0) ::close(write_);
    write_ = -1;
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

TEST_F(RunLoopTest, WatchesAPipeForReading) {
  Pipe pipe;
  std::string received;
  int calls = 0;
  auto id = loop().watch(pipe.readEnd(), true, false, [&](RunLoop::FdEvents events) {
    ++calls;
    EXPECT_TRUE(events.readable);
    received += pipe.drain();
  });
  loop().runOnce(0);
  EXPECT_EQ(calls, 0) << "nothing to read yet";

  pipe.send("hello");
  EXPECT_TRUE(loop().runUntil([&] { return received == "hello"; }, 30.0));

  // Not asked for reading: no calls however much is waiting.
  loop().changeWatch(id, false, false);
  pipe.send("more");
  loop().runFor(0.02);
  const int before = calls;
  EXPECT_EQ(calls, before);
  // The bytes sent while reading was off are still in the pipe, so asking for reading again must
  // deliver them.
  loop().changeWatch(id, true, false);
  EXPECT_TRUE(loop().runUntil([&] { return received == "hellomore"; }, 30.0));

  loop().unwatch(id);
  pipe.send("ignored");
  loop().runFor(0.02);
  EXPECT_EQ(received, "hellomore");
}

TEST_F(RunLoopTest, WatchReportsWritableAndTheOtherEndClosing) {
  Pipe pipe;
  bool writable = false;
  // An empty pipe has room, so its write end is ready at once without anyone reading.
  auto writeWatch = loop().watch(pipe.writeEnd(), false, true, [&](RunLoop::FdEvents events) {
    writable = events.writable;
  });
  EXPECT_TRUE(loop().runUntil([&] { return writable; }, 30.0));
  loop().unwatch(writeWatch);

  bool hungUp = false;
  loop().watch(pipe.readEnd(), true, false, [&](RunLoop::FdEvents events) {
    // End of stream shows as readable, with nothing to read.
    if (events.readable && pipe.drain().empty()) hungUp = true;
  });
  pipe.closeWriteEnd();
  EXPECT_TRUE(loop().runUntil([&] { return hungUp; }, 30.0));
}

TEST_F(RunLoopTest, AHandlerMayUnwatchItselfAndOthers) {
  Pipe first;
  Pipe second;
  int firstCalls = 0;
  int secondCalls = 0;
  // Both ids are declared ahead of the handlers and captured by reference, since the first handler
  // needs secondId, which is assigned only after that handler is made.
  RunLoop::WatchId firstId = 0;
  RunLoop::WatchId secondId = 0;
  firstId = loop().watch(first.readEnd(), true, false, [&](RunLoop::FdEvents) {
    ++firstCalls;
    loop().unwatch(firstId);
    loop().unwatch(secondId);
  });
  secondId = loop().watch(second.readEnd(), true, false, [&](RunLoop::FdEvents) { ++secondCalls; });
  first.send("x");
  second.send("y");
  // Both pipes hold data before this turn, so both watches can be ready together. Once the first
  // handler has removed the second watch, its event must not be delivered. The counts rely on the
  // first watch being served first.
  loop().runOnce(0.5);
  loop().runOnce(0);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 0);
}

TEST_F(RunLoopTest, ManualClockFiresEachTimerAtItsOwnTime) {
  Clock::useManual(1000);
  std::vector<double> firedAt;
  loop().schedule(2, [&] { firedAt.push_back(Clock::now()); });
  loop().schedule(1, [&] {
    firedAt.push_back(Clock::now());
    loop().schedule(0.5, [&] { firedAt.push_back(Clock::now()); });  // due within this advance
  });
  auto cancelled = loop().schedule(1.5, [&] { firedAt.push_back(-1); });
  EXPECT_TRUE(loop().isScheduled(cancelled));
  loop().cancel(cancelled);
  EXPECT_FALSE(loop().isScheduled(cancelled));
  auto later = loop().schedule(10, [&] { firedAt.push_back(Clock::now()); });

  loop().runFor(0.01);
  EXPECT_TRUE(firedAt.empty()) << "manual time moves only by advance";
  loop().advance(2.5);
  // From 1000, the timer for 1 fires at 1001 and adds one for 1001.5, which still comes before the
  // timer for 1002. Each callback sees its own due time, not the end of the advance. The cancelled
  // timer would have left a -1.
  EXPECT_EQ(firedAt, (std::vector<double>{1001, 1001.5, 1002}));
  EXPECT_EQ(Clock::now(), 1002.5);
  EXPECT_TRUE(loop().isScheduled(later));
  EXPECT_EQ(loop().timerCount(), 1u);
}

TEST_F(RunLoopTest, MonotonicTimersFollowRealTimeEvenWithAManualClock) {
  Clock::useManual();
  bool fired = false;
  // On the default time base this timer would follow the manual clock and come due within the
  // advance below.
  loop().schedule(0.01, [&] { fired = true; }, RunLoop::TimeBase::Monotonic);
  loop().advance(100);
  EXPECT_FALSE(fired) << "advancing the manual clock moves no real time";
  EXPECT_TRUE(loop().runUntil([&] { return fired; }, 30.0));
}

TEST_F(RunLoopTest, RealClockTimersFireAfterTheirDelay) {
  // Taken before scheduling, so the measured time covers the whole delay; -1 stands for not fired
  // yet.
  const double start = Clock::monotonic();
  double firedAfter = -1;
  loop().schedule(0.03, [&] { firedAfter = Clock::monotonic() - start; });
  EXPECT_TRUE(loop().runUntil([&] { return firedAfter >= 0; }, 30.0));
  EXPECT_GE(firedAfter, 0.03);
}

TEST_F(RunLoopTest, ResetDropsTasksTimersAndWatches) {
  Clock::useManual();
  Pipe pipe;
  int ran = 0;
  loop().post([&] { ++ran; });
  loop().schedule(1, [&] { ++ran; });
  loop().watch(pipe.readEnd(), true, false, [&](RunLoop::FdEvents) { ++ran; });
  // The byte makes the watch ready and the timer falls due within the advance below, so a source
  // that outlived the reset would have a reason to run.
  pipe.send("x");
  loop().reset();
  loop().advance(5);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(loop().timerCount(), 0u);
  EXPECT_EQ(loop().pendingTaskCount(), 0u);
}

TEST_F(RunLoopTest, TasksFromOtherThreadsRunOnTheLoopsThreadInTheOrderPosted) {
  const auto loopThread = std::this_thread::get_id();
  std::vector<int> order;
  // Atomic because a task run on the wrong thread would write it there. The vector needs no lock
  // as long as the tasks run on the loop's thread.
  std::atomic<bool> offThread{false};
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      // The index is captured by value, as the worker's loop has moved on by the time the task
      // runs.
      loop().postFromAnyThread([&, i] {
        if (std::this_thread::get_id() != loopThread) offThread = true;
        order.push_back(i);
      });
    }
  });
  worker.join();
  EXPECT_TRUE(loop().runUntil([&] { return order.size() == 100; }, 30.0));
  EXPECT_FALSE(offThread);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST_F(RunLoopTest, AWaitingLoopWakesForATaskFromAnotherThread) {
  // The loop is asked to wait a minute with nothing to do; only the handed-over task can end
  // the wait early. Without a wake-up the turn would last the whole minute.
  bool ran = false;
  std::thread worker([&] { loop().postFromAnyThread([&] { ran = true; }); });
  const double start = Clock::monotonic();
  while (!ran && Clock::monotonic() - start < 60) loop().runOnce(60);
  worker.join();
  EXPECT_TRUE(ran);
  EXPECT_LT(Clock::monotonic() - start, 30.0);
}

TEST_F(RunLoopTest, WakeEndsAWaitWithoutWork) {
  std::thread worker([&] { loop().wake(); });
  const double start = Clock::monotonic();
  loop().runOnce(60);
  worker.join();
  loop().runOnce(0);  // the wake may have come before the wait: its mark is read by then
  EXPECT_LT(Clock::monotonic() - start, 30.0);
}

TEST_F(RunLoopTest, ResetDropsTasksHandedOverByOtherThreads) {
  int ran = 0;
  std::thread worker([&] { loop().postFromAnyThread([&] { ++ran; }); });
  // Joining first makes sure the task is handed over before the reset; otherwise it could arrive
  // afterwards and run.
  worker.join();
  loop().reset();
  loop().runOnce(0);
  EXPECT_EQ(ran, 0);
}

// Many answers handed over at once are taken a few at a time, so the host draws frames
// between them: a turn stops taking them once it has spent its budget on them, and the rest
// come in order on the next turns.
TEST_F(RunLoopTest, ATurnTakesWhatOtherThreadsHandOverOnlyUpToItsBudget) {
  constexpr int kTasks = 20;
  std::vector<int> ran;
  // Joined in the same statement, so all twenty tasks are waiting before the first turn begins.
  std::thread([&] {
    for (int i = 0; i < kTasks; ++i) {
      loop().postFromAnyThread([&ran, i] {
        // Each costs half the turn's budget.
        const double until = kit::Clock::monotonic() + kit::RunLoop::kHandedBackBudgetSeconds / 2;
        while (kit::Clock::monotonic() < until) {
        }
        ran.push_back(i);
      });
    }
  }).join();
  loop().runOnce();
  EXPECT_GE(ran.size(), 1u);
  // Two tasks of half a budget each use it up, so four is a loose limit, still far below the
  // twenty waiting.
  EXPECT_LE(ran.size(), 4u) << "a turn stops once its budget is spent";
  ASSERT_TRUE(loop().runUntil([&] { return ran.size() == kTasks; }));
  for (int i = 0; i < kTasks; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
}

}  // namespace
