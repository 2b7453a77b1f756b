#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/DriveModel.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/MemoryPages.h"
#include "kit/foundation/PrivateFile.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkOwner.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "support/CallsClock.h"
#include "support/CraftedJpeg.h"
#include "support/HeldCallThreads.h"
#include "support/HeldFileRead.h"
#include "support/HeldWorkers.h"
#include "support/HoldingGate.h"
#include "support/FreedBlocks.h"
#include "support/LargeAllocations.h"
#include "support/StandInDrive.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

using kit::HttpClient;
using kit::ImageLoader;
using kit::ImagePtr;
using lz::test::TestServer;

std::string pngBytes(int width, int height) {
  auto data = kit::PngCodec::encode(*kit::Image::filled(width, height, 200, 10, 10));
  return std::string(data.begin(), data.end());
}

// A PNG of noise, which does not compress: about 4 x width x height bytes.
std::string noisyPngBytes(int width, int height) {
  std::vector<std::uint8_t> rgba(std::size_t{4} * width * height);
  std::uint32_t state = 12345;
  for (auto& byte : rgba) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  auto data = kit::PngCodec::encode(kit::Image(width, height, std::move(rgba)));
  return std::string(data.begin(), data.end());
}

// A plain grey JPEG of `width` x `height` pixels, small however large the picture.
std::string greyJpegBytes(int width, int height) {
  lz::test::CraftedJpeg::Frame frame;
  frame.width = width;
  frame.height = height;
  frame.progressive = false;
  frame.scans = {{{0}, 0, 63, 0, 0}};
  const auto data = lz::test::CraftedJpeg::make(frame);
  return std::string(data.begin(), data.end());
}

// Holds every file the cache writes just before it takes its name, until released; `seen`
// runs on the writing thread as each write comes.
class HeldCacheWrites {
 public:
  explicit HeldCacheWrites(std::function<void()> seen = {}) {
    kit::PrivateFile::setTemporaryNamedHook([gate = gate_, seen = std::move(seen)](int, const std::string&) {
      if (seen) seen();
      gate->hold();
    });
  }
  ~HeldCacheWrites() {
    release();
    kit::DriveCalls::shared().settle();
    kit::BackgroundQueue::shared().settle();
    kit::PrivateFile::setTemporaryNamedHook({});
  }
  HeldCacheWrites(const HeldCacheWrites&) = delete;
  HeldCacheWrites& operator=(const HeldCacheWrites&) = delete;

  bool waitForHolding(int count) { return gate_->waitForHolding(static_cast<std::size_t>(count)); }
  void release() { gate_->release(); }

 private:
  std::shared_ptr<lz::test::HoldingGate> gate_ = std::make_shared<lz::test::HoldingGate>();
};

class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("lanzhi-images-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    server.reply("GET", "/img/a.png", TestServer::Reply{200, "image/png", pngBytes(4, 3), 0});
    // The moment a cached file's read is given passes only when a test moves the clock on, and
    // the calls' clock stands still too.
    kit::Clock::useManual();
    lz::test::CallsClock::reset();
  }
  void TearDown() override {
    kit::Screen::mainScreen().reset();
    client.cancelAll();
    kit::DriveCalls::shared().settle();
    kit::BackgroundQueue::shared().settle();
    // Dropped, not run: a completion left by a failed assertion would write into its ended test.
    kit::RunLoop::main().reset();
    kit::Clock::useReal();
    std::filesystem::remove_all(folder);
  }

  // Loads and turns the loop until the completion ran; answers what it got.
  ImagePtr load(ImageLoader& loader, const std::string& url) {
    bool done = false;
    ImagePtr result;
    const kit::WorkOwner leaving;  // lets go of what it asked for on any way out of the scope
    loader.loadImage(
        url,
        [&](ImagePtr image) {
          done = true;
          result = image;
        },
        leaving.token());
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
    return result;
  }

  // Turns the loop until the workers and the drive calls have nothing left to do.
  static bool settle() {
    return kit::RunLoop::main().runUntil(
        [] { return kit::BackgroundQueue::shared().isIdle() && kit::DriveCalls::shared().isIdle(); }, 30);
  }

  // The picture at `path` served as `bytes`, loaded once so that its file is in the cache; the
  // file's name there.
  std::string cachedOnce(ImageLoader& loader, const std::string& path, const std::string& bytes) {
    server.reply("GET", path, TestServer::Reply{200, "image/png", bytes, 0});
    EXPECT_TRUE(load(loader, server.url(path)));
    EXPECT_TRUE(settle());
    EXPECT_TRUE(loader.isOnDisk(server.url(path)));
    return std::filesystem::path(loader.diskPath(server.url(path))).filename().string();
  }

  // Shows `url` in `view` and turns the loop until it has a picture other than `before`.
  static ImagePtr shown(ImageLoader& loader, const std::shared_ptr<kit::ImageView>& view, const std::string& url) {
    const auto done = std::make_shared<bool>(false);  // it may come after a failed wait
    loader.setImageWithURL(view, url, nullptr, [done](ImagePtr) { *done = true; });
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return *done; }));
    return view->image();
  }

  // A file of `bytes` bytes in the cache's folder, last written `age` seconds ago.
  void putFile(const std::string& name, std::size_t bytes, int age = 0) const {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << std::string(bytes, 'x');
    const timespec now{::time(nullptr) - age, 0};
    const timespec times[2] = {now, now};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
  }
  // A writer that lives: it holds the lock on its temporary, as PrivateFile's writers do.
  kit::folders::Descriptor holdAsLiveWriter(const std::string& name) const {
    kit::folders::Descriptor file(::open((folder / name).c_str(), O_WRONLY | O_CLOEXEC));
    EXPECT_EQ(::flock(file.get(), LOCK_EX), 0);
    return file;
  }
  std::set<std::string> filesInTheCache() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  std::uintmax_t bytesInTheCache() const {
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) bytes += entry.file_size();
    return bytes;
  }

  TestServer server;
  HttpClient client{kit::RunLoop::main()};
  std::filesystem::path folder;
};

