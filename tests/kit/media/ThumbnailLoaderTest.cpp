// Thumbnails are read on threads made for waiting (sharing a read with anyone else who wants
// the same file), made on a worker thread, kept by the file's version within a bound of bytes,
// and asked for in the order of what the grid shows.
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/PictureReads.h"
#include "kit/media/ThumbnailLoader.h"
#include "support/CallsClock.h"
#include "support/HeldFileRead.h"
#include "support/PictureFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Urgency = kit::DriveCalls::Urgency;

class ThumbnailLoaderTest : public ::testing::Test {
 protected:
  // Whatever the test's assertions did: its wants go with the reads (their thumbnails' and their
  // callers' answers never come), so the next test starts with nothing held or under way.
  void TearDown() override {
    kit::DriveCalls::shared().settle();
    kit::BackgroundQueue::shared().settle();
    kit::RunLoop::main().reset();
    kit::PictureReads::shared().forget();
    lz::test::CallsClock::reset();
  }

  static bool waitUntil(const std::function<bool()>& done) { return kit::RunLoop::main().runUntil(done, 30); }
  // Until the loader has nothing under way and nothing is left on the threads.
  static bool waitUntilDone(const kit::ThumbnailLoader& loader) {
    return waitUntil([&] {
      return loader.queuedCount() == 0 && kit::BackgroundQueue::shared().isIdle() && kit::DriveCalls::shared().isIdle();
    });
  }

  // Files p00.png, p01.png, ... of `width` x 20 pixels, as listed.
  std::vector<kit::PhotoFile> put(int count, int width = 20) {
    std::vector<kit::PhotoFile> photos;
    for (int i = 0; i < count; ++i) {
      const std::string name = kit::format("p%02d.png", i);
      folder_.putPng(name, *lz::test::gradient(width, 20));
      photos.push_back(folder_.photo(name));
    }
    return photos;
  }

  lz::test::PictureFolder folder_;
};

// A file whose read has brought nothing a while after it was asked for is said to wait for its
// drive (told as ready, so its cell says so), one read meanwhile is not, and the word goes with
// the thumbnail; the look that finds them stops once each read was seen twice.
TEST_F(ThumbnailLoaderTest, AFileWhoseReadBroughtNothingForAWhileIsSaidToWait) {
  const auto photos = put(2);
  lz::test::HeldFileReads reads("/p00");
  auto loader = kit::ThumbnailLoader::create(8, 1);
  std::vector<std::string> told;
  loader->setReady([&](const std::string& path) { told.push_back(path); });
  loader->show(photos);
  ASSERT_TRUE(reads.waitForHeld(1));
  lz::test::HeldFileRead::letItStall();  // the other file's read goes on beside it
  ASSERT_TRUE(waitUntil([&] { return loader->cached(photos[1]) != nullptr; }));
  kit::RunLoop::main().advance(kit::ThumbnailLoader::kWaitingAfter);
  kit::RunLoop::main().runOnce();
  EXPECT_FALSE(loader->waiting(photos[0])) << "not at the first look";
  kit::RunLoop::main().advance(kit::ThumbnailLoader::kWaitingAfter);
  kit::RunLoop::main().runOnce();
  EXPECT_TRUE(loader->waiting(photos[0]));
  EXPECT_FALSE(loader->waiting(photos[1]));
  EXPECT_EQ(told, (std::vector<std::string>{photos[1].path, photos[0].path}));
  EXPECT_EQ(kit::RunLoop::main().timerCount(), 0u) << "nothing looks again";
  reads.release();
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_FALSE(loader->waiting(photos[0]));
  EXPECT_TRUE(loader->cached(photos[0])->image);
}

