#include "kit/media/CodeDetector.h"
#include "kit/media/CodeReaderProcess.h"
#include "kit/media/QRCodeGenerator.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

using kit::CodeDetector;
using kit::CodeType;
using kit::QRCodeGenerator;
using StillSearch = kit::CodeDetector::StillSearch;

const std::vector<CodeType> kAllTypes = {CodeType::QR, CodeType::EAN13, CodeType::EAN8, CodeType::Code128};

TEST(QRCodeGeneratorTest, SquareCodeFillsTheRequestedSizeWithHardModuleEdges) {
  auto code = QRCodeGenerator::createQRCode(1024, "AB12CD");
  ASSERT_TRUE(code);
  EXPECT_EQ(code->pixelWidth(), 1024);
  EXPECT_EQ(code->pixelHeight(), 1024);
  EXPECT_EQ(code->scale(), 1.0);
  std::set<std::uint8_t> greys;
  for (std::size_t i = 0; i < code->rgba().size(); i += 4) {
    EXPECT_EQ(code->rgba()[i], code->rgba()[i + 1]);
    EXPECT_EQ(code->rgba()[i], code->rgba()[i + 2]);
    EXPECT_EQ(code->rgba()[i + 3], 255);
    greys.insert(code->rgba()[i]);
  }
  EXPECT_EQ(greys, (std::set<std::uint8_t>{0, 255}));
}

TEST(QRCodeGeneratorTest, ScaleIsSizeOverModulesWithoutRounding) {
  const auto modules = QRCodeGenerator::modules("x");
  ASSERT_FALSE(modules.empty());
  const int side = static_cast<int>(modules.size());
  EXPECT_EQ(side, 21 + 2 * QRCodeGenerator::kQuietZone);
  auto code = QRCodeGenerator::createQRCode(100, "x");
  ASSERT_TRUE(code);
  EXPECT_EQ(code->pixelWidth(), 100);  // 23 modules x 4.35 pixels
  // The quiet zone is white, the finder pattern's corner black.
  const double scale = 100.0 / side;
  auto greyAt = [&](double mx, double my) {
    int px = static_cast<int>((mx + 0.5) * scale);
    int py = static_cast<int>((my + 0.5) * scale);
    return code->rgba()[(static_cast<std::size_t>(py) * code->pixelWidth() + px) * 4];
  };
  EXPECT_EQ(greyAt(0, 0), 255);
  EXPECT_EQ(greyAt(QRCodeGenerator::kQuietZone, QRCodeGenerator::kQuietZone), 0);
}

TEST(QRCodeGeneratorTest, PixelsAPointGiveTheSameSizeInPointsWithMorePixels) {
  auto code = QRCodeGenerator::createQRCode(168, "AB12CD", 2);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->scale(), 2.0);
  EXPECT_EQ(code->pixelWidth(), 336);
  EXPECT_EQ(code->size().width, 168);
  EXPECT_EQ(CodeDetector::detectQRCodes(*code).at(0).stringValue, "AB12CD");
  EXPECT_FALSE(QRCodeGenerator::createQRCode(168, "AB12CD", 0));
}

TEST(QRCodeGeneratorTest, NothingToEncodeGivesNoImage) {
  EXPECT_FALSE(QRCodeGenerator::createQRCode(1024, ""));
  EXPECT_FALSE(QRCodeGenerator::createQRCode(0, "abc"));
  EXPECT_FALSE(QRCodeGenerator::createQRCode(-5, "abc"));
  EXPECT_FALSE(QRCodeGenerator::createQRCode(1024, std::string(8000, 'x')));
}

TEST(CodeDetectorTest, GeneratedQRCodeIsReadBack) {
  for (const std::string text : {"INV-0042", "岚芷云集 邀请码 8866", "https://example.com/a?b=c&d=e"}) {
    auto code = QRCodeGenerator::createQRCode(300, text);
    ASSERT_TRUE(code);
    auto found = CodeDetector::detectQRCodes(*code);
    ASSERT_EQ(found.size(), 1u) << text;
    EXPECT_EQ(found[0].type, CodeType::QR);
    EXPECT_EQ(found[0].stringValue, text);
  }
}

