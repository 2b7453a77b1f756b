// Work runs on worker threads and hands its task back to the main loop; the loop keeps
// turning while the work waits or runs.
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkOwner.h"
#include "support/HeldWorkers.h"
#include "support/HoldingGate.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using kit::BackgroundQueue;
using kit::RunLoop;

class BackgroundQueueTest : public ::testing::Test {
 protected:
  void TearDown() override {
    BackgroundQueue::shared().settle();
    RunLoop::main().reset();
  }
  static bool waitUntilIdle() {
    return RunLoop::main().runUntil([] { return BackgroundQueue::shared().isIdle(); }, 30);
  }
};

TEST_F(BackgroundQueueTest, WorkRunsOnAWorkerAndItsTaskOnTheMainLoop) {
  const auto loopThread = std::this_thread::get_id();
  std::vector<std::thread::id> workThreads;
  std::vector<int> answered;
  std::mutex guard;
  for (int i = 0; i < 3; ++i) {
    BackgroundQueue::shared().run([&, i](const std::stop_token&) -> RunLoop::Task {
      {
        std::lock_guard<std::mutex> lock(guard);
        workThreads.push_back(std::this_thread::get_id());
      }
      return [&, i] {
        EXPECT_EQ(std::this_thread::get_id(), loopThread);
        answered.push_back(i);
      };
    });
  }
  EXPECT_FALSE(BackgroundQueue::shared().isIdle());
  ASSERT_TRUE(waitUntilIdle());
  std::sort(answered.begin(), answered.end());
  EXPECT_EQ(answered, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(workThreads.size(), 3u);
  for (const auto& id : workThreads) EXPECT_NE(id, loopThread);
}

TEST_F(BackgroundQueueTest, TheLoopTurnsWhileTheWorkWaitsAndItsTaskComesOnceItHasRun) {
  lz::test::HeldWorkers held;
  bool ran = false;
  bool answered = false;
  BackgroundQueue::shared().run([&](const std::stop_token&) -> RunLoop::Task {
    ran = true;
    return [&] { answered = true; };
  });
  bool turned = false;
  RunLoop::main().post([&] { turned = true; });
  for (int i = 0; i < 3; ++i) RunLoop::main().runOnce();
  EXPECT_TRUE(turned);
  EXPECT_FALSE(answered);
  EXPECT_FALSE(BackgroundQueue::shared().isIdle());

  held.release();
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_TRUE(ran);
  EXPECT_TRUE(answered);
}

TEST_F(BackgroundQueueTest, WorkDroppedBeforeItRunsOrATaskDroppedWithTheLoopsCountsAsDone) {
  bool answered = false;
  {
    lz::test::HeldWorkers held;
    for (int i = 0; i < 4; ++i) {
      BackgroundQueue::shared().run([&](const std::stop_token&) -> RunLoop::Task { return [&] { answered = true; }; });
    }
    held.release();
    BackgroundQueue::shared().settle();  // each work dropped, or run with its task posted
  }
  RunLoop::main().reset();
  EXPECT_TRUE(BackgroundQueue::shared().isIdle());
  RunLoop::main().runOnce();
  EXPECT_FALSE(answered);
}

// Work that runs until it is asked to stop, saying when it has begun and how it ended.
// Stops the queue, and asks again while its threads have not all ended: on a busy machine its
// workers, which run below the test's thread, may not run within one stop's grace.
bool stopUntilEnded(BackgroundQueue& queue) {
  for (int asked = 0; asked < 100; ++asked) {
    if (queue.stop()) return true;
  }
  return false;
}

struct StoppableWork {
  std::atomic<bool> begun{false};
  std::atomic<bool> stopped{false};
  std::atomic<bool> answered{false};

  BackgroundQueue::Work work() {
    return [this](const std::stop_token& stop) -> RunLoop::Task {
      begun = true;
      while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      stopped = true;
      return [this] { answered = true; };
    };
  }
  void waitUntilBegun() const {
    while (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

TEST_F(BackgroundQueueTest, WorkWhoseOwnerLetGoBeforeItBeganIsDroppedAndWorkGivenAfterwardsRuns) {
  bool dropped = false;
  bool wantedAgain = false;
  {
    lz::test::HeldWorkers held;
    kit::WorkOwner owner;
    BackgroundQueue::shared().run([&](const std::stop_token&) -> RunLoop::Task { return [&] { dropped = true; }; },
                                  owner.token());
    owner.dropAll();
    BackgroundQueue::shared().run([&](const std::stop_token&) -> RunLoop::Task { return [&] { wantedAgain = true; }; },
                                  owner.token());
    held.release();
    ASSERT_TRUE(waitUntilIdle());
  }
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(wantedAgain);

  bool ranForAnOwnerGone = false;
  {
    lz::test::HeldWorkers held;
    {
      kit::WorkOwner owner;
      BackgroundQueue::shared().run(
          [&](const std::stop_token&) -> RunLoop::Task {
            ranForAnOwnerGone = true;
            return nullptr;
          },
          owner.token());
    }
    held.release();
    ASSERT_TRUE(waitUntilIdle());
  }
  EXPECT_FALSE(ranForAnOwnerGone);
}

TEST_F(BackgroundQueueTest, RunningWorkIsAskedToStopWhenItsOwnerGoesAndItsTaskIsDropped) {
  StoppableWork running;
  auto owner = std::make_unique<kit::WorkOwner>();
  BackgroundQueue::shared().run(running.work(), owner->token());
  running.waitUntilBegun();
  RunLoop::main().runOnce();
  EXPECT_FALSE(running.stopped);

  owner.reset();
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_TRUE(running.stopped);
  RunLoop::main().runOnce();
  EXPECT_FALSE(running.answered);
}

TEST_F(BackgroundQueueTest, AStoppedQueueStopsItsRunningWorkAndDropsTheRest) {
  BackgroundQueue queue;
  StoppableWork first;
  StoppableWork second;
  std::atomic<bool> waitingRan{false};
  queue.run(first.work());
  queue.run(second.work());
  first.waitUntilBegun();
  second.waitUntilBegun();
  queue.run([&](const std::stop_token&) -> RunLoop::Task {
    waitingRan = true;
    return nullptr;
  });

  ASSERT_TRUE(stopUntilEnded(queue)) << "the running work ends once asked to stop";
  EXPECT_TRUE(first.stopped);
  EXPECT_TRUE(second.stopped);
  queue.run([&](const std::stop_token&) -> RunLoop::Task {
    waitingRan = true;
    return nullptr;
  });
  EXPECT_TRUE(queue.isIdle());
  EXPECT_FALSE(waitingRan);
}

// A task the work handed back may still wait on the loop when the queue is gone, as at the
// program's exit: letting go of it then touches nothing of the queue's.
TEST_F(BackgroundQueueTest, ATaskStillPostedWhenItsQueueIsGoneRunsOrGoesSafely) {
  for (const bool runIt : {true, false}) {
    SCOPED_TRACE(runIt ? "run" : "dropped with the loop's tasks");
    bool answered = false;
    auto queue = std::make_unique<BackgroundQueue>();
    std::atomic<bool> begun{false};
    queue->run([&](const std::stop_token&) -> RunLoop::Task {
      begun = true;
      return [&] { answered = true; };
    });
    while (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    queue->settle();  // the work has run and its task is posted
    queue.reset();
    if (runIt) {
      RunLoop::main().runOnce();
    } else {
      RunLoop::main().reset();
    }
    EXPECT_EQ(answered, runIt);
  }
}

// The task comes back only to a giver who still wants it: one who let go after the work had
// posted it, before the loop reached it, is handed nothing.
TEST_F(BackgroundQueueTest, ATaskPostedBeforeItsGiverLetGoIsDroppedOnTheLoop) {
  bool answered = false;
  std::atomic<bool> begun{false};
  kit::WorkOwner owner;
  BackgroundQueue::shared().run(
      [&](const std::stop_token&) -> RunLoop::Task {
        begun = true;
        return [&] { answered = true; };
      },
      owner.token());
  while (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  BackgroundQueue::shared().settle();  // the work has run and its task is posted
  owner.dropAll();
  RunLoop::main().runOnce();
  EXPECT_FALSE(answered);
  EXPECT_TRUE(BackgroundQueue::shared().isIdle());
}

// A worker may stop its own queue (a job that finds the program leaving): the others are
// stopped and waited for, the calling one ends with its work, and the queue ends cleanly.
TEST_F(BackgroundQueueTest, AWorkerMayStopItsOwnQueue) {
  auto queue = std::make_unique<BackgroundQueue>();
  StoppableWork other;
  queue->run(other.work());
  other.waitUntilBegun();
  std::atomic<bool> returned{false};
  bool droppedAfter = true;
  queue->run([&queue, &returned, &droppedAfter](const std::stop_token& stop) -> RunLoop::Task {
    queue->stop();
    queue->run([&droppedAfter](const std::stop_token&) -> RunLoop::Task {
      droppedAfter = false;
      return nullptr;
    });
    returned = stop.stop_requested();
    return nullptr;
  });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return queue->isIdle(); }, 30));
  EXPECT_TRUE(other.stopped);
  EXPECT_TRUE(returned) << "its own work was asked to stop too";
  queue.reset();  // waits for the worker that stopped it
  EXPECT_TRUE(droppedAfter);
}

// Giving work and letting it go cost the same however much already waits: of 40,000 pieces of
// work given while the workers are busy, then let go, each is looked over a few times at most for
// its turn (a walk over all waiting work at each one looked at 800 million).
TEST_F(BackgroundQueueTest, GivingWorkWhileMuchWaitsCostsTheSame) {
  lz::test::HeldWorkers held;
  kit::WorkOwner owner;
  constexpr std::size_t kGiven = 40000;
  const std::size_t before = BackgroundQueue::shared().lookedOver();
  for (std::size_t i = 0; i < kGiven; ++i) {
    BackgroundQueue::shared().run([](const std::stop_token&) -> RunLoop::Task { return nullptr; }, owner.token());
  }
  EXPECT_LE(BackgroundQueue::shared().lookedOver() - before, 4 * kGiven);
  owner.dropAll();
  EXPECT_LE(BackgroundQueue::shared().lookedOver() - before, 8 * kGiven);
  held.release();
  EXPECT_TRUE(waitUntilIdle());
}

// A work that says it ran.
BackgroundQueue::Work marking(std::atomic<bool>& ran) {
  return [&ran](const std::stop_token&) -> RunLoop::Task {
    ran = true;
    return nullptr;
  };
}

// The stop never waits for work that cannot stop (here, work that never looks at its stop and
// waits for the test): it answers that a thread is still in its work. The work waiting to be
// begun is dropped.
TEST_F(BackgroundQueueTest, TheStopLeavesWorkThatCannotStopAndDropsTheWaitingWork) {
  lz::test::HoldingGate gate;
  std::atomic<bool> waitingRan{false};
  auto queue = std::make_unique<BackgroundQueue>();
  const lz::test::ReleasedOnLeaving releasedAtEnd{&gate};
  std::atomic<int> askedToStop{0};
  for (std::size_t i = 0; i < BackgroundQueue::kWorkers; ++i) {
    queue->run([&](const std::stop_token& stop) -> RunLoop::Task {
      gate.hold();
      if (stop.stop_requested()) ++askedToStop;
      return nullptr;
    });
  }
  ASSERT_TRUE(gate.waitForHolding(BackgroundQueue::kWorkers));
  queue->run(marking(waitingRan));

  // Asked from a thread of the test's, so that a stop that waits for the work can be let go.
  auto stopping = std::async(std::launch::async, [&queue] { return queue->stop(); });
  const bool returned = stopping.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  gate.release();
  EXPECT_TRUE(returned) << "the stop waited for work that cannot stop";
  EXPECT_FALSE(stopping.get()) << "a thread is left to its work";
  queue.reset();  // waits for every thread
  EXPECT_EQ(askedToStop, static_cast<int>(BackgroundQueue::kWorkers));
  EXPECT_FALSE(waitingRan);
}

// Two pieces of work that both stop their queue at once both return (each joined the other),
// and the queue's end joins them.
TEST_F(BackgroundQueueTest, TwoWorkersStoppingTheirQueueAtOnceBothReturn) {
  lz::test::HoldingGate gate;
  std::atomic<int> returned{0};
  auto queue = std::make_unique<BackgroundQueue>();
  for (int i = 0; i < 2; ++i) {
    queue->run([&](const std::stop_token&) -> RunLoop::Task {
      gate.hold();
      queue->stop();
      ++returned;
      return nullptr;
    });
  }
  ASSERT_TRUE(gate.waitForHolding(2));
  gate.release();
  for (int i = 0; i < 30000 && returned < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (returned < 2) {
    (void)queue.release();  // its threads wait for each other: it cannot be ended
    FAIL() << "the workers wait for each other";
  }
  EXPECT_TRUE(stopUntilEnded(*queue)) << "a stop from elsewhere joins both";
  EXPECT_EQ(queue->threadCount(), 0u);
}

// A worker that has run out of work stays for the next, so work given one piece at a time does not
// start a thread for each.
TEST_F(BackgroundQueueTest, AWorkerOutOfWorkStaysForTheNext) {
  BackgroundQueue queue;
  for (int piece = 0; piece < 3; ++piece) {
    bool done = false;
    queue.run([&](const std::stop_token&) -> RunLoop::Task { return [&] { done = true; }; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 30));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_GE(queue.threadCount(), 1u) << "the worker stayed";
  queue.stop();
  EXPECT_EQ(queue.threadCount(), 0u);
}

// The workers run below the thread that gave them work, so on a busy processor the loop comes
// first.
TEST_F(BackgroundQueueTest, WorkersRunBelowTheLoopsThread) {
  errno = 0;
  const int loopNiceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  ASSERT_EQ(errno, 0);
  BackgroundQueue queue;
  std::atomic<int> workerNiceness{-100};
  queue.run([&](const std::stop_token&) -> RunLoop::Task {
    workerNiceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    return nullptr;
  });
  while (workerNiceness == -100) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  queue.stop();
  EXPECT_EQ(workerNiceness, std::min(19, loopNiceness + BackgroundQueue::kWorkerNiceness));
}

}  // namespace