// Temporaries a picture's writer left when the program ended midway (as this loader names
// them, and as it named them before it locked them) and one of a writer at work.
const std::string kPictureA(64, 'a');
const std::string kPictureB(64, 'b');
const std::string kCutTemporary = std::string(kit::PrivateFile::kTemporaryPrefix) + "0123456789abcdef" +
                                  std::string(kit::PrivateFile::kTemporarySuffix);
const std::string kUnlockedTemporary = std::string(64, 'c') + ".tmp4242-7";
const std::string kLiveTemporary = std::string(kit::PrivateFile::kTemporaryPrefix) + "fedcba9876543210" +
                                   std::string(kit::PrivateFile::kTemporarySuffix);

TEST_F(ImageLoaderTest, SecondLoadComesFromMemoryThenFromDiskWithoutTheNetwork) {
  const std::string url = server.url("/img/a.png");
  {
    ImageLoader loader(client, folder.string());
    ImagePtr first = load(loader, url);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelWidth(), 4);
    EXPECT_EQ(load(loader, url), first);
    ASSERT_TRUE(settle());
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
    ASSERT_TRUE(settle());  // its file written
  }
  EXPECT_EQ(server.requestCount(), 1u);
}

// A download's file is written on a thread made for waiting once its picture went to its
// views: a write held there (a slow drive) holds neither that picture nor any other load,
// from the network or from the disk; released, each file is there whole and alone.
TEST_F(ImageLoaderTest, APictureArrivesBeforeItsFileIsWrittenAndAHeldWriteHoldsNoOtherLoad) {
  const std::string cachedUrl = server.url("/img/cached.png");
  {
    ImageLoader earlier(client, folder.string());
    server.reply("GET", "/img/cached.png", TestServer::Reply{200, "image/png", pngBytes(6, 6), 0});
    ASSERT_TRUE(load(earlier, cachedUrl));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(earlier.isOnDisk(cachedUrl));
  }
  server.reply("GET", "/img/b.png", TestServer::Reply{200, "image/png", pngBytes(5, 5), 0});
  const std::string first = server.url("/img/a.png");
  const std::string second = server.url("/img/b.png");
  ImageLoader loader(client, folder.string());
  std::atomic<bool> firstArrived = false;
  std::atomic<int> writesBeforeTheirPicture = 0;
  {
    HeldCacheWrites held([&] {
      if (!firstArrived) ++writesBeforeTheirPicture;
    });
    loader.loadImage(first, [&](ImagePtr image) { firstArrived = image != nullptr; });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return firstArrived.load(); }, 30));
    ASSERT_TRUE(held.waitForHolding(1));
    EXPECT_FALSE(loader.isOnDisk(first));

    ImagePtr other = load(loader, second);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->pixelWidth(), 5);
    ASSERT_TRUE(held.waitForHolding(2)) << "its own write is held too";
    // The held writes make no progress: stalled, they leave their drive's turns to the read.
    lz::test::CallsClock::advance(std::chrono::milliseconds(600));
    ImagePtr fromDisk = load(loader, cachedUrl);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->pixelWidth(), 6);
    EXPECT_EQ(server.requestsTo("/img/cached.png").size(), 1u) << "read from the disk, not fetched again";
    EXPECT_FALSE(loader.isOnDisk(first));
    EXPECT_FALSE(loader.isOnDisk(second));
  }
  EXPECT_EQ(writesBeforeTheirPicture, 0);
  ASSERT_TRUE(settle());
  const auto bytesOf = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(bytesOf(loader.diskPath(first)), pngBytes(4, 3));
  EXPECT_EQ(bytesOf(loader.diskPath(second)), pngBytes(5, 5));
  const std::set<std::string> names{std::filesystem::path(loader.diskPath(first)).filename().string(),
                                    std::filesystem::path(loader.diskPath(second)).filename().string(),
                                    std::filesystem::path(loader.diskPath(cachedUrl)).filename().string()};
  EXPECT_EQ(filesInTheCache(), names) << "no temporary is left";
}