TEST(CodeDetectorTest, CodeOutsideTheRegionIsNotReported) {
  auto frame = lz::test::whiteFrame(375, 667);
  lz::test::paste(*frame, *QRCodeGenerator::createQRCode(120, "corner"), 5, 5);
  const kit::Rect centre(50, 196, 274, 274);
  EXPECT_TRUE(CodeDetector::detect(*frame, kAllTypes, centre).empty());
  ASSERT_EQ(CodeDetector::detect(*frame, kAllTypes).size(), 1u);

  lz::test::paste(*frame, *QRCodeGenerator::createQRCode(150, "centre"), 112, 258);
  auto found = CodeDetector::detect(*frame, kAllTypes, centre);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].stringValue, "centre");
  EXPECT_TRUE(centre.contains(found[0].bounds.origin));  // frame coordinates, not the region's
}

TEST(CodeDetectorTest, BarCodesAreReadInFramesButNotInStills) {
  struct Case {
    ZXing::BarcodeFormat format;
    std::string text;
    CodeType type;
  };
  const std::vector<Case> cases = {
      {ZXing::BarcodeFormat::EAN13, "6901234567892", CodeType::EAN13},
      {ZXing::BarcodeFormat::EAN8, "96385074", CodeType::EAN8},
      {ZXing::BarcodeFormat::Code128, "SF1234567890", CodeType::Code128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto picture = lz::test::barcode(c.format, c.text, 300, 100);
    auto found = CodeDetector::detect(*picture, kAllTypes);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, c.type);
    EXPECT_EQ(found[0].stringValue, c.text);
    EXPECT_TRUE(CodeDetector::detectQRCodes(*picture).empty());
    EXPECT_TRUE(CodeDetector::detect(*picture, {CodeType::QR}).empty());
  }
}

TEST(CodeDetectorTest, StillWithTwoQRCodesGivesBoth) {
  auto still = lz::test::whiteFrame(500, 240);
  lz::test::paste(*still, *QRCodeGenerator::createQRCode(200, "first"), 10, 20);
  lz::test::paste(*still, *QRCodeGenerator::createQRCode(200, "second"), 280, 20);
  auto found = CodeDetector::detectQRCodes(*still);
  std::set<std::string> texts;
  for (const auto& code : found) texts.insert(code.stringValue);
  EXPECT_EQ(texts, (std::set<std::string>{"first", "second"}));
}

TEST(CodeDetectorTest, EmptyOrDegenerateInputFindsNothing) {
  auto frame = lz::test::whiteFrame(100, 100);
  EXPECT_TRUE(CodeDetector::detect(*frame, {}).empty());
  EXPECT_TRUE(CodeDetector::detect(*frame, kAllTypes, kit::Rect(500, 500, 10, 10)).empty());
  EXPECT_TRUE(CodeDetector::detect(kit::Image(0, 0, {}), kAllTypes).empty());
}

// --- Still pictures searched in steps --------------------------------------------------

std::vector<std::string> textsOf(const std::vector<kit::MetadataObject>& codes) {
  std::vector<std::string> texts;
  for (const auto& code : codes) texts.push_back(code.stringValue);
  return texts;
}

kit::Point centreOf(const kit::Rect& bounds) { return {bounds.midX(), bounds.midY()}; }

