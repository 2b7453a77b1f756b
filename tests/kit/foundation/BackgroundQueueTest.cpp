// Work runs on worker threads and hands its task back to the main loop; the loop keeps
// turning while the work waits or runs.
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/RunLoop.h"
#include "support/HeldWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    BackgroundQueue::shared().run([&, i]() -> RunLoop::Task {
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
  BackgroundQueue::shared().run([&]() -> RunLoop::Task {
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
      BackgroundQueue::shared().run([&]() -> RunLoop::Task { return [&] { answered = true; }; });
    }
    held.release();
    BackgroundQueue::shared().settle();  // each work dropped, or run with its task posted
  }
  RunLoop::main().reset();
  EXPECT_TRUE(BackgroundQueue::shared().isIdle());
  RunLoop::main().runOnce();
  EXPECT_FALSE(answered);
}

}  // namespace