// What the app only caches never waits on its drive. Once the cache's listing is known, an
// address it does not hold goes to the server at once, though every thread of the app's data
// lane is held (a stalled data folder) and the clock stands still.
TEST_F(ImageLoaderTest, APictureNeverCachedComesFromTheServerAtOnceWhileTheCachesDriveIsHeld) {
  server.reply("GET", "/img/new.png", TestServer::Reply{200, "image/png", pngBytes(7, 7), 0});
  ImageLoader loader(client, folder.string());
  ASSERT_TRUE(load(loader, server.url("/img/a.png")));  // its first use of the folder lists it
  ASSERT_TRUE(settle());
  lz::test::HeldCallThreads held(kit::Drive::appData());
  auto view = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 20, 20));
  loader.setImageWithURL(view, server.url("/img/new.png"));
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return view->image() != nullptr; }));
  EXPECT_EQ(view->image()->pixelWidth(), 7);
  EXPECT_EQ(server.requestsTo("/img/new.png").size(), 1u);
}

// A cached picture whose read does not come within the moment is fetched: the read cannot start
// (every thread of the app's data lane held), or it hangs in the kernel. Until the moment the
// read is waited for; once it passes, the read is let go, and should it come back before the
// download, it changes nothing: the picture is the server's, decoded and told once, and not
// written again over its file.
TEST_F(ImageLoaderTest, ACachedPictureWhoseReadDoesNotComeInAMomentIsFetchedInstead) {
  const std::string path = "/img/photo.png";
  const std::string url = server.url(path);
  const std::string cached = pngBytes(6, 6);
  ImageLoader loader(client, folder.string());
  const std::string file = cachedOnce(loader, path, cached);
  // Another picture tells where it came from; it waits at the server until the read is back.
  server.reply("GET", path, TestServer::Reply{200, "image/png", pngBytes(7, 7), 0}.heldIf(true));

  enum class Held { NoThreadForIt, InTheKernel };
  for (const Held held : {Held::NoThreadForIt, Held::InTheKernel}) {
    SCOPED_TRACE(held == Held::NoThreadForIt ? "no thread for the read" : "the read held in the kernel");
    loader.clearMemory();
    const std::size_t fetchedBefore = server.requestsTo(path).size();
    auto view = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 20, 20));
    // Its completion runs whatever the view does, so also after a case left early.
    const auto told = std::make_shared<std::vector<int>>();
    {
      std::optional<lz::test::HeldCallThreads> noThread;
      std::optional<lz::test::HeldFileReads> inTheKernel;
      if (held == Held::NoThreadForIt) noThread.emplace(kit::Drive::appData());
      if (held == Held::InTheKernel) inTheKernel.emplace(file);
      loader.setImageWithURL(view, url, nullptr,
                             [told](ImagePtr image) { told->push_back(image ? image->pixelWidth() : 0); });
      if (inTheKernel) {
        ASSERT_TRUE(inTheKernel->waitForHeld(1));
      }
      for (int turn = 0; turn < 5; ++turn) kit::RunLoop::main().runOnce();
      EXPECT_EQ(server.requestsTo(path).size(), fetchedBefore) << "the read is waited for within the moment";

      kit::RunLoop::main().advance(ImageLoader::kCachedReadMoment);
      const bool asked = kit::RunLoop::main().runUntil([&] { return server.heldCount() == 1; });
      EXPECT_TRUE(asked) << "fetched once the moment passed";
      if (!asked) continue;  // the other case still shows what it shows
      if (inTheKernel) {
        EXPECT_EQ(inTheKernel->readsOnTheMainThread(), 0u);
      }
    }
    ASSERT_TRUE(settle());  // the read is back, the download still held
    EXPECT_EQ(view->image(), nullptr);
    server.releaseHeld();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !told->empty(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(*told, std::vector<int>{7});
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelWidth(), 7);
    EXPECT_EQ(loader.cachedImage(url), view->image());
    EXPECT_EQ(server.requestsTo(path).size(), fetchedBefore + 1);
    std::ifstream onDisk(loader.diskPath(url), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(onDisk), std::istreambuf_iterator<char>()), cached);
  }
}

