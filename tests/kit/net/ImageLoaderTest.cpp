#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "support/HeldWorkers.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>

namespace {

using kit::HttpClient;
using kit::ImageLoader;
using kit::ImagePtr;
using lz::test::TestServer;

std::string pngBytes(int width, int height) {
  auto data = kit::PngCodec::encode(*kit::Image::filled(width, height, 200, 10, 10));
  return std::string(data.begin(), data.end());
}

class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("lanzhi-images-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    server.reply("GET", "/img/a.png", TestServer::Reply{200, "image/png", pngBytes(4, 3), 0});
  }
  void TearDown() override {
    client.cancelAll();
    kit::BackgroundQueue::shared().settle();
    kit::RunLoop::main().runOnce();
    std::filesystem::remove_all(folder);
  }

  // Loads and turns the loop until the completion ran; answers what it got.
  ImagePtr load(ImageLoader& loader, const std::string& url) {
    bool done = false;
    ImagePtr result;
    loader.loadImage(url, [&](ImagePtr image) {
      done = true;
      result = image;
    });
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
    return result;
  }

  TestServer server;
  HttpClient client{kit::RunLoop::main()};
  std::filesystem::path folder;
};

TEST_F(ImageLoaderTest, SecondLoadComesFromMemoryThenFromDiskWithoutTheNetwork) {
  const std::string url = server.url("/img/a.png");
  {
    ImageLoader loader(client, folder.string());
    ImagePtr first = load(loader, url);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelWidth(), 4);
    EXPECT_EQ(load(loader, url), first);
    EXPECT_TRUE(loader.isOnDisk(url));
  }
  ImageLoader fresh(client, folder.string());
  ImagePtr fromDisk = load(fresh, url);
  ASSERT_TRUE(fromDisk);
  EXPECT_EQ(fromDisk->pixelHeight(), 3);
  EXPECT_EQ(server.requestCount(), 1u);
}

// Decoding a large picture takes a while: a downloaded or cached one is decoded on a worker
// thread, so while every worker is busy nothing arrives however often the loop turns.
TEST_F(ImageLoaderTest, PicturesDecodeOffTheMainLoopWhetherDownloadedOrCached) {
  const std::string url = server.url("/img/a.png");
  ImageLoader loader(client, folder.string());
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "from the disk" : "from the network");
    loader.clearMemory();
    bool done = false;
    ImagePtr result;
    {
      lz::test::HeldWorkers held;
      loader.loadImage(url, [&](ImagePtr image) {
        done = true;
        result = image;
      });
      if (!cached) {
        ASSERT_TRUE(server.waitForRequests(1));
      }
      kit::RunLoop::main().runFor(0.3);  // the reply is in by then; its picture waits for a worker
      EXPECT_FALSE(done);
    }
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pixelWidth(), 4);
  }
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageLoaderTest, UrlWithTokenIsCachedInMemoryOnly) {
  server.reply("GET", "/api/user/getAuthorizationLetter", TestServer::Reply{200, "image/png", pngBytes(5, 5), 0});
  const std::string url = server.url("/api/user/getAuthorizationLetter?token=secret-1");
  ImageLoader loader(client, folder.string());
  ASSERT_TRUE(load(loader, url));
  EXPECT_TRUE(loader.cachedImage(url));
  EXPECT_FALSE(loader.isOnDisk(url));
  EXPECT_FALSE(std::filesystem::exists(folder) && !std::filesystem::is_empty(folder));

  ImageLoader fresh(client, folder.string());
  ASSERT_TRUE(load(fresh, url));
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ImageLoaderTest, TheCacheMakesTheDataFolderAndItsOwnPrivate) {
  const char* oldDataDir = std::getenv("LANZHI_DATA_DIR");
  const std::string savedDataDir = oldDataDir ? oldDataDir : "";
  const auto dataFolder = folder / "share" / "lanzhi";
  ::setenv("LANZHI_DATA_DIR", dataFolder.c_str(), 1);
  const mode_t oldUmask = ::umask(022);  // the usual umask would make them 0755
  ImageLoader loader(client);
  const bool loaded = load(loader, server.url("/img/a.png")) != nullptr;
  const bool onDisk = loader.isOnDisk(server.url("/img/a.png"));
  ::umask(oldUmask);
  if (oldDataDir) ::setenv("LANZHI_DATA_DIR", savedDataDir.c_str(), 1);
  else ::unsetenv("LANZHI_DATA_DIR");

  ASSERT_TRUE(loaded);
  EXPECT_TRUE(onDisk);
  auto mode = [](const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
  };
  for (const auto& made : {folder, folder / "share", dataFolder, dataFolder / "ImageCache"}) {
    EXPECT_EQ(mode(made), 0700u) << made;
  }
}

TEST_F(ImageLoaderTest, TokenDetectionLooksAtTheQueryOnly) {
  EXPECT_TRUE(ImageLoader::carriesToken("https://h/api/x?token=abc"));
  EXPECT_TRUE(ImageLoader::carriesToken("https://h/api/x?a=1&Token=abc"));
  EXPECT_TRUE(ImageLoader::carriesToken("https://h/api/x?access_token=abc"));
  EXPECT_FALSE(ImageLoader::carriesToken("https://h/token=/x.png"));
  EXPECT_FALSE(ImageLoader::carriesToken("https://h/x.png?size=2#token=1"));
  EXPECT_FALSE(ImageLoader::carriesToken("https://h/x.png"));
}