// The bound counts the thumbnails' bytes; another version of a file (rewritten, another size)
// is another thumbnail, read anew.
TEST_F(ThumbnailLoaderTest, ThumbnailsAreKeptByVersionWithinABoundOfTheirBytes) {
  auto photos = put(3);
  std::size_t oneEntry = 0;
  {
    auto measure = kit::ThumbnailLoader::create(8, 1);
    measure->request(photos[0]);
    ASSERT_TRUE(waitUntilDone(*measure));
    oneEntry = measure->cachedBytes();
    EXPECT_GE(oneEntry, std::size_t{8 * 8 * 4});
  }
  auto loader = kit::ThumbnailLoader::create(8, 1, 2 * oneEntry);
  loader->request(photos[0]);
  loader->request(photos[1]);
  ASSERT_TRUE(waitUntilDone(*loader));
  loader->cached(photos[1]);
  loader->cached(photos[0]);  // photos[1] is now the least recently used
  loader->request(photos[2]);
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_EQ(loader->cachedCount(), 2u);
  EXPECT_LE(loader->cachedBytes(), 2 * oneEntry);
  EXPECT_TRUE(loader->cached(photos[0]));
  EXPECT_FALSE(loader->cached(photos[1]));

  const std::size_t readsBefore = kit::PictureReads::shared().begunCount();
  folder_.putPng("p00.png", *lz::test::gradient(30, 20));
  const kit::PhotoFile rewritten = folder_.photo("p00.png");
  EXPECT_FALSE(loader->cached(rewritten)) << "a file rewritten is not the picture kept";
  loader->request(rewritten);
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_EQ(kit::PictureReads::shared().begunCount(), readsBefore + 1);
  ASSERT_TRUE(loader->cached(rewritten));
  EXPECT_TRUE(loader->cached(rewritten)->image);
}

// Eight files in view on a drive not yet known, the first held; the grid scrolls to four others:
// the first view's files go down behind the four. Once the held read stalls, the drive answered
// not even a first read: its waits overlap, and every file begins beside it.
TEST_F(ThumbnailLoaderTest, FilesInViewGoBeforeThoseScrolledAway) {
  const auto photos = put(12);
  lz::test::HeldFileReads reads("Pictures/p");
  auto loader = kit::ThumbnailLoader::create(8, 1);
  loader->show({photos.begin(), photos.begin() + 8});
  ASSERT_TRUE(reads.waitForHeld(1));
  loader->show({photos.begin() + 8, photos.end()});
  EXPECT_EQ(loader->queuedCount(Urgency::Later), 8u) << "the first view's files went down";
  EXPECT_EQ(loader->queuedCount(Urgency::Shown), 4u);
  EXPECT_EQ(reads.startsOf(""), 1u) << "nothing beside the first read before it stalls";
  lz::test::HeldFileRead::letItStall();
  ASSERT_TRUE(reads.waitForHeld(12));
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reads.startsOf(kit::format("/p%02d.png", i)), 1u);
  }
  reads.release();
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_EQ(loader->cachedCount(), 12u);
}

// On a drive whose reads all stall, past its share one read begins a stall: the files a scroll
// just brought into view begin before those that stayed in view without beginning.
TEST_F(ThumbnailLoaderTest, FilesJustScrolledIntoViewGoBeforeThoseThatStayed) {
  const auto photos = put(24);
  lz::test::HeldFileReads reads("Pictures/p");
  auto loader = kit::ThumbnailLoader::create(8, 1);
  loader->show({photos.begin(), photos.begin() + 20});
  ASSERT_TRUE(reads.waitForHeld(1));
  lz::test::HeldFileRead::letItStall();
  const std::size_t overlapped = 1 + kit::DriveCalls::kDriveShare;
  ASSERT_TRUE(reads.waitForHeld(overlapped));
  loader->show({photos.begin() + 4, photos.end()});  // p17-p19 stayed unbegun, p20-p23 came
  lz::test::HeldFileRead::letItStall();
  ASSERT_TRUE(reads.waitForHeld(overlapped + 1));
  const auto started = reads.starts();
  ASSERT_EQ(started.size(), overlapped + 1);
  EXPECT_NE(started.back().find("/p20.png"), std::string::npos) << started.back();
  reads.release();
  ASSERT_TRUE(waitUntilDone(*loader));
}

// Past the bound of requests under way, the oldest of those scrolled away is let go, never one in
// view while another waits below it: a file in view is read however far the grid was scrolled.
TEST_F(ThumbnailLoaderTest, PastTheBoundOfRequestsOneScrolledAwayIsLetGoFirst) {
  const int extra = 6;
  const auto photos = put(static_cast<int>(kit::ThumbnailLoader::kMaxQueued) + extra);
  lz::test::HeldFileReads reads("Pictures/p");
  auto loader = kit::ThumbnailLoader::create(8, 1);
  loader->show({photos.begin(), photos.begin() + 4});
  for (auto file = photos.begin() + 4; file != photos.end(); ++file) loader->request(*file, Urgency::Later);
  EXPECT_EQ(loader->queuedCount(), kit::ThumbnailLoader::kMaxQueued);
  EXPECT_EQ(loader->queuedCount(Urgency::Shown), 4u) << "every file in view still asked for";
  reads.release();
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_TRUE(loader->cached(photos[0]));
  EXPECT_FALSE(loader->cached(photos[4])) << "the oldest scrolled away was let go";
}