// A cached file whose read is held in the kernel is not opened again while that read is out (a
// second open would wait behind it): asked again meanwhile, the picture comes from the server at
// once, without waiting for the moment, and its file is not written again.
TEST_F(ImageLoaderTest, AFileWhoseReadIsHeldIsNotOpenedAgainWhileItIsOut) {
  const std::string path = "/img/photo.png";
  const std::string url = server.url(path);
  const std::string cached = pngBytes(6, 6);
  ImageLoader loader(client, folder.string());
  const std::string file = cachedOnce(loader, path, cached);
  loader.clearMemory();
  {
    lz::test::HeldFileReads inTheKernel(file);
    bool done = false;
    ImagePtr again;
    const kit::WorkOwner leaving;  // lets go of what it asked for on any way out of the scope
    loader.loadImage(url, [&](ImagePtr) { done = true; }, leaving.token());
    ASSERT_TRUE(inTheKernel.waitForHeld(1));
    kit::RunLoop::main().advance(ImageLoader::kCachedReadMoment);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
    loader.clearMemory();

    loader.loadImage(url, [&](ImagePtr image) { again = image; }, leaving.token());
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return again != nullptr; }));
    EXPECT_EQ(inTheKernel.startsOf(file), 1u);
    EXPECT_EQ(server.requestsTo(path).size(), 3u);
  }
  ASSERT_TRUE(settle());
  std::ifstream onDisk(loader.diskPath(url), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(onDisk), std::istreambuf_iterator<char>()), cached);
}

// A cached file on a slow disk is read however long it takes while its read moves (the plain
// way): on a disk giving 200 KB/s, a picture of 250 KB comes from its file after more than a
// second, never fetched. A read that began and then stops is judged by its rate as any file's
// read: found too slow (its bytes under the low mark over the window), the picture is fetched.
TEST_F(ImageLoaderTest, ACachedReadThatMovesIsLetFinishAndOneThatStopsIsFetchedOnceTooSlow) {
  const std::string path = "/img/noise.png";
  const std::string url = server.url(path);
  const std::string bytes = noisyPngBytes(250, 250);
  ImageLoader loader(client, folder.string());
  const std::string file = cachedOnce(loader, path, bytes);
  {
    SCOPED_TRACE("a slow disk");
    loader.clearMemory();
    lz::test::StandInDrive drive(folder.string(), lz::test::StandInDrive::Kind::share(200));
    ImagePtr got;
    const kit::WorkOwner leaving;  // lets go of what it asked for on any way out of the scope
    const auto asked = lz::test::CallsClock::now();
    loader.loadImage(url, [&](ImagePtr image) { got = image; }, leaving.token());
    ASSERT_TRUE(drive.runUntil([&] { return got != nullptr; }, std::chrono::seconds(30)));
    EXPECT_EQ(got->pixelWidth(), 250);
    EXPECT_GT(lz::test::CallsClock::now() - asked, std::chrono::seconds(1)) << "longer than the moment";
    EXPECT_GT(drive.readsOf(file), 3u);
    EXPECT_EQ(server.requestsTo(path).size(), 1u) << "read from the disk, not fetched again";
  }
  {
    SCOPED_TRACE("a read that stops once begun");
    loader.clearMemory();
    lz::test::HeldFileReads stops(file, kit::DriveModel::kLeastRead);
    ImagePtr got;
    const kit::WorkOwner leaving;  // lets go of what it asked for on any way out of the scope
    loader.loadImage(url, [&](ImagePtr image) { got = image; }, leaving.token());
    ASSERT_TRUE(stops.waitForHeld(1));
    kit::RunLoop::main().advance(ImageLoader::kCachedReadMoment);
    for (int turn = 0; turn < 5; ++turn) kit::RunLoop::main().runOnce();
    EXPECT_EQ(server.requestsTo(path).size(), 1u) << "it had brought bytes within the moment";
    lz::test::CallsClock::advance(kit::DriveCalls::kLongestRead + std::chrono::seconds(1));
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return got != nullptr; }));
    EXPECT_EQ(server.requestsTo(path).size(), 2u);
  }
  ASSERT_TRUE(settle());
}

