// Picture files read as data within bounds, thumbnails, and the resampling behind both.
#include "kit/media/ImageScaling.h"
#include "kit/media/PictureFile.h"
#include "kit/media/ImageCodec.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/MemoryPages.h"
#include "kit/foundation/WorkBudget.h"
#include "support/CraftedJpeg.h"
#include "support/CraftedPng.h"
#include "support/FreedBlocks.h"
#include "support/ManyScanJpeg.h"
#include "support/PictureFolder.h"
#include "TestPictures.h"
#include "support/ReadsInOrder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <functional>
#include <future>
#include <stop_token>
#include <thread>

namespace {

using kit::PictureFile;
using Problem = PictureFile::Problem;

// A PNG whose header (checksum and all) names other dimensions than its data: the bound is
// read from the header.
std::vector<std::uint8_t> pngClaiming(int width, int height) {
  auto bytes = kit::PngCodec::encode(*lz::test::gradient(4, 4));
  const auto put = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  };
  put(16, static_cast<std::uint32_t>(width));
  put(20, static_cast<std::uint32_t>(height));
  put(29, static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17)));  // over "IHDR" and its data
  return bytes;
}

// The first half of a JPEG: its header whole, its picture cut short.
std::vector<std::uint8_t> jpegCutInHalf() {
  auto bytes = kit::JpegCodec::encode(*lz::test::gradient(64, 64), 0.9);
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// A JPEG whose frame header names another height.
std::vector<std::uint8_t> jpegClaimingHeight(int height) {
  auto bytes = kit::JpegCodec::encode(*lz::test::gradient(16, 16), 0.9);
  for (std::size_t at = 2; at + 9 < bytes.size(); ++at) {
    if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {
      bytes[at + 5] = static_cast<std::uint8_t>(height >> 8);
      bytes[at + 6] = static_cast<std::uint8_t>(height & 0xFF);
      break;
    }
  }
  return bytes;
}

TEST(PictureFileTest, ReadsPicturesAndRefusesWhatIsOutOfBoundsBeforeDecoding) {
  lz::test::PictureFolder folder;
  struct Case {
    const char* name;
    std::function<std::string()> put;
    Problem problem;
    int width;
  };
  const Case cases[] = {
      {"png", [&] { return folder.putPng("a.png", *lz::test::gradient(30, 20)); }, Problem::None, 30},
      {"jpeg", [&] { return folder.putJpeg("b.jpg", *lz::test::gradient(40, 10)); }, Problem::None, 40},
      {"at the side bound", [&] { return folder.putBytes("c.png", pngClaiming(8000, 1)); }, Problem::Broken, 0},
      {"wider than the bound", [&] { return folder.putBytes("d.png", pngClaiming(8001, 1)); }, Problem::TooManyPixels, 0},
      {"a JPEG taller than the bound", [&] { return folder.putBytes("e.jpg", jpegClaimingHeight(9000)); },
       Problem::TooManyPixels, 0},
      {"over 40 MB", [&] { return folder.putSparse("f.png", PictureFile::kMaxBytes + 1); }, Problem::TooManyBytes, 0},
      {"cut short", [&] { return folder.putBytes("g.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}); },
       Problem::Broken, 0},
      {"a JPEG cut short", [&] { return folder.putBytes("h.jpg", jpegCutInHalf()); }, Problem::Broken, 0},
      {"a 12-bit JPEG", [&] { return folder.putBytes("m.jpg", lz::test::CraftedJpeg::ofPrecision(12)); },
       Problem::Unsupported, 0},
      {"text under a picture's name", [&] { return folder.putBytes("i.png", {'h', 'e', 'l', 'l', 'o'}); },
       Problem::NotAPicture, 0},
      {"missing", [&] { return (folder.path() / "none.png").string(); }, Problem::CannotOpen, 0},
      {"a folder", [&] {
         folder.makeFolder();
         std::filesystem::create_directory(folder.path() / "k.png");
         return (folder.path() / "k.png").string();
       },
       Problem::CannotOpen, 0},
      {"a FIFO, which must not hold the reader", [&] {
         folder.makeFolder();
         const std::string fifo = (folder.path() / "l.png").string();
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         return fifo;
       },
       Problem::CannotOpen, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = PictureFile::readHere(c.put());
    EXPECT_EQ(result.problem, c.problem);
    EXPECT_EQ(result.image != nullptr, c.problem == Problem::None);
    if (result.image) {
      EXPECT_EQ(result.image->pixelWidth(), c.width);
    }
  }
}

TEST(PictureFileTest, ThumbnailsAreSquaresOfThePicturesMiddle) {
  lz::test::PictureFolder folder;
  // Left third red, middle green, right third blue: the square of the middle is green.
  auto stripes = kit::Image::filled(300, 100, 0, 0, 0);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 300; ++x) stripes->mutableRgba()[(static_cast<std::size_t>(y) * 300 + x) * 4 + x / 100] = 255;
  }
  for (const std::string& file : {folder.putPng("s.png", *stripes), folder.putJpeg("s.jpg", *stripes)}) {
    SCOPED_TRACE(file);
    const auto thumbnail = PictureFile::readHere(file, 40, 2);
    ASSERT_TRUE(thumbnail.image);
    EXPECT_EQ(thumbnail.image->pixelWidth(), 40);
    EXPECT_EQ(thumbnail.image->pixelHeight(), 40);
    EXPECT_EQ(thumbnail.image->size().width, 20);
    const std::uint8_t* middle = &thumbnail.image->rgba()[(20 * 40 + 20) * 4];
    EXPECT_LT(middle[0], 40);
    EXPECT_GT(middle[1], 200);
    EXPECT_LT(middle[2], 40);
  }
  EXPECT_EQ(PictureFile::readHere(folder.putSparse("big.png", PictureFile::kMaxBytes + 1), 40).problem,
            Problem::TooManyBytes);
  EXPECT_EQ(PictureFile::readHere(folder.putBytes("cut.jpg", jpegCutInHalf()), 40).problem, Problem::Broken);
}

// The bounds hold on the size the libraries read, whatever a header walk of our own would have
// found: a decoy frame header that such a walk takes for the picture's hides nothing. What
// would cost too much to decode is said as such.
TEST(PictureFileTest, FilesAreJudgedOnWhatTheLibrariesReadBeforeAnythingIsDecoded) {
  lz::test::PictureFolder folder;
  const auto frame = [](int side, int scans) {
    lz::test::CraftedJpeg::Frame jpeg;
    jpeg.width = jpeg.height = side;
    jpeg.scans = {{{0}, 0, 0, 0, 0}};
    for (int i = 1; i < scans; ++i) jpeg.scans.push_back({{0}, 1, 1, 0, 0});
    return lz::test::CraftedJpeg::make(jpeg);
  };
  // The decoy: "FF 00" and a length over an APP1 marker whose segment holds a 64 x 64 frame.
  const auto behindADecoy = [](std::vector<std::uint8_t> real) {
    const std::vector<std::uint8_t> decoy = {0xFF, 0xD8, 0xFF, 0x00, 0x00, 0x06, 0xFF, 0xE1, 0x00, 0x0F, 0xFF, 0xC0,
                                             0x00, 0x0B, 0x08, 0x00, 0x40, 0x00, 0x40, 0x01, 0x01, 0x11, 0x00};
    real.erase(real.begin(), real.begin() + 2);
    real.insert(real.begin(), decoy.begin(), decoy.end());
    return real;
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    Problem problem;
  } cases[] = {
      {"a 9000 x 9000 frame behind a decoy", behindADecoy(frame(9000, 1)), Problem::TooManyPixels},
      {"a 64 x 64 frame behind a decoy", behindADecoy(frame(64, 1)), Problem::None},
      {"too many scans", lz::test::ManyScanJpeg::make(64, 64, kit::JpegCodec::kMaxScans + 1), Problem::TooCostly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.putBytes("decoy.jpg", c.bytes);
    EXPECT_EQ(PictureFile::readHere(file).problem, c.problem);
    EXPECT_EQ(PictureFile::readHere(file, 40).problem, c.problem);
  }
}

// A stop asked for before a read, or from another thread while a large picture is decoded,
// ends the read with no picture.
TEST(PictureFileTest, AStoppedReadGivesNoPicture) {
  lz::test::PictureFolder folder;
  lz::test::CraftedJpeg::Frame progressive;
  progressive.width = progressive.height = 4000;
  progressive.components = 3;
  progressive.scans = lz::test::CraftedJpeg::usualProgression();
  lz::test::CraftedPng::Options interlaced;
  interlaced.interlaced = true;
  const std::string files[] = {
      folder.putBytes("large.jpg", lz::test::CraftedJpeg::make(progressive)),
      folder.putBytes("large.png", lz::test::CraftedPng::make(*kit::Image::filled(2000, 2000, 9, 9, 9), interlaced)),
  };
  std::stop_source stopped;
  stopped.request_stop();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(PictureFile::readHere(file, 0, 1.0, stopped.get_token()).problem, Problem::Stopped);
    EXPECT_EQ(PictureFile::readHere(file, 40, 1.0, stopped.get_token()).problem, Problem::Stopped);
    EXPECT_FALSE(kit::ImageCodec::decodeFile(file, 1.0, stopped.get_token()));

    std::stop_source source;
    auto read = std::async(std::launch::async, [&] { return PictureFile::readHere(file, 0, 1.0, source.get_token()); });
    source.request_stop();
    const auto result = read.get();
    EXPECT_EQ(result.problem, Problem::Stopped);
    EXPECT_FALSE(result.image);
  }
}

// The bytes' arrival is bounded by their count and their progress only: a read that costs
// more of the thread's CPU than the decoder is allowed before it knows the picture's size (a
// large file, a busy machine) leaves the whole decode budget to the decode.
TEST(PictureFileTest, TheFilesReadIsNotChargedToItsDecode) {
  lz::test::PictureFolder folder;
  const std::string png = folder.putPng("p.png", *lz::test::gradient(64, 48));
  const std::string jpeg = folder.putJpeg("j.jpg", *lz::test::gradient(64, 48));
  bool costly = true;
  const kit::folders::ReadCallForTesting costlyRead(lz::test::readsInOrder([&](int fd, void* into, std::size_t most, off_t at, bool) {
    if (costly) {
      const auto until = kit::WorkBudget::threadCpuTime() + kit::decodeBudget(0) + std::chrono::milliseconds(20);
      while (kit::WorkBudget::threadCpuTime() < until) {
      }
    }
    costly = false;
    return ::pread(fd, into, most, at);
  }));
  const auto whole = PictureFile::readHere(png);
  EXPECT_EQ(whole.problem, Problem::None);
  EXPECT_TRUE(whole.image);
  costly = true;
  const auto thumbnail = PictureFile::readHere(jpeg, 40);
  EXPECT_EQ(thumbnail.problem, Problem::None);
  EXPECT_TRUE(thumbnail.image);
}

// A picked file's bytes, once used and let go, hold none of their pages: the heap would keep the
// freed block resident for the next blocks (glibc keeps blocks of up to 32 MB).
TEST(PictureFileTest, AFilesBytesGiveTheirMemoryBackOnceLetGo) {
  if (!lz::test::FreedBlocks::available()) GTEST_SKIP() << "needs the sanitizers' allocation hooks";
  lz::test::PictureFolder folder;
  const std::vector<std::uint8_t> written(2 * kit::MemoryPages::kGivenBackFrom + 100, 0x5A);
  const std::string path = folder.putBytes("large.jpg", written);
  lz::test::FreedBlocks freed(written.size(), written.size() + 64);
  {
    kit::DriveCalls::Call call;
    const PictureFile::Turn turn = PictureFile::readInTurns(path);
    std::optional<PictureFile::Bytes> read;
    while (!(read = turn(call))) {
    }
    ASSERT_TRUE(read->bytes);
    EXPECT_EQ(read->bytes->size(), written.size());
  }
  EXPECT_EQ(freed.count(), 1u);
  EXPECT_EQ(freed.residentPages(), 0u);
}

TEST(PictureFileTest, PictureNamesArePngAndJpegInAnyCase) {
  for (const char* name : {"a.png", "B.JPG", "c.jpeg", "d.Png"}) EXPECT_TRUE(PictureFile::hasPictureName(name)) << name;
  for (const char* name : {"a.gif", "png", "a.png.txt", ""}) EXPECT_FALSE(PictureFile::hasPictureName(name)) << name;
}

TEST(ImageScalingTest, GrowsWithHardEdgesAndShrinksByAveraging) {
  // 2 x 1: black, white, grown into the middle of a 6 x 2 grey target.
  auto source = kit::Image::filled(2, 1, 0, 0, 0);
  for (int c = 0; c < 3; ++c) source->mutableRgba()[4 + c] = 255;
  auto target = kit::Image::filled(6, 2, 100, 100, 100);
  kit::ImageScaling::drawInto(*source, *target, kit::Rect(1, 0, 4, 2));
  const auto red = [&](int x, int y) { return target->rgba()[(static_cast<std::size_t>(y) * 6 + x) * 4]; };
  EXPECT_EQ((std::vector<int>{red(0, 1), red(1, 1), red(2, 1), red(3, 1), red(4, 1), red(5, 1)}),
            (std::vector<int>{100, 0, 0, 255, 255, 100}));

  auto square = kit::ImageScaling::squareFill(*source, 1);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->rgba()[0], 127);
  // Shrunk, each pixel is the average of those it covers, also where the spans are uneven.
  auto steps = kit::Image::filled(7, 5, 0, 0, 0);
  for (std::size_t i = 0; i < steps->rgba().size(); ++i) steps->mutableRgba()[i] = static_cast<std::uint8_t>(i * 7 % 251);
  auto shrunk = kit::Image::filled(3, 2, 0, 0, 0);
  kit::ImageScaling::drawInto(*steps, *shrunk, kit::Rect(0, 0, 3, 2));
  const auto average = [&](int x0, int x1, int y0, int y1, int c) {
    int sum = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) sum += steps->rgba()[(static_cast<std::size_t>(y) * 7 + x) * 4 + c];
    }
    return sum / ((x1 - x0) * (y1 - y0));
  };
  // Columns 0-3, 2-5 and 4-7 of 7 (7/3 each, rounded out), rows 0-3 and 2-5 of 5.
  EXPECT_EQ(shrunk->rgba()[0], average(0, 3, 0, 3, 0));
  EXPECT_EQ(shrunk->rgba()[(1 * 3 + 1) * 4 + 2], average(2, 5, 2, 5, 2));
  EXPECT_EQ(shrunk->rgba()[(1 * 3 + 2) * 4 + 3], average(4, 7, 2, 5, 3));

  // A scaling whose budget ends (here its stop) ends with it.
  std::stop_source stop;
  stop.request_stop();
  kit::WorkBudget stopped(stop.get_token());
  EXPECT_FALSE(kit::ImageScaling::squareFill(*steps, 3, 1.0, &stopped));
  EXPECT_FALSE(kit::ImageScaling::drawInto(*steps, *shrunk, kit::Rect(0, 0, 3, 2), &stopped));
  EXPECT_FALSE(kit::ImageScaling::resized(*steps, 3, 2, 2.0, &stopped));
  // Resized, the picture is the whole source drawn into it, at the scale asked.
  auto resized = kit::ImageScaling::resized(*steps, 3, 2, 2.0);
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->rgba(), shrunk->rgba());
  EXPECT_EQ(resized->size(), (kit::Size{1.5, 1}));
  EXPECT_EQ(kit::ImageScaling::fitted(kit::Size{200, 100}, kit::Rect(0, 0, 100, 100)), kit::Rect(0, 25, 100, 50));
}