// A thumbnail and a pick of one file: one read, its bytes handed to both. The read goes on
// while anyone wants it and is let go once nobody does.
TEST_F(ThumbnailLoaderTest, AThumbnailAndAPickOfOneFileShareOneRead) {
  const auto photos = put(2);
  auto& shared = kit::PictureReads::shared();
  lz::test::HeldFileReads reads("/p0");
  auto loader = kit::ThumbnailLoader::create(8, 1);
  const std::size_t begun = shared.begunCount();
  loader->request(photos[0]);
  ASSERT_TRUE(reads.waitForHeld(1));
  std::optional<kit::PictureReads::Outcome> picked;
  shared.want(photos[0], Urgency::Asked, 0, [&](const kit::PictureReads::Outcome& outcome) { picked = outcome; });
  EXPECT_EQ(shared.begunCount(), begun + 1);

  auto other = kit::ThumbnailLoader::create(8, 1);
  other->request(photos[1]);
  const std::uint64_t dropped = shared.want(photos[1], Urgency::Asked, 0, [](const kit::PictureReads::Outcome&) {
    ADD_FAILURE() << "told after letting go";
  });
  ASSERT_TRUE(reads.waitForHeld(2));
  shared.letGo(dropped);
  EXPECT_EQ(shared.underWayCount(), 2u) << "the thumbnail still wants it";
  other->dropRequests();
  EXPECT_EQ(shared.underWayCount(), 1u) << "nobody wants it: let go";

  reads.release();
  ASSERT_TRUE(waitUntil([&] { return picked.has_value() && loader->cached(photos[0]) && shared.underWayCount() == 0; }));
  ASSERT_TRUE(picked->bytes);
  EXPECT_EQ(picked->bytes->size(), std::filesystem::file_size(photos[0].path));
  EXPECT_TRUE(loader->cached(photos[0])->image);
  EXPECT_EQ(reads.startsOf("/p00.png"), 1u);
  EXPECT_FALSE(other->cached(photos[1]));
}

// As many files of a drive held in their reads as the program's ceiling holds threads for what
// shows: a further thumbnail of that drive waits its turn, and a tap on that file raises its read
// to a person's turn, which has threads of its own.
TEST_F(ThumbnailLoaderTest, ATapJoiningAWaitingThumbnailReadRaisesIt) {
  constexpr std::size_t kHeld = kit::DriveCalls::kMostHeld - kit::DriveCalls::kDurableReserve;
  const auto photos = put(static_cast<int>(kHeld));
  folder_.putPng("q.png", *lz::test::gradient(20, 20));
  const kit::PhotoFile free = folder_.photo("q.png");
  lz::test::HeldFileReads reads("Pictures/p");
  for (const auto& photo : photos) kit::PictureReads::shared().want(photo, Urgency::Shown, 0, [](const auto&) {});
  // Each held read stops counting against its drive's share once it stalls: the next goes on.
  for (std::size_t expected = 1;; ++expected) {
    ASSERT_TRUE(reads.waitForHeld(std::min(expected, kHeld)));
    if (expected >= kHeld) break;
    lz::test::HeldFileRead::letItStall();
  }
  auto loader = kit::ThumbnailLoader::create(8, 1);
  loader->request(free);
  lz::test::HeldFileRead::letItStall();
  for (int i = 0; i < 5; ++i) kit::RunLoop::main().runOnce();
  EXPECT_EQ(kit::DriveCalls::shared().waitingCount(), 1u) << "every thread for what shows is held";
  std::optional<kit::PictureReads::Outcome> picked;
  kit::PictureReads::shared().want(free, Urgency::Asked, 0, [&](const kit::PictureReads::Outcome& outcome) { picked = outcome; });
  ASSERT_TRUE(waitUntil([&] { return picked.has_value(); }));
  EXPECT_TRUE(picked->bytes);
  EXPECT_EQ(reads.heldNow(), kHeld);
  EXPECT_EQ(reads.startsOf("/q.png"), 1u);
  reads.release();
  ASSERT_TRUE(waitUntilDone(*loader));
}