// The full-size tiles of a side of 3600 pixels start at 0, 1280 and 1552 (2048 long); the
// picture shrunk by 3 (1200) and by 9 are one tile each: 11 steps in all, after 1 the picture
// shrunk by 9 is read, after 2 the one shrunk by 3. The reader reads a code of 3.5-pixel
// modules only at full size (1.2 at a third), one of 5 or 8 at a third as well, and one of 40
// or more at a ninth.
TEST(StillCodeSearchTest, ALargePictureSearchedInStepsGivesWhatTheWholePictureSearchGives) {
  static_assert(CodeDetector::kTileSide == 2048 && CodeDetector::kTileOverlap == 768, "the table's places");
  constexpr int kSide = 3600;
  struct Code {
    std::string text;
    double modulePixels;
    double x;  // its centre
    double y;
    double degrees = 0;
  };
  struct Case {
    const char* name;
    std::vector<Code> codes;
    int earlySteps;  // where the search that ends early ends: the size it reads the codes at
    // Whether that search gives the one call's codes, or only a code of them (a picture
    // holding codes that show at different sizes).
    bool earlyEndGivesAll = true;
  };
  const std::string dense(160, 'd');    // 53 modules a side (version 9)
  const Case cases[] = {
      {"no code", {}, 11},
      {"a small code in the middle", {{"LZ3A7K2Q", 3.5, 1800, 1800}}, 11},
      {"a small code in a corner", {{"LZ3V9P5M", 3.5, 60, 3540}}, 11},
      {"a small code where four tiles meet", {{"SF1234567890", 3.5, 2048, 2048}}, 11},
      {"a small code turned, across a seam", {{"turned", 3.5, 1280, 2000, 30}}, 11},
      {"a dense code across a seam", {{dense, 3.5, 2048, 1300}}, 11},
      // Turned by 45 degrees, from 364 pixels after the second tile's start to 8 past the
      // first one's end: only the second holds it, by the overlap (it reads at a third too).
      {"a dense code turned, across a tile's end", {{dense, 5.5, 2056 - 206, 1800, 45}}, 2},
      {"a code read at a third of the picture", {{"third", 8, 2400, 2400}}, 2},
      {"a large code", {{"LZ3A7K2Q", 52, 1800, 1800}}, 1},
      {"two codes side by side", {{"left", 5, 900, 700}, {"right", 5, 2700, 700}}, 2},
      {"two codes, the lower one left", {{"upper", 5, 2700, 500}, {"lower", 5, 600, 2200}}, 2},
      {"a large code and a small one above it", {{"small", 3.5, 500, 300}, {"large", 40, 1800, 2200}}, 1, false},
  };
  const auto background = lz::test::gradient(kSide, kSide);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = std::make_shared<kit::Image>(*background);
    for (const auto& code : c.codes) lz::test::drawCode(*picture, code.text, code.modulePixels, code.x, code.y, code.degrees);
    const auto whole = CodeDetector::detect(*picture, {CodeType::QR});  // one call of the reader
    ASSERT_EQ(whole.size(), c.codes.size()) << "the picture's codes all read in one call";

    kit::WorkBudget budget;
    const auto every = CodeDetector::searchStill(*picture, StillSearch::EveryCode, budget);
    EXPECT_EQ(every.verdict, kit::WorkBudget::Verdict::Go);
    EXPECT_EQ(every.steps, 11);
    EXPECT_EQ(textsOf(every.codes), textsOf(whole));
    for (std::size_t i = 0; i < std::min(every.codes.size(), whole.size()); ++i) {
      EXPECT_TRUE(whole[i].bounds.contains(centreOf(every.codes[i].bounds))) << whole[i].stringValue;
      EXPECT_TRUE(every.codes[i].bounds.contains(centreOf(whole[i].bounds))) << whole[i].stringValue;
    }

    const auto early = CodeDetector::searchStill(*picture, StillSearch::FirstSizeWithACode, budget);
    EXPECT_EQ(early.verdict, kit::WorkBudget::Verdict::Go);
    EXPECT_EQ(early.steps, c.earlySteps);
    if (c.earlyEndGivesAll) {
      EXPECT_EQ(textsOf(early.codes), textsOf(whole));
    } else {
      ASSERT_FALSE(early.codes.empty());
      EXPECT_LT(early.codes.size(), whole.size());
      const auto texts = textsOf(whole);
      for (const auto& text : textsOf(early.codes)) EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end());
    }
  }
}

// Codes are rarely upright in a photo. A version-9 code turned up to 45 degrees whose modules
// are under 9 pixels may show only at full size; wherever it lies across the seams of the full
// size's tiles, the search in steps reads it whenever the one call reads it. The picture's
// tiles start at 0 and 1280 across and down (2048 long, the least overlap there is);
// its code lies where tiles of 1024 overlapping by 384 met (those of 0, 640, 1280 and more),
// which a code turned by 30 degrees or more does not fit. One code a picture: the reader
// misses some of several codes in a tile that cuts others.
TEST(StillCodeSearchTest, ATurnedCodeAcrossTheSeamsOfTheTilesIsRead) {
  static_assert(CodeDetector::kTileSide == 2048 && CodeDetector::kTileOverlap == 768, "the table's places");
  const auto background = lz::test::gradient(3328, 3328);
  const kit::Point places[] = {{1472, 1472}, {2624, 832}};
  int readByTheOneCall = 0;
  int placements = 0;
  for (const double degrees : {0.0, 30.0, 45.0}) {
    for (const double modulePixels : {5.25, 6.0}) {
      for (const auto& place : places) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees, modules of " << modulePixels << ", at "
                                        << place.x << ", " << place.y);
        auto picture = std::make_shared<kit::Image>(*background);
        const std::string text(160, 'd');  // 53 modules a side
        lz::test::drawCode(*picture, text, modulePixels, place.x, place.y, degrees);
        const bool readWhole = !CodeDetector::detect(*picture, {CodeType::QR}).empty();
        kit::WorkBudget budget;
        const auto inSteps = CodeDetector::searchStill(*picture, StillSearch::EveryCode, budget);
        if (readWhole) {
          EXPECT_EQ(textsOf(inSteps.codes), std::vector<std::string>{text});
        }
        readByTheOneCall += readWhole ? 1 : 0;
        ++placements;
      }
    }
  }
  EXPECT_GT(readByTheOneCall, placements * 3 / 4) << "the table's codes are codes the reader reads";
}