// The code reader's view of a picture: the brightness of each pixel in 1/1024ths, rounded,
// and shrunk by whole blocks, each the rounded mean of its pixels; the last columns and rows
// that make no whole block left out.
TEST(ImageScalingTest, GreyIsTheReadersBrightnessShrunkByWholeBlocks) {
  auto colours = kit::Image::filled(7, 5, 0, 0, 0);
  for (std::size_t i = 0; i < colours->rgba().size(); ++i) {
    colours->mutableRgba()[i] = static_cast<std::uint8_t>(i * 37 % 256);
  }
  const auto brightness = [&](int x, int y) {
    const std::uint8_t* p = &colours->rgba()[(static_cast<std::size_t>(y) * 7 + x) * 4];
    return (306 * p[0] + 601 * p[1] + 117 * p[2] + 512) >> 10;
  };
  const auto grey = kit::ImageScaling::grey(*colours, 1);
  ASSERT_TRUE(grey);
  ASSERT_EQ(grey->width, 7);
  ASSERT_EQ(grey->height, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(grey->at(x, y), brightness(x, y)) << x << ", " << y;
  }
  const auto third = kit::ImageScaling::grey(*colours, 3);
  ASSERT_TRUE(third);
  ASSERT_EQ(third->width, 2);
  ASSERT_EQ(third->height, 1);
  for (int bx = 0; bx < 2; ++bx) {
    int sum = 0;
    for (int y = 0; y < 3; ++y) {
      for (int x = 3 * bx; x < 3 * bx + 3; ++x) sum += brightness(x, y);
    }
    EXPECT_EQ(third->at(bx, 0), (sum + 4) / 9) << bx;
  }
  const auto halved = kit::ImageScaling::shrunk(*grey, 2);
  ASSERT_TRUE(halved);
  ASSERT_EQ(halved->width, 3);
  ASSERT_EQ(halved->height, 2);
  EXPECT_EQ(halved->at(2, 1), (grey->at(4, 2) + grey->at(5, 2) + grey->at(4, 3) + grey->at(5, 3) + 2) / 4);

  std::stop_source stop;
  stop.request_stop();
  kit::WorkBudget stopped(stop.get_token());
  EXPECT_FALSE(kit::ImageScaling::grey(*colours, 3, &stopped));
  EXPECT_FALSE(kit::ImageScaling::shrunk(*grey, 2, &stopped));
}

