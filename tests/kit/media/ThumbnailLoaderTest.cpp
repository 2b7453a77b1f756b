// Thumbnails are read on threads made for waiting, made on a worker thread, and kept in a
// cache of bounded size.
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/media/ThumbnailLoader.h"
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

class ThumbnailLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    kit::BackgroundQueue::shared().settle();
    kit::RunLoop::main().reset();
  }

  static bool waitUntil(const std::function<bool()>& done) { return kit::RunLoop::main().runUntil(done, 30); }
  // Until the loader has nothing queued and nothing on the workers.
  static bool waitUntilDone(const kit::ThumbnailLoader& loader) {
    return waitUntil([&] {
      return loader.queuedCount() == 0 && kit::BackgroundQueue::shared().isIdle() && kit::DriveCalls::shared().isIdle();
    });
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

}  // namespace
