#include "kit/media/ImageCodec.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"
#include "TestPictures.h"
#include "support/ManyScanJpeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

using kit::Image;
using kit::ImageCodec;
using kit::JpegCodec;
using kit::PngCodec;

int largestDifference(const Image& a, const Image& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.rgba().size(); ++i) {
    if (i % 4 == 3) continue;
    largest = std::max(largest, std::abs(int(a.rgba()[i]) - int(b.rgba()[i])));
  }
  return largest;
}

TEST(JpegCodecTest, QualityMapsOntoLibjpegScaleAsNearestAllowedValue) {
  const std::vector<std::pair<double, int>> cases = {
      {0.0005, 1}, {0.0, 1}, {-3.0, 1}, {0.004, 1}, {0.006, 1}, {0.02, 2}, {0.5, 50}, {0.75, 75}, {1.0, 100}, {7.0, 100},
  };
  for (const auto& [quality, expected] : cases) EXPECT_EQ(JpegCodec::libjpegQuality(quality), expected) << quality;
}

TEST(JpegCodecTest, EncodedPhotoDecodesToTheSameSizeAndNearlyTheSamePixels) {
  auto photo = lz::test::gradient(200, 120);
  auto good = JpegCodec::encode(*photo, 0.9);
  auto tiny = JpegCodec::encode(*photo, 0.0005);
  ASSERT_FALSE(good.empty());
  ASSERT_FALSE(tiny.empty());
  EXPECT_LT(tiny.size(), good.size());

  auto decoded = ImageCodec::decode(good);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 200);
  EXPECT_EQ(decoded->pixelHeight(), 120);
  EXPECT_LE(largestDifference(*photo, *decoded), 12);

  auto rough = ImageCodec::decode(tiny);
  ASSERT_TRUE(rough);
  EXPECT_EQ(rough->pixelWidth(), 200);
}

TEST(PngCodecTest, RoundTripKeepsEveryPixelAndAlpha) {
  auto picture = lz::test::gradient(33, 17);
  picture->mutableRgba()[3] = 0;
  picture->mutableRgba()[7] = 128;
  auto data = PngCodec::encode(*picture);
  auto decoded = ImageCodec::decode(data, 2.0);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rgba(), picture->rgba());
  EXPECT_EQ(decoded->scale(), 2.0);
  EXPECT_EQ(decoded->size(), (kit::Size{16.5, 8.5}));
}

TEST(ImageCodecTest, DataThatIsNoImageDecodesToNothing) {
  auto png = PngCodec::encode(*lz::test::gradient(8, 8));
  auto jpeg = JpegCodec::encode(*lz::test::gradient(8, 8), 0.8);
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {'h', 'e', 'l', 'l', 'o'},
      {0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02},           // a JPEG start and nothing usable
      std::vector<std::uint8_t>(png.begin(), png.begin() + 30),  // a cut-off PNG
      std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 20),
  };
  for (const auto& data : cases) EXPECT_FALSE(ImageCodec::decode(data)) << data.size();
  EXPECT_TRUE(JpegCodec::encode(Image(0, 0, {}), 0.5).empty());
}

// Where the coded data of the first scan begins: just past the SOS segment.
std::size_t scanDataStart(const std::vector<std::uint8_t>& jpeg) {
  for (std::size_t at = 2; at + 4 < jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA) return at + 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
  }
  return jpeg.size();
}

// libjpeg decodes such data with grey where the data is missing or wrong, and only warns.
TEST(JpegCodecTest, AJpegCutShortOrDamagedInItsDataDecodesToNothing) {
  const auto whole = JpegCodec::encode(*lz::test::gradient(96, 64), 0.9);
  const auto progressive = lz::test::ManyScanJpeg::make(96, 64, 10);
  const std::size_t data = scanDataStart(whole);
  ASSERT_LT(data + 64, whole.size());
  const auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t size) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
  };
  auto markerInData = whole;
  markerInData[data + 20] = 0xFF;
  markerInData[data + 21] = 0xD9;  // an end marker amid the picture's data
  auto restartOutOfPlace = whole;
  restartOutOfPlace[data + 20] = 0xFF;
  restartOutOfPlace[data + 21] = 0xD3;
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"the first half", cut(whole, whole.size() / 2)},
      {"all but its end marker", cut(whole, whole.size() - 2)},
      {"an end marker amid its data", markerInData},
      {"a restart marker where none belongs", restartOutOfPlace},
      {"a progressive file missing its last scans", cut(progressive, progressive.size() - 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(JpegCodec::decode(c.bytes.data(), c.bytes.size()));
    EXPECT_FALSE(JpegCodec::decodeReduced(c.bytes.data(), c.bytes.size(), 8));
    EXPECT_FALSE(ImageCodec::decode(c.bytes));
  }
  for (const auto* intact : {&whole, &progressive}) {
    auto image = JpegCodec::decode(intact->data(), intact->size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 96);
  }
}