// A picture's bytes cross the loop as the client received them: taken from the exchange and
// handed on (to the decoding worker, to the caller of fetchData), never copied there. The
// loop's thread allocates one block of their size, the client's own buffer.
TEST_F(ImageLoaderTest, ADownloadsBytesAreHandedOnWithoutACopyOnTheLoop) {
  if (!lz::test::LargeAllocations::available()) GTEST_SKIP() << "needs the sanitizers' allocation hooks";
  const std::string big = noisyPngBytes(600, 500);
  server.reply("GET", "/img/big.png", TestServer::Reply{200, "image/png", big, 0});
  ImageLoader loader(client, folder.string());
  {
    SCOPED_TRACE("loadImage");
    lz::test::LargeAllocations onTheLoop(big.size());
    ImagePtr image = load(loader, server.url("/img/big.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 600);
    EXPECT_EQ(onTheLoop.count(), 1u);
  }
  {
    SCOPED_TRACE("fetchData");
    lz::test::LargeAllocations onTheLoop(big.size());
    std::optional<std::string> got;
    bool done = false;
    ImageLoader::fetchData(
        client, server.url("/img/big.png"),
        [&](std::optional<std::string> data) {
          got = std::move(data);
          done = true;
        },
        {});
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, big);
    EXPECT_EQ(onTheLoop.count(), 1u);
  }
}

// A large picture's file read from the cache holds none of its pages once decoded and let go,
// as a download's bytes (held alike): the heap would keep the freed block resident.
TEST_F(ImageLoaderTest, ALargeFilesBytesGiveTheirMemoryBackOnceDecoded) {
  if (!lz::test::FreedBlocks::available()) GTEST_SKIP() << "needs the sanitizers' allocation hooks";
  const std::string big = noisyPngBytes(600, 500);
  ASSERT_GE(big.size(), kit::MemoryPages::kGivenBackFrom);
  ImageLoader loader(client, folder.string());
  const std::string url = server.url("/img/big.png");
  std::filesystem::create_directories(folder);
  std::ofstream(loader.diskPath(url), std::ios::binary) << big;
  lz::test::FreedBlocks freed(big.size(), big.size() + 64);
  ASSERT_TRUE(load(loader, url));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server.requestsTo("/img/big.png").empty()) << "read from the cache";
  EXPECT_EQ(freed.count(), 1u);
  EXPECT_EQ(freed.residentPages(), 0u);
}

// A sweep takes what dead writers left before it counts, counts what a live writer holds, and
// past the bound removes the oldest pictures until three quarters of it are left. Without the
// cut temporaries' removal either bound would be passed; without the live one counted, the
// lower one would not.
TEST_F(ImageLoaderTest, TheSweepTakesWhatDeadWritersLeftAndCountsWhatLiveOnesHold) {
  struct Case {
    std::uint64_t bound;
    std::set<std::string> kept;
    std::uint64_t held;
  };
  const Case cases[] = {
      {400, {kPictureA, kPictureB, kLiveTemporary}, 310},
      {300, {kPictureB, kLiveTemporary}, 210},  // down to 225: the older picture goes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bound " + std::to_string(c.bound));
    std::filesystem::remove_all(folder);
    putFile(kPictureA, 100, 60);
    putFile(kPictureB, 60, 30);
    putFile(kCutTemporary, 5000);
    putFile(kUnlockedTemporary, 5000);
    putFile(kLiveTemporary, 150);
    const auto liveWriter = holdAsLiveWriter(kLiveTemporary);
    ImageLoader loader(client, folder.string(), c.bound);
    EXPECT_EQ(loader.sweepDisk(), c.held);
    EXPECT_EQ(filesInTheCache(), c.kept);
  }
}

