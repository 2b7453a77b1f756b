// Thumbnails are made one file at a time on a worker thread, latest request first, and kept
// in a cache of bounded size.
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/ScopedBlockingCall.h"
#include "kit/media/ThumbnailLoader.h"
#include "support/HeldWorkers.h"
#include "support/PictureFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A drive whose reads of files under "/stalled/" never return until it is released; beside a
// read held so, a further one is behind the stall and returns at once (as the reads of files
// do for a filesystem whose read stalls), unless every read is to block. Other files read at once.
class ThumbnailStallingDrive {
 public:
  explicit ThumbnailStallingDrive(bool everyReadBlocks = false) : everyReadBlocks_(everyReadBlocks) {}
  ~ThumbnailStallingDrive() { release(); }
  ThumbnailStallingDrive(const ThumbnailStallingDrive&) = delete;
  ThumbnailStallingDrive& operator=(const ThumbnailStallingDrive&) = delete;

  kit::ThumbnailLoader::Read read() {
    return [this](const std::string& path, int side, double, const std::stop_token&) {
      const kit::PictureFile::Result done{lz::test::gradient(side, side), kit::PictureFile::Problem::None};
      if (path.rfind("/stalled/", 0) != 0) return done;
      std::unique_lock<std::mutex> lock(mutex_);
      if (released_) return done;
      if (held_ > 0 && !everyReadBlocks_) return kit::PictureFile::Result{nullptr, kit::PictureFile::Problem::BehindAStall};
      ++held_;
      mostHeld_ = std::max(mostHeld_, held_);
      changed_.notify_all();
      const kit::ScopedBlockingCall blocks;
      changed_.wait(lock, [this] { return released_; });
      --held_;
      return done;
    };
  }
  // Whether `count` reads are held, within 30 s.
  bool waitForHeld(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return held_ == count; });
  }
  int mostHeld() {
    std::lock_guard<std::mutex> lock(mutex_);
    return mostHeld_;
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  const bool everyReadBlocks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  int mostHeld_ = 0;
  bool released_ = false;
};

class ThumbnailLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    kit::BackgroundQueue::shared().settle();
    kit::RunLoop::main().reset();
  }

  static bool waitUntil(const std::function<bool()>& done) { return kit::RunLoop::main().runUntil(done, 30); }
  // Until the loader has nothing queued and nothing on the workers.
  static bool waitUntilDone(const kit::ThumbnailLoader& loader) {
    return waitUntil([&] { return loader.queuedCount() == 0 && kit::BackgroundQueue::shared().isIdle(); });
  }

  std::vector<std::string> put(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      std::string name = "p";
      name.append(std::to_string(i)).append(".png");
      paths.push_back(folder_.putPng(name, *lz::test::gradient(20 + i, 20)));
    }
    return paths;
  }

  lz::test::PictureFolder folder_;
};

TEST_F(ThumbnailLoaderTest, OneFileAtATimeLatestRequestFirst) {
  const auto paths = put(3);
  auto loader = kit::ThumbnailLoader::create(8, 1);
  std::vector<std::string> ready;
  loader->setReady([&](const std::string& path) { ready.push_back(path); });
  for (const auto& path : paths) loader->request(path);
  loader->request(paths[0]);  // asked again: it moves to the front
  EXPECT_FALSE(loader->cached(paths[0]));

  ASSERT_TRUE(waitUntil([&] { return !ready.empty(); }));
  EXPECT_EQ(ready, std::vector<std::string>{paths[0]});
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_EQ(ready, (std::vector<std::string>{paths[0], paths[2], paths[1]}));
  ASSERT_TRUE(loader->cached(paths[1]));
  EXPECT_EQ(loader->cached(paths[1])->image->pixelWidth(), 8);

  loader->request(paths[1]);  // cached: nothing more to do
  kit::RunLoop::main().runOnce();
  EXPECT_TRUE(kit::BackgroundQueue::shared().isIdle());
  EXPECT_EQ(ready.size(), 3u);
}