// A scan costs a visit to every block of its components however small it is in the file.
TEST(JpegCodecTest, AProgressiveJpegDecodesOnlyWithinItsBoundsOfScansAndBlockVisits) {
  constexpr std::uint64_t kBlocks = (2304 / 8) * (2304 / 8);
  constexpr int kScansWithinVisits = static_cast<int>(JpegCodec::kMaxBlockVisits / kBlocks);
  static_assert(kScansWithinVisits < JpegCodec::kMaxScans, "the visits bound comes first at this size");
  const struct {
    int side;
    int scans;
    bool decodes;
  } cases[] = {
      {64, JpegCodec::kMaxScans, true},
      {64, JpegCodec::kMaxScans + 1, false},
      {2304, kScansWithinVisits + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " pixels, " << c.scans << " scans");
    const auto bytes = lz::test::ManyScanJpeg::make(c.side, c.side, c.scans);
    auto image = JpegCodec::decodeReduced(bytes.data(), bytes.size(), 8);
    EXPECT_EQ(image != nullptr, c.decodes);
  }
}

class NamedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("lanzhi-assets-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    const char* old = std::getenv("LANZHI_ASSETS");
    if (old) previous = old;
    ::setenv("LANZHI_ASSETS", folder.c_str(), 1);
  }
  void TearDown() override {
    if (previous) {
      ::setenv("LANZHI_ASSETS", previous->c_str(), 1);
    } else {
      ::unsetenv("LANZHI_ASSETS");
    }
    std::filesystem::remove_all(folder);
  }
  void write(const std::string& name, const std::vector<std::uint8_t>& data) {
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
  }

  std::filesystem::path folder;
  std::optional<std::string> previous;
};

TEST_F(NamedImageTest, DoubleScaleVariantComesFirstAndGivesPointSize) {
  write("back.png", PngCodec::encode(*lz::test::gradient(10, 10)));
  write("back@2x.png", PngCodec::encode(*lz::test::gradient(40, 20)));
  write("scan_frame.jpg", JpegCodec::encode(*lz::test::gradient(30, 30), 0.8));

  auto back = Image::named("back");
  EXPECT_FALSE(back->isPlaceholder());
  EXPECT_EQ(back->scale(), 2.0);
  EXPECT_EQ(back->size(), (kit::Size{20, 10}));
  EXPECT_EQ(back->name(), "back");

  auto frame = Image::named("scan_frame");
  EXPECT_FALSE(frame->isPlaceholder());
  EXPECT_EQ(frame->scale(), 1.0);
  EXPECT_EQ(frame->pixelWidth(), 30);

  auto byExtension = Image::named("back.png");
  EXPECT_EQ(byExtension->scale(), 2.0);
}

TEST_F(NamedImageTest, NameEndingInDoubleScaleIsThatFileAtScaleTwo) {
  write("orderbyUp@2x.png", PngCodec::encode(*lz::test::gradient(20, 28)));
  auto arrow = Image::named("orderbyUp@2x");
  EXPECT_FALSE(arrow->isPlaceholder());
  EXPECT_EQ(arrow->scale(), 2.0);
  EXPECT_EQ(arrow->size(), (kit::Size{10, 14}));
  EXPECT_TRUE(Image::named("orderbydown@2x")->isPlaceholder());
}

TEST_F(NamedImageTest, MissingOrBrokenAssetGivesPlaceholder) {
  write("broken.png", {'n', 'o', 't'});
  for (const std::string name : {"missing", "broken", ""}) {
    auto image = Image::named(name);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isPlaceholder()) << name;
    EXPECT_EQ(image->size(), (kit::Size{Image::kPlaceholderSize, Image::kPlaceholderSize}));
  }
}

}  // namespace