// At its first use of a cache folder (the next start of the program) the loader sweeps it on
// a worker; the live writer's temporary stays.
TEST_F(ImageLoaderTest, ALoaderSweepsItsCacheAtItsFirstUse) {
  putFile(kCutTemporary, 5000);
  putFile(kUnlockedTemporary, 5000);
  putFile(kLiveTemporary, 150);
  const auto liveWriter = holdAsLiveWriter(kLiveTemporary);
  ImageLoader loader(client, folder.string());
  const std::string url = server.url("/img/a.png");
  ASSERT_TRUE(load(loader, url));
  ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::BackgroundQueue::shared().isIdle() && kit::DriveCalls::shared().isIdle(); }, 30));
  const std::string picture = std::filesystem::path(loader.diskPath(url)).filename().string();
  EXPECT_EQ(filesInTheCache(), (std::set<std::string>{kLiveTemporary, picture}));
}

// The loader's own writes pass the bound: a sweep leaves the newest picture within it.
TEST_F(ImageLoaderTest, WritesThatPassTheBoundSweepTheOldestPictures) {
  const std::string bytes = pngBytes(4, 3);
  ImageLoader loader(client, folder.string(), bytes.size() * 5 / 2);
  std::vector<std::string> urls;
  for (int i = 0; i < 3; ++i) {
    const std::string path = "/img/" + std::to_string(i) + ".png";
    server.reply("GET", path, TestServer::Reply{200, "image/png", bytes, 0});
    urls.push_back(server.url(path));
    ASSERT_TRUE(load(loader, urls.back()));
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::BackgroundQueue::shared().isIdle() && kit::DriveCalls::shared().isIdle(); }, 30));
    // Pictures written in a row may share a tick of the file system's clock: each is dated a
    // second after the one before, and the one whose write passes the bound is the newest.
    const timespec then{::time(nullptr) - 100 + i, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, loader.diskPath(urls.back()).c_str(), times, 0), 0);
  }
  EXPECT_FALSE(loader.isOnDisk(urls[0]));
  EXPECT_FALSE(loader.isOnDisk(urls[1]));
  EXPECT_TRUE(loader.isOnDisk(urls[2]));
  EXPECT_EQ(bytesInTheCache(), bytes.size());
}

// A picture costs what its view draws: an 8000 x 8000 photo in a 60 x 60 point view on a
// screen of scale 2 is kept at 120 x 120 pixels (a JPEG decoded at an eighth, then averaged
// down), its size in points still the photo's. A larger view of the same address gets a
// larger copy, which then takes the smaller's place and serves the small view too.
TEST_F(ImageLoaderTest, ALargePictureIsKeptAtTheSizeItsViewDrawsAndALargerViewGetsALargerCopy) {
  kit::Screen::mainScreen().setScale(2);
  server.reply("GET", "/img/photo.jpg", TestServer::Reply{200, "image/jpeg", greyJpegBytes(8000, 8000), 0});
  const std::string url = server.url("/img/photo.jpg");
  ImageLoader loader(client, folder.string());

  auto small = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 60, 60));
  ImagePtr smallCopy = shown(loader, small, url);
  ASSERT_TRUE(smallCopy);
  EXPECT_EQ(smallCopy->pixelWidth(), 120);
  EXPECT_EQ(smallCopy->pixelHeight(), 120);
  EXPECT_EQ(smallCopy->size(), (kit::Size{8000, 8000}));
  EXPECT_EQ(loader.memoryCacheBytes(), 120u * 120u * 4u);
  ASSERT_TRUE(settle());  // its file written

  auto large = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 200, 200));
  ImagePtr largeCopy = shown(loader, large, url);
  ASSERT_TRUE(largeCopy);
  EXPECT_EQ(largeCopy->pixelWidth(), 400);
  EXPECT_EQ(loader.memoryCacheBytes(), 400u * 400u * 4u) << "one copy an address, the larger";
  EXPECT_EQ(server.requestCount(), 1u) << "the larger copy was made from the cached file";

  auto again = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 60, 60));
  loader.setImageWithURL(again, url);
  EXPECT_EQ(again->image(), largeCopy) << "a larger copy serves a smaller view at once";
}