TEST_F(ImageLoaderTest, FailedOrUndecodableLoadGivesNothingAndCachesNothing) {
  server.reply("GET", "/img/html", TestServer::Reply{200, "text/html", "<html></html>", 0});
  server.reply("GET", "/img/gone", TestServer::Reply{404, "image/png", pngBytes(2, 2), 0});
  ImageLoader loader(client, folder.string());
  for (const std::string path : {"/img/html", "/img/gone"}) {
    const std::string url = server.url(path);
    EXPECT_FALSE(load(loader, url)) << path;
    EXPECT_FALSE(loader.cachedImage(url));
    EXPECT_FALSE(loader.isOnDisk(url));
  }
  EXPECT_FALSE(load(loader, "http://images.example.com/a.png"));  // plain http elsewhere
}

TEST_F(ImageLoaderTest, ConcurrentLoadsOfOneUrlShareOneExchange) {
  ImageLoader loader(client, folder.string());
  const std::string url = server.url("/img/a.png");
  int completed = 0;
  for (int i = 0; i < 3; ++i) {
    loader.loadImage(url, [&](ImagePtr image) {
      EXPECT_TRUE(image);
      ++completed;
    });
  }
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return completed == 3; }));
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageLoaderTest, ViewShowsPlaceholderThenImageAndKeepsPlaceholderOnFailure) {
  ImageLoader loader(client, folder.string());
  auto placeholder = kit::Image::filled(1, 1, 0, 0, 0);
  struct Case {
    std::string path;
    bool loads;
  };
  for (const auto& c : {Case{"/img/a.png", true}, Case{"/img/missing.png", false}}) {
    SCOPED_TRACE(c.path);
    auto view = std::make_shared<kit::ImageView>();
    bool done = false;
    loader.setImageWithURL(view, server.url(c.path), placeholder, [&](ImagePtr) { done = true; });
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
    if (c.loads) {
      ASSERT_TRUE(view->image());
      EXPECT_EQ(view->image()->pixelWidth(), 4);
    } else {
      EXPECT_EQ(view->image(), placeholder);
    }
  }
  auto cachedView = std::make_shared<kit::ImageView>();
  loader.setImageWithURL(cachedView, server.url("/img/a.png"), placeholder);
  EXPECT_EQ(cachedView->image(), loader.cachedImage(server.url("/img/a.png")));  // memory hit at once
}

TEST_F(ImageLoaderTest, ReusedViewShowsOnlyTheLastUrlItAskedFor) {
  server.reply("GET", "/img/slow.png", TestServer::Reply{200, "image/png", pngBytes(9, 9)}.heldIf(true));
  ImageLoader loader(client, folder.string());
  auto view = std::make_shared<kit::ImageView>();
  int done = 0;
  loader.setImageWithURL(view, server.url("/img/slow.png"), nullptr, [&](ImagePtr) { ++done; });
  loader.setImageWithURL(view, server.url("/img/a.png"), nullptr, [&](ImagePtr) { ++done; });
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done == 1 && server.heldCount() == 1; }, 30));
  server.releaseHeld();  // the first picture arrives last
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done == 2; }, 30));
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->pixelWidth(), 4);
}

TEST_F(ImageLoaderTest, ADownloadIsCancelledOnlyOnceNobodyWaitsForIt) {
  // Held, then dripping: a connection the client closes shows at the server as a cut.
  TestServer::Reply slow{200, "image/png", pngBytes(9, 9), 0};
  slow.held = true;
  slow.dripSecondsPerByte = 0.001;
  server.reply("GET", "/img/slow.png", slow);
  ImageLoader loader(client, folder.string());
  const std::string url = server.url("/img/slow.png");
  auto first = std::make_shared<kit::ImageView>();
  auto second = std::make_shared<kit::ImageView>();
  loader.setImageWithURL(first, url);
  loader.setImageWithURL(second, url);
  loader.setImageWithURL(second, url);  // asked again: still one asker
  ASSERT_TRUE(server.waitForRequestsTo("/img/slow.png", 1));

  first.reset();
  for (int i = 0; i < 5; ++i) kit::RunLoop::main().runOnce();
  EXPECT_EQ(client.runningCount(), 1u) << "the second view still waits";

  loader.setImageWithURL(second, server.url("/img/a.png"));
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return second->image() != nullptr; }));
  EXPECT_TRUE(client.isIdle()) << "nobody waits for the slow picture: its exchange is gone";
  server.releaseHeld();
  EXPECT_TRUE(server.waitForCuts(1));

  // One that gave a completion waits whatever its view does; asked anew, the picture is
  // fetched again, once.
  bool done = false;
  ImagePtr got;
  auto third = std::make_shared<kit::ImageView>();
  loader.setImageWithURL(third, url, nullptr, [&](ImagePtr image) {
    done = true;
    got = image;
  });
  loader.setImageWithURL(std::make_shared<kit::ImageView>(), url);  // a view gone at once
  ASSERT_TRUE(server.waitForRequestsTo("/img/slow.png", 2));
  third.reset();
  server.releaseHeld();
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->pixelWidth(), 9);
  EXPECT_EQ(server.requestsTo("/img/slow.png").size(), 2u);
}

TEST_F(ImageLoaderTest, FetchDataAnswersTheBytesOrNothing) {
  std::optional<std::vector<std::uint8_t>> got;
  bool done = false;
  ImageLoader::fetchData(client, server.url("/img/a.png"), [&](auto data) {
    got = std::move(data);
    done = true;
  });
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->size(), pngBytes(4, 3).size());

  done = false;
  ImageLoader::fetchData(client, server.url("/img/missing"), [&](auto data) {
    got = std::move(data);
    done = true;
  });
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
  EXPECT_FALSE(got);
}

}  // namespace