// Without a free worker no thumbnail is made, however often the loop turns: the file is not
// read on the main loop.
TEST_F(ThumbnailLoaderTest, TheFileIsReadOffTheMainLoop) {
  const auto paths = put(2);
  auto loader = kit::ThumbnailLoader::create(8, 1);
  int ready = 0;
  loader->setReady([&](const std::string&) { ++ready; });
  lz::test::HeldWorkers held;
  loader->request(paths[0]);
  loader->request(paths[1]);
  for (int i = 0; i < 5; ++i) kit::RunLoop::main().runOnce();
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(loader->cachedCount(), 0u);
  EXPECT_EQ(loader->queuedCount(), 1u);  // one file at a time: the other waits its turn
  loader->request(paths[1]);             // asked again while it is read: once is enough

  held.release();
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_EQ(ready, 2);
  EXPECT_EQ(loader->cachedCount(), 2u);
}

TEST_F(ThumbnailLoaderTest, TheCacheDropsTheLeastRecentlyUsedAndTheQueueKeepsTheLatest) {
  const auto paths = put(3);
  auto loader = kit::ThumbnailLoader::create(8, 1, 2);
  loader->request(paths[0]);
  loader->request(paths[1]);
  ASSERT_TRUE(waitUntilDone(*loader));
  loader->cached(paths[1]);
  loader->cached(paths[0]);  // paths[1] is now the least recently used
  loader->request(paths[2]);
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_EQ(loader->cachedCount(), 2u);
  EXPECT_TRUE(loader->cached(paths[0]));
  EXPECT_FALSE(loader->cached(paths[1]));

  for (std::size_t i = 0; i < kit::ThumbnailLoader::kMaxQueued + 10; ++i) loader->request("/nowhere/" + std::to_string(i));
  EXPECT_EQ(loader->queuedCount(), kit::ThumbnailLoader::kMaxQueued);
}

TEST_F(ThumbnailLoaderTest, ALoaderGoneBeforeItsTurnDoesNothing) {
  const auto paths = put(1);
  int ready = 0;
  {
    auto loader = kit::ThumbnailLoader::create(8, 1);
    loader->setReady([&](const std::string&) { ++ready; });
    loader->request(paths[0]);
  }
  kit::RunLoop::main().runOnce();
  EXPECT_EQ(ready, 0);
}

TEST_F(ThumbnailLoaderTest, ALoaderGoneWhileItsFileIsReadIsToldNothing) {
  const auto paths = put(1);
  int ready = 0;
  lz::test::HeldWorkers held;
  {
    auto loader = kit::ThumbnailLoader::create(8, 1);
    loader->setReady([&](const std::string&) { ++ready; });
    loader->request(paths[0]);
    kit::RunLoop::main().runOnce();  // handed to the workers
  }
  held.release();
  ASSERT_TRUE(waitUntil([] { return kit::BackgroundQueue::shared().isIdle(); }));
  EXPECT_EQ(ready, 0);
}

// Dropped requests are not read, the one on a worker included; what is cached stays, and the
// loader serves new requests afterwards.
TEST_F(ThumbnailLoaderTest, DroppedRequestsAreNotReadAndNewOnesAre) {
  const auto paths = put(4);
  auto loader = kit::ThumbnailLoader::create(8, 1);
  std::vector<std::string> ready;
  loader->setReady([&](const std::string& path) { ready.push_back(path); });
  loader->request(paths[0]);
  ASSERT_TRUE(waitUntilDone(*loader));
  {
    lz::test::HeldWorkers held;
    loader->request(paths[1]);
    loader->request(paths[2]);
    for (int i = 0; i < 3; ++i) kit::RunLoop::main().runOnce();  // one handed to the workers
    loader->dropRequests();
    EXPECT_EQ(loader->queuedCount(), 0u);
  }
  ASSERT_TRUE(waitUntil([] { return kit::BackgroundQueue::shared().isIdle(); }));
  EXPECT_EQ(ready, std::vector<std::string>{paths[0]});
  EXPECT_EQ(loader->cachedCount(), 1u);

  loader->request(paths[3]);
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_EQ(ready, (std::vector<std::string>{paths[0], paths[3]}));
}