// How many pixels a view needs follows its content mode: cover its bounds (filled, aspect
// fill), reach them (aspect fit), or every pixel where the picture is drawn at its own size or
// the view keeps it whole; a caller without a view gets every pixel unless it asks less.
TEST_F(ImageLoaderTest, APictureIsDecodedForWhatItsViewDraws) {
  kit::Screen::mainScreen().setScale(2);
  server.reply("GET", "/img/wide.jpg", TestServer::Reply{200, "image/jpeg", greyJpegBytes(4000, 2000), 0});
  const std::string url = server.url("/img/wide.jpg");
  struct Case {
    const char* name;
    kit::ContentMode mode;
    bool keepsWhole;
    int width;
    int height;
  };
  const Case cases[] = {
      {"filled", kit::ContentMode::ScaleToFill, false, 240, 120},
      {"aspect fill", kit::ContentMode::ScaleAspectFill, false, 240, 120},
      {"aspect fit", kit::ContentMode::ScaleAspectFit, false, 120, 60},
      {"at its own size", kit::ContentMode::Center, false, 4000, 2000},
      {"kept whole", kit::ContentMode::ScaleAspectFill, true, 4000, 2000},
  };
  ImageLoader loader(client, folder.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loader.clearMemory();
    auto view = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 60, 60));
    view->setContentMode(c.mode);
    view->setKeepsWholePicture(c.keepsWhole);
    ImagePtr copy = shown(loader, view, url);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pixelWidth(), c.width);
    EXPECT_EQ(copy->pixelHeight(), c.height);
  }
  loader.clearMemory();
  ImagePtr whole = load(loader, url);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->pixelWidth(), 4000);
  bool done = false;
  ImagePtr asked;
  loader.loadImage(
      url,
      [&](ImagePtr image) {
        asked = image;
        done = true;
      },
      {}, kit::PictureNeed::covering(100, 100));
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
  EXPECT_EQ(asked, whole) << "a whole copy serves any need";
}

// A view asks before layout gives it a size: its picture is decoded at the size it has when
// the bytes are in; laid out larger later, it gets a larger copy.
TEST_F(ImageLoaderTest, AViewIsGivenItsPictureAtTheSizeLayoutGaveIt) {
  kit::Screen::mainScreen().setScale(2);
  server.reply("GET", "/img/photo.jpg",
               TestServer::Reply{200, "image/jpeg", greyJpegBytes(4000, 4000), 0}.heldIf(true));
  const std::string url = server.url("/img/photo.jpg");
  ImageLoader loader(client, folder.string());
  auto view = std::make_shared<kit::ImageView>();
  loader.setImageWithURL(view, url);
  ASSERT_TRUE(server.waitForRequestsTo("/img/photo.jpg", 1));
  view->setFrame(kit::Rect(0, 0, 50, 50));
  view->layoutIfNeeded();
  server.releaseHeld();
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return view->image() != nullptr; }, 30));
  EXPECT_EQ(view->image()->pixelWidth(), 100);
  ASSERT_TRUE(settle());  // its file written

  view->setFrame(kit::Rect(0, 0, 150, 150));
  view->layoutIfNeeded();
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return view->image()->pixelWidth() == 300; }, 30));
  EXPECT_EQ(loader.memoryCacheBytes(), 300u * 300u * 4u);
  EXPECT_EQ(server.requestCount(), 1u);
}

// Laid out larger while its picture was decoded for the size it had, a view gets it made
// again from the same bytes: not fetched again, and not shown too small.
TEST_F(ImageLoaderTest, AViewLaidOutLargerWhileItsPictureIsDecodedGetsItMadeAgainFromTheSameBytes) {
  kit::Screen::mainScreen().setScale(2);
  server.reply("GET", "/img/photo.jpg", TestServer::Reply{200, "image/jpeg", greyJpegBytes(4000, 4000), 0});
  const std::string url = server.url("/img/photo.jpg");
  ImageLoader loader(client, folder.string());
  auto view = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 50, 50));
  std::vector<int> widthsShown;
  {
    lz::test::HeldWorkers held;
    loader.setImageWithURL(view, url, nullptr, [&](ImagePtr image) { widthsShown.push_back(image->pixelWidth()); });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return server.requestCount() == 1 && client.isIdle(); }, 30));
    view->setFrame(kit::Rect(0, 0, 600, 600));
    view->layoutIfNeeded();
    kit::RunLoop::main().runOnce();
  }
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !widthsShown.empty(); }, 30));
  EXPECT_EQ(widthsShown, std::vector<int>{1200});
  EXPECT_EQ(view->image()->pixelWidth(), 1200);
  EXPECT_EQ(server.requestCount(), 1u);
}