// The brightness handed on a few rows at a time (rows of 40,000 pixels: six to a handing),
// with the size shrunk by three made in the same pass: the same as grey() makes them, the rows
// no whole block holds handed on too; a receiver that refuses ends it at once.
TEST(ImageScalingTest, GreyHandedOnIsTheBrightnessAFewRowsAtATime) {
  constexpr int kWidth = 40'000;
  constexpr int kHeight = 20;
  auto colours = kit::Image::filled(kWidth, kHeight, 0, 0, 0);
  for (std::size_t i = 0; i < colours->rgba().size(); ++i) {
    colours->mutableRgba()[i] = static_cast<std::uint8_t>(i * 37 % 251);
  }
  const auto grey = kit::ImageScaling::grey(*colours, 1);
  const auto third = kit::ImageScaling::grey(*colours, 3);
  ASSERT_TRUE(grey && third);

  std::vector<std::uint8_t> handedOn;
  int handings = 0;
  const kit::ImageScaling::RowsPassedOn keep = [&](const std::uint8_t* rows, std::size_t bytes) {
    EXPECT_EQ(bytes % kWidth, 0u) << "whole rows";
    handedOn.insert(handedOn.end(), rows, rows + bytes);
    ++handings;
    return true;
  };
  const auto shrunk = kit::ImageScaling::greyPassedOn(*colours, 3, keep);
  ASSERT_TRUE(shrunk);
  EXPECT_EQ(handedOn, grey->pixels);
  EXPECT_GT(handings, 2);
  EXPECT_EQ(shrunk->width, third->width);
  EXPECT_EQ(shrunk->height, third->height);
  EXPECT_EQ(shrunk->pixels, third->pixels);

  handedOn.clear();
  EXPECT_TRUE(kit::ImageScaling::greyPassedOn(*colours, keep));
  EXPECT_EQ(handedOn, grey->pixels);

  int refusals = 0;
  const kit::ImageScaling::RowsPassedOn refuse = [&](const std::uint8_t*, std::size_t) {
    ++refusals;
    return false;
  };
  EXPECT_FALSE(kit::ImageScaling::greyPassedOn(*colours, 3, refuse));
  EXPECT_FALSE(kit::ImageScaling::greyPassedOn(*colours, refuse));
  EXPECT_EQ(refusals, 2) << "nothing is handed on after a refusal";

  std::stop_source stop;
  stop.request_stop();
  kit::WorkBudget stopped(stop.get_token());
  EXPECT_FALSE(kit::ImageScaling::greyPassedOn(*colours, 3, keep, &stopped));
  EXPECT_FALSE(kit::ImageScaling::greyPassedOn(*colours, keep, &stopped));
}

}  // namespace