// A read that finished, its answer posted, just before the requests were dropped is not kept:
// the grid that asked has gone.
TEST_F(ThumbnailLoaderTest, AReadThatArrivesAfterTheRequestsWereDroppedIsNotKept) {
  const auto paths = put(1);
  auto loader = kit::ThumbnailLoader::create(8, 1);
  int ready = 0;
  loader->setReady([&](const std::string&) { ++ready; });
  loader->request(paths[0]);
  kit::RunLoop::main().runOnce();  // handed to the queue
  // Work given after it begins after it: once that has begun, the read has too.
  std::atomic<bool> begun{false};
  kit::BackgroundQueue::shared().run([&](const std::stop_token&) -> kit::RunLoop::Task {
    begun = true;
    return nullptr;
  });
  while (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kit::BackgroundQueue::shared().settle();  // read, its answer posted
  loader->dropRequests();
  ASSERT_TRUE(waitUntil([] { return kit::BackgroundQueue::shared().isIdle(); }));
  EXPECT_EQ(loader->cachedCount(), 0u);
  EXPECT_EQ(ready, 0);

  loader->request(paths[0]);
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_EQ(loader->cachedCount(), 1u);
  EXPECT_EQ(ready, 1);
}

// A read that does not come back (its worker held, as by a file whose read never returns) holds
// the next file back only so long: then the next goes on beside it, and what the slow one brings
// when it comes is kept.
TEST_F(ThumbnailLoaderTest, AReadThatDoesNotComeBackHoldsTheNextOnlySoLong) {
  kit::Clock::useManual(1000);
  const auto paths = put(2);
  auto loader = kit::ThumbnailLoader::create(8, 1);
  std::vector<std::string> ready;
  loader->setReady([&](const std::string& path) { ready.push_back(path); });
  {
    lz::test::HeldWorkers held;
    loader->request(paths[0]);
    kit::RunLoop::main().runOnce();
    loader->request(paths[1]);
    kit::RunLoop::main().runOnce();
    EXPECT_EQ(loader->queuedCount(), 1u) << "one file at a time while the first is young";
    kit::RunLoop::main().advance(kit::ThumbnailLoader::kMostReadSeconds - 0.5);
    EXPECT_EQ(loader->queuedCount(), 1u);
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(loader->queuedCount(), 0u) << "the next goes on beside the slow read";
    loader->request(paths[0]);  // still awaited: not read twice
    EXPECT_EQ(loader->queuedCount(), 0u);
    held.release();
  }
  ASSERT_TRUE(waitUntil([&] { return ready.size() == 2; }));
  EXPECT_TRUE(loader->cached(paths[0]) && loader->cached(paths[0])->image);
  EXPECT_TRUE(loader->cached(paths[1]) && loader->cached(paths[1])->image);
  kit::Clock::useReal();
}

// Twelve files behind a stalled read and one good file, the good one asked first (so read
// last): one read is held for the stalled drive, the others wait behind it untold and
// uncached, the good one comes, and no timer is left to fire while the stall lasts. When the
// held read comes back, the waiting files are read.
TEST_F(ThumbnailLoaderTest, FilesBehindAStallWaitWhileTheGoodOneComes) {
  kit::Clock::useManual(1000);
  ThumbnailStallingDrive drive;
  auto loader = kit::ThumbnailLoader::create(8, 1);
  loader->setReadForTesting(drive.read());
  std::vector<std::string> ready;
  loader->setReady([&](const std::string& path) { ready.push_back(path); });
  const std::string good = "/local/photo.jpg";
  loader->request(good);
  constexpr int kStalled = 12;
  for (int i = 0; i < kStalled; ++i) loader->request("/stalled/" + std::to_string(i) + ".jpg");
  kit::RunLoop::main().runOnce();
  ASSERT_TRUE(drive.waitForHeld(1));
  kit::RunLoop::main().advance(kit::ThumbnailLoader::kMostReadSeconds);
  ASSERT_TRUE(waitUntil([&] { return !ready.empty(); }));
  EXPECT_EQ(ready, std::vector<std::string>{good});
  EXPECT_EQ(loader->cachedCount(), 1u);
  EXPECT_EQ(loader->waitingCount(), static_cast<std::size_t>(kStalled - 1));
  EXPECT_EQ(loader->queuedCount(), 0u);
  EXPECT_EQ(drive.mostHeld(), 1) << "reads of the stalled drive are not multiplied";
  EXPECT_EQ(kit::RunLoop::main().timerCount(), 0u) << "nothing wakes the loop while the read is stalled";

  drive.release();
  ASSERT_TRUE(waitUntil([&] { return loader->cachedCount() == static_cast<std::size_t>(kStalled + 1); }));
  EXPECT_EQ(loader->waitingCount(), 0u);
  EXPECT_EQ(ready.size(), static_cast<std::size_t>(kStalled + 1));
  kit::Clock::useReal();
}

// Reads that never return each let the next go on beside them, kMostLingering of them: then the
// next file waits, however long they take.
TEST_F(ThumbnailLoaderTest, TheReadsLetGoOnBesideTheNextAreBounded) {
  kit::Clock::useManual(1000);
  ThumbnailStallingDrive drive(/*everyReadBlocks=*/true);
  auto loader = kit::ThumbnailLoader::create(8, 1);
  loader->setReadForTesting(drive.read());
  constexpr std::size_t kFiles = 6;
  for (std::size_t i = 0; i < kFiles; ++i) loader->request("/stalled/" + std::to_string(i) + ".jpg");
  kit::RunLoop::main().runOnce();
  for (int i = 0; i < 5; ++i) kit::RunLoop::main().advance(kit::ThumbnailLoader::kMostReadSeconds);
  EXPECT_EQ(loader->queuedCount(), kFiles - kit::ThumbnailLoader::kMostLingering);
  EXPECT_TRUE(drive.waitForHeld(static_cast<int>(kit::ThumbnailLoader::kMostLingering)));
  drive.release();
  ASSERT_TRUE(waitUntil([&] { return loader->cachedCount() == kFiles; }));
  kit::Clock::useReal();
}

// A file whose read for a loader now gone is still held is not read again for the next loader
// (a new grid of the same folder): it waits, the other file comes, and it is read once asked
// again after the held read has ended.
TEST_F(ThumbnailLoaderTest, AFileStillReadForAnEarlierLoaderIsNotReadAgain) {
  ThumbnailStallingDrive drive(/*everyReadBlocks=*/true);
  const std::string stalled = "/stalled/0.jpg";
  const std::string good = "/local/photo.jpg";
  {
    auto first = kit::ThumbnailLoader::create(8, 1);
    first->setReadForTesting(drive.read());
    first->request(stalled);
    kit::RunLoop::main().runOnce();
    ASSERT_TRUE(drive.waitForHeld(1));
    first->dropRequests();
  }
  auto next = kit::ThumbnailLoader::create(8, 1);
  next->setReadForTesting(drive.read());
  next->request(good);
  next->request(stalled);
  ASSERT_TRUE(waitUntil([&] { return next->cached(good) != nullptr; }));
  EXPECT_EQ(next->waitingCount(), 1u);
  EXPECT_EQ(drive.mostHeld(), 1) << "the held file is not read beside its held read";

  drive.release();
  ASSERT_TRUE(waitUntil([] { return kit::BackgroundQueue::shared().isIdle(); }));
  next->request(stalled);
  ASSERT_TRUE(waitUntil([&] { return next->cached(stalled) != nullptr; }));
}

}  // namespace