// A file whose read is still held in the kernel is not opened again (on a filesystem whose
// read stalls, an open of that very file waits for the held read, on some kernels for good): a
// want after everyone let go waits for the held read's thread and is served by a new read once
// it is back; after a read was found too slow, a want while it is still held is answered so at
// once.
TEST_F(ThumbnailLoaderTest, AFileWhoseReadIsStillHeldIsNotOpenedAgain) {
  const auto photos = put(2);
  auto& shared = kit::PictureReads::shared();
  lz::test::HeldFileReads reads("/p0");
  std::optional<kit::PictureReads::Outcome> first;
  const std::uint64_t letGo = shared.want(photos[0], Urgency::Shown, 0, [&](const auto& outcome) { first = outcome; });
  ASSERT_TRUE(reads.waitForHeld(1));
  shared.letGo(letGo);
  std::optional<kit::PictureReads::Outcome> again;
  shared.want(photos[0], Urgency::Asked, 0, [&](const auto& outcome) { again = outcome; });
  for (int i = 0; i < 5; ++i) kit::RunLoop::main().runOnce();
  EXPECT_EQ(reads.startsOf("/p00.png"), 1u) << "not opened beside its held read";
  EXPECT_FALSE(again.has_value());

  shared.want(photos[1], Urgency::Shown, 0, [](const auto&) {});
  lz::test::HeldFileRead::letItStall();  // the tap's read, held, keeps its drive no more
  ASSERT_TRUE(reads.waitForHeld(2));
  lz::test::CallsClock::advance(kit::DriveCalls::kLongestRead + std::chrono::seconds(1));
  std::optional<kit::PictureReads::Outcome> afterTooSlow;
  ASSERT_TRUE(waitUntil([&] { return again.has_value() || shared.heldCount() == 2; }));
  ASSERT_TRUE(waitUntil([&] { return shared.underWayCount() == 0; })) << "both answered too slow";
  shared.want(photos[1], Urgency::Asked, 0, [&](const auto& outcome) { afterTooSlow = outcome; });
  ASSERT_TRUE(waitUntil([&] { return afterTooSlow.has_value(); }));
  EXPECT_EQ(afterTooSlow->problem, kit::PictureFile::Problem::TooSlow);
  EXPECT_EQ(reads.startsOf("/p01.png"), 1u);

  reads.release();
  ASSERT_TRUE(waitUntil([&] { return shared.heldCount() == 0 && kit::DriveCalls::shared().isIdle(); }));
  EXPECT_FALSE(first.has_value()) << "a want let go is told nothing";
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->problem, kit::PictureFile::Problem::TooSlow) << "the held read it waited for was too slow";
  EXPECT_EQ(reads.startsOf("/p00.png"), 1u);
}

// A file that could not be read is said on its cell while the grid lives, without reading it
// again; once the grid goes (the picker closes), it is no thumbnail: the next opening reads it
// anew, and a drive that has come back since gives its picture.
TEST_F(ThumbnailLoaderTest, AFileThatCouldNotBeReadIsReadAgainOnceTheGridHasGone) {
  const auto photos = put(1);
  const std::filesystem::path file = photos[0].path;
  const std::filesystem::path away = file.string() + ".away";
  std::filesystem::rename(file, away);  // gone from its drive for a moment
  auto loader = kit::ThumbnailLoader::create(8, 1);
  auto& shared = kit::PictureReads::shared();
  const std::size_t begun = shared.begunCount();
  loader->request(photos[0]);
  ASSERT_TRUE(waitUntilDone(*loader));
  ASSERT_TRUE(loader->cached(photos[0]));
  EXPECT_EQ(loader->cached(photos[0])->problem, kit::PictureFile::Problem::CannotOpen);
  loader->request(photos[0]);
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_EQ(shared.begunCount(), begun + 1) << "said until the grid goes, not read again";

  loader->dropRequests();
  std::filesystem::rename(away, file);
  EXPECT_FALSE(loader->cached(photos[0])) << "a failed read is no thumbnail";
  EXPECT_EQ(loader->cachedCount(), 0u);
  loader->request(photos[0]);
  ASSERT_TRUE(waitUntilDone(*loader));
  EXPECT_EQ(shared.begunCount(), begun + 2);
  ASSERT_TRUE(loader->cached(photos[0]));
  EXPECT_TRUE(loader->cached(photos[0])->image);
}

TEST_F(ThumbnailLoaderTest, ALoaderGoneBeforeItsTurnDoesNothing) {
  const auto photos = put(1);
  int ready = 0;
  {
    auto loader = kit::ThumbnailLoader::create(8, 1);
    loader->setReady([&](const std::string&) { ++ready; });
    loader->request(photos[0]);
  }
  EXPECT_EQ(kit::PictureReads::shared().underWayCount(), 0u);
  ASSERT_TRUE(waitUntil([] { return kit::DriveCalls::shared().isIdle() && kit::BackgroundQueue::shared().isIdle(); }));
  kit::RunLoop::main().runOnce();
  EXPECT_EQ(ready, 0);
}

}  // namespace