// The memory cache counts what its pictures hold decoded, not their files: three flat
// pictures of a few kilobytes each hold 4 MB decoded (in whole pages of memory), and a bound of
// 10 MB keeps two of them. A picture larger than the whole bound is not kept.
TEST_F(ImageLoaderTest, TheMemoryCacheCountsDecodedBytes) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t held = (std::size_t{1000} * 1000 * 4 + page - 1) / page * page;
  const std::string flat = pngBytes(1000, 1000);
  ASSERT_LT(flat.size(), 100u * 1024u);
  ImageLoader loader(client, folder.string(), ImageLoader::kDiskCacheBytes, 10u * 1024u * 1024u);
  std::vector<std::string> urls;
  for (int i = 0; i < 3; ++i) {
    const std::string path = "/img/flat" + std::to_string(i) + ".png";
    server.reply("GET", path, TestServer::Reply{200, "image/png", flat, 0});
    urls.push_back(server.url(path));
    ASSERT_TRUE(load(loader, urls.back()));
  }
  EXPECT_EQ(loader.memoryCacheBytes(), 2 * held);
  EXPECT_FALSE(loader.cachedImage(urls[0])) << "the least recently used went";
  EXPECT_TRUE(loader.cachedImage(urls[1]));
  EXPECT_TRUE(loader.cachedImage(urls[2]));

  server.reply("GET", "/img/huge.png", TestServer::Reply{200, "image/png", pngBytes(2000, 2000), 0});
  ASSERT_TRUE(load(loader, server.url("/img/huge.png")));
  EXPECT_FALSE(loader.cachedImage(server.url("/img/huge.png")));
  EXPECT_EQ(loader.memoryCacheBytes(), 2 * held) << "nothing went for a picture not kept";
}

// The cache's folder is a link to another folder, or (where the tests may give it away)
// another user's: the cache leaves it alone, its sweeps and its clearing remove nothing
// there, and pictures still load, from the network, kept in memory.
TEST_F(ImageLoaderTest, ACacheFolderThatIsALinkOrAnotherUsersIsNotUsed) {
  const auto elsewhere = folder.parent_path() / (folder.filename().string() + "-elsewhere");
  struct Case {
    const char* name;
    bool link;
  };
  for (const Case& c : {Case{"a link", true}, Case{"another user's", false}}) {
    SCOPED_TRACE(c.name);
    if (!c.link && ::geteuid() != 0) continue;  // only root gives a folder away
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(elsewhere);
    std::filesystem::create_directories(elsewhere);
    std::ofstream(elsewhere / "settings.json") << "{}";
    std::ofstream(elsewhere / "notes.txt") << "mine";
    if (c.link) {
      std::filesystem::create_directory_symlink(elsewhere, folder);
    } else {
      std::filesystem::rename(elsewhere, folder);
      ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
    }
    const auto target = c.link ? elsewhere : folder;
    const std::set<std::string> before{"notes.txt", "settings.json"};
    {
      ImageLoader loader(client, folder.string(), 1);  // any file passes the bound
      const std::string url = server.url("/img/a.png");
      ASSERT_TRUE(load(loader, url));
      ASSERT_TRUE(settle());
      EXPECT_EQ(loader.sweepDisk(), 0u);
      loader.clearDisk();
      ASSERT_TRUE(settle());
      ImageLoader fresh(client, folder.string(), 1);
      ASSERT_TRUE(load(fresh, url));
      ASSERT_TRUE(settle());
    }
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(target)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, before);
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(elsewhere);
  }
  EXPECT_EQ(server.requestsTo("/img/a.png").size(), ::geteuid() == 0 ? 4u : 2u) << "no picture came from the disk";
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
  kit::RunLoop::main().runUntil([] { return kit::BackgroundQueue::shared().isIdle() && kit::DriveCalls::shared().isIdle(); }, 30);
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
  std::optional<std::string> got;
  bool done = false;
  ImageLoader::fetchData(
      client, server.url("/img/a.png"),
      [&](auto data) {
        got = std::move(data);
        done = true;
      },
      {});
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->size(), pngBytes(4, 3).size());

  done = false;
  ImageLoader::fetchData(
      client, server.url("/img/missing"),
      [&](auto data) {
        got = std::move(data);
        done = true;
      },
      {});
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }));
  EXPECT_FALSE(got);
}

}  // namespace