// The usual photo of a code: the code fills much of it and reads once the picture is shrunk,
// and the search ends there, long before the steps of the whole picture.
TEST(StillCodeSearchTest, ACodeFoundAtASmallerSizeEndsTheSearch) {
  constexpr int kSide = 8000;
  auto picture = lz::test::gradient(kSide, kSide);
  lz::test::drawCode(*picture, "LZ3A7K2Q", 1200.0 / 29, kSide / 2.0, kSide / 2.0);
  kit::WorkBudget budget;
  const auto found = CodeDetector::searchStill(*picture, StillSearch::FirstSizeWithACode, budget);
  EXPECT_EQ(textsOf(found.codes), std::vector<std::string>{"LZ3A7K2Q"});
  EXPECT_TRUE(found.codes.at(0).bounds.contains({kSide / 2.0, kSide / 2.0}));
  // 296 x 296, 888 x 888 and 2666 x 2666 pixels are one tile each, 8000 x 8000 36.
  EXPECT_LE(found.steps, 2);
  EXPECT_LE(found.pixelsRead, 296u * 296u + 888u * 888u);
}

// A stop asked while a large picture is searched ends the search before the next step, and
// at once wherever it comes (a step, a row of the shrinking): the
// whole search of an 8000 x 8000 picture without a code takes 39 steps and most of a second,
// and the one call it replaces half a second without a look at the stop.
TEST(StillCodeSearchTest, AStopEndsTheSearchOfALargePictureWithinAStep) {
  constexpr int kSide = 8000;
  const auto picture = lz::test::gradient(kSide, kSide);
  {
    SCOPED_TRACE("asked after a step");
    // In the smaller sizes, and among the whole picture's tiles (from the 4th step on).
    for (const int stopAfter : {2, 5}) {
      std::stop_source stop;
      kit::WorkBudget budget(stop.get_token());
      int steps = 0;
      const auto outcome = CodeDetector::searchStill(*picture, StillSearch::EveryCode, budget, [&] {
        if (++steps == stopAfter) stop.request_stop();
      });
      EXPECT_EQ(outcome.verdict, kit::WorkBudget::Verdict::Stopped);
      EXPECT_EQ(outcome.steps, stopAfter);
      EXPECT_TRUE(outcome.codes.empty());
    }
  }
  {
    SCOPED_TRACE("its processor time spent");
    kit::WorkBudget spent({}, std::chrono::nanoseconds(0));
    const auto outcome = CodeDetector::searchStill(*picture, StillSearch::EveryCode, spent);
    EXPECT_EQ(outcome.verdict, kit::WorkBudget::Verdict::Spent);
    EXPECT_EQ(outcome.steps, 0);
    EXPECT_TRUE(outcome.codes.empty());
  }
  {
    SCOPED_TRACE("asked from another thread while the search runs");
    std::stop_source stop;
    std::mutex mutex;
    std::condition_variable stepped;
    int steps = 0;
    bool done = false;
    CodeDetector::StillSearchOutcome outcome;
    std::thread worker([&] {
      kit::WorkBudget budget(stop.get_token());
      outcome = CodeDetector::searchStill(*picture, StillSearch::EveryCode, budget, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++steps;
        stepped.notify_all();
      });
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
      stepped.notify_all();
    });
    {
      std::unique_lock<std::mutex> lock(mutex);
      // The smaller sizes read (3 steps): the whole picture's tiles are read next.
      stepped.wait(lock, [&] { return steps >= 3 || done; });
    }
    stop.request_stop();
    worker.join();
    EXPECT_EQ(outcome.verdict, kit::WorkBudget::Verdict::Stopped);
    EXPECT_LE(outcome.steps, 4);
    // The reader's process, reading a tile, is killed by the request itself.
    EXPECT_LT(outcome.readerCpuAfterStop, std::chrono::milliseconds(100));
  }
}

