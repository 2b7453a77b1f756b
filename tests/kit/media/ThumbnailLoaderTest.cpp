// Thumbnails are made one file a turn of the main loop, latest request first, and kept in a
// cache of bounded size.
#include "kit/foundation/RunLoop.h"
#include "kit/media/ThumbnailLoader.h"
#include "support/PictureFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

class ThumbnailLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override { kit::RunLoop::main().reset(); }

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

TEST_F(ThumbnailLoaderTest, OneFileATurnLatestRequestFirst) {
  const auto paths = put(3);
  auto loader = kit::ThumbnailLoader::create(8, 1);
  std::vector<std::string> ready;
  loader->setReady([&](const std::string& path) { ready.push_back(path); });
  for (const auto& path : paths) loader->request(path);
  loader->request(paths[0]);  // asked again: it moves to the front
  EXPECT_FALSE(loader->cached(paths[0]));

  kit::RunLoop::main().runOnce();
  EXPECT_EQ(ready, std::vector<std::string>{paths[0]});
  kit::RunLoop::main().runOnce();
  kit::RunLoop::main().runOnce();
  EXPECT_EQ(ready, (std::vector<std::string>{paths[0], paths[2], paths[1]}));
  ASSERT_TRUE(loader->cached(paths[1]));
  EXPECT_EQ(loader->cached(paths[1])->image->pixelWidth(), 8);

  loader->request(paths[1]);  // cached: nothing more to do
  kit::RunLoop::main().runOnce();
  EXPECT_EQ(ready.size(), 3u);
}

TEST_F(ThumbnailLoaderTest, TheCacheDropsTheLeastRecentlyUsedAndTheQueueKeepsTheLatest) {
  const auto paths = put(3);
  auto loader = kit::ThumbnailLoader::create(8, 1, 2);
  loader->request(paths[0]);
  loader->request(paths[1]);
  while (loader->queuedCount() > 0) kit::RunLoop::main().runOnce();
  loader->cached(paths[1]);
  loader->cached(paths[0]);  // paths[1] is now the least recently used
  loader->request(paths[2]);
  kit::RunLoop::main().runOnce();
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