// A search ends in one of four ways, told apart: it found codes, it ran and found none, it
// could not run (here: on a kernel without pidfds no reader's process is started), or its
// budget ended it; a search that could not run gives no codes, whatever the picture holds. So
// for a picture read in one call and one read in steps, each way the scanner or the whole
// search goes.
TEST(StillCodeSearchTest, TheOutcomeTellsFoundNoneCouldNotRunAndStoppedApart) {
  using Verdict = kit::WorkBudget::Verdict;
  enum class Setting { AsIs, NoPidfds, Stopped, NoTimeLeft };
  struct Case {
    const char* name;
    bool withCode;
    Setting setting;
    bool found;
    Verdict verdict;
    bool couldNotRun;
  };
  const Case cases[] = {
      {"a code", true, Setting::AsIs, true, Verdict::Go, false},
      {"no code", false, Setting::AsIs, false, Verdict::Go, false},
      {"a code, no pidfds", true, Setting::NoPidfds, false, Verdict::Go, true},
      {"no code, no pidfds", false, Setting::NoPidfds, false, Verdict::Go, true},
      {"a code, stopped", true, Setting::Stopped, false, Verdict::Stopped, false},
      {"a code, no time left", true, Setting::NoTimeLeft, false, Verdict::Spent, false},
  };
  for (const int side : {600, 2400}) {
    const auto plain = lz::test::gradient(side, side);
    auto withCode = std::make_shared<kit::Image>(*plain);
    lz::test::drawCode(*withCode, "LZ3A7K2Q", 6, side / 2.0, side / 2.0);
    ASSERT_EQ(textsOf(CodeDetector::detect(*withCode, {CodeType::QR})), std::vector<std::string>{"LZ3A7K2Q"});
    for (const auto how : {StillSearch::EveryCode, StillSearch::FirstSizeWithACode}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << side << " pixels a side, "
                                        << (how == StillSearch::EveryCode ? "every code" : "first size"));
        std::optional<kit::CodeReaderProcess::PidfdOpenForTesting> noPidfds;
        if (c.setting == Setting::NoPidfds) {
          noPidfds.emplace([](pid_t, unsigned) {
            errno = ENOSYS;
            return -1;
          });
        }
        std::stop_source stop;
        if (c.setting == Setting::Stopped) stop.request_stop();
        kit::WorkBudget budget(stop.get_token(), c.setting == Setting::NoTimeLeft ? std::chrono::nanoseconds(0)
                                                                                  : kit::WorkBudget::kUnlimited);
        const auto outcome = CodeDetector::searchStill(c.withCode ? *withCode : *plain, how, budget);
        EXPECT_EQ(textsOf(outcome.codes), c.found ? std::vector<std::string>{"LZ3A7K2Q"} : std::vector<std::string>{});
        EXPECT_EQ(outcome.verdict, c.verdict);
        EXPECT_EQ(outcome.couldNotRun, c.couldNotRun);
      }
    }
  }
}

// A picture full of finder-like squares holds one call of the reader for minutes, and the call
// cannot look at its work's budget: the search still ends at the budget, the reader's
// processor time counted as its own, whether the picture is read in one call or in steps.
TEST(StillCodeSearchTest, APictureOfFinderLikeSquaresEndsAtTheBudget) {
  using namespace std::chrono_literals;
  constexpr auto kLimit = 300ms;
  for (const int side : {1000, 2048}) {
    SCOPED_TRACE(side);
    const auto picture = lz::test::finderLikeSquares(side);
    kit::WorkBudget budget({}, kLimit);
    const auto outcome = CodeDetector::searchStill(*picture, StillSearch::EveryCode, budget);
    EXPECT_EQ(outcome.verdict, kit::WorkBudget::Verdict::Spent);
    EXPECT_TRUE(outcome.codes.empty());
    EXPECT_LT(budget.spent(), kLimit + 60ms);
  }
}

}  // namespace

