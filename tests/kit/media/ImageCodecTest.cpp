#include "kit/media/ImageCodec.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"
#include "TestPictures.h"
#include "support/CraftedJpeg.h"
#include "support/CraftedPng.h"
#include "support/LibjpegFile.h"
#include "support/ManyScanJpeg.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <dlfcn.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>

// libpng's reader is made through this stand-in, which fails once when a test asks it to, as
// libpng's own does when memory runs out.
bool failTheNextPngReader = false;

extern "C" png_structp png_create_read_struct(png_const_charp version, png_voidp errorPointer, png_error_ptr onError,
                                              png_error_ptr onWarning) {
  using Create = png_structp (*)(png_const_charp, png_voidp, png_error_ptr, png_error_ptr);
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "png_create_read_struct"));
  if (failTheNextPngReader) {
    failTheNextPngReader = false;
    return nullptr;
  }
  return real(version, errorPointer, onError, onWarning);
}

namespace {

using kit::Image;
using kit::ImageCodec;
using kit::JpegCodec;
using kit::PngCodec;
using lz::test::CraftedJpeg;
using lz::test::CraftedPng;
using lz::test::ManyScanJpeg;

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
// A picture decoded for a need keeps no more pixels than it asks (a JPEG read at a reduced
// size, then averaged down), at the whole picture's size in points, and says whether it holds
// every pixel of the file.
TEST(ImageCodecTest, APictureDecodedForANeedKeepsWhatTheNeedAsks) {
  CraftedJpeg::Frame frame;
  frame.progressive = false;
  frame.scans = {{{0}, 0, 63, 0, 0}};
  frame.width = 8000;
  frame.height = 4000;
  const auto wideJpeg = CraftedJpeg::make(frame);
  const auto red = PngCodec::encode(*Image::filled(300, 200, 200, 10, 10));
  using Need = kit::PictureNeed;
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& data;
    Need need;
    int width;
    int height;
    bool whole;
  };
  const Case cases[] = {
      {"a JPEG covering a box", wideJpeg, Need::covering(120, 120), 240, 120, false},
      {"a JPEG fitting a box", wideJpeg, Need::fitting(120, 120), 120, 60, false},
      {"a PNG covering a box", red, Need::covering(100, 100), 150, 100, false},
      {"a PNG smaller than the box", red, Need::covering(600, 600), 300, 200, true},
      {"a PNG as large as the box", red, Need::fitting(300, 200), 300, 200, true},
      {"a PNG whole", red, Need::whole(), 300, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageCodec::Kept kept = ImageCodec::decodeFor(c.data.data(), c.data.size(), c.need);
    ASSERT_TRUE(kept.image);
    EXPECT_EQ(kept.image->pixelWidth(), c.width);
    EXPECT_EQ(kept.image->pixelHeight(), c.height);
    EXPECT_EQ(kept.whole, c.whole);
    const kit::Size points = &c.data == &red ? kit::Size{300, 200} : kit::Size{8000, 4000};
    EXPECT_NEAR(kept.image->size().width, points.width, 1e-6);
    EXPECT_NEAR(kept.image->size().height, points.height, points.height / c.height);
    EXPECT_TRUE(c.need.isWhole() ? kept.whole : kept.whole || c.need.isReachedBy({c.width, c.height}));
  }
  const ImageCodec::Kept shrunk = ImageCodec::decodeFor(red.data(), red.size(), Need::covering(30, 20));
  ASSERT_TRUE(shrunk.image);
  EXPECT_EQ(std::vector<std::uint8_t>(shrunk.image->rgba().begin(), shrunk.image->rgba().begin() + 4),
            (std::vector<std::uint8_t>{200, 10, 10, 255}));
  EXPECT_FALSE(ImageCodec::decodeFor(red.data(), red.size() / 2, Need::covering(30, 20)).image);
}

// Needs joined ask for what serves each; a copy serves a need it reaches, a whole need only a
// whole copy.
TEST(ImageCodecTest, PictureNeedsJoinAndAreReachedByCopiesLargeEnough) {
  using Need = kit::PictureNeed;
  EXPECT_EQ(Need::covering(100, 50).joined(Need::covering(40, 80)), Need::covering(100, 80));
  EXPECT_TRUE(Need::covering(100, 50).joined(Need::whole()).isWhole());
  const Need both = Need::covering(100, 50).joined(Need::fitting(300, 300));
  EXPECT_EQ(both.keptSize({4000, 2000}), (Need::Pixels{300, 150}));
  EXPECT_EQ(both.keptSize({200, 100}), (Need::Pixels{200, 100}));
  EXPECT_TRUE(both.isReachedBy({300, 150}));
  EXPECT_FALSE(both.isReachedBy({299, 149}));
  EXPECT_FALSE(Need::covering(100, 100).isReachedBy({200, 99}));
  EXPECT_TRUE(Need::fitting(100, 100).isReachedBy({100, 50}));
  EXPECT_FALSE(Need::whole().isReachedBy({8000, 8000}));
  EXPECT_EQ(Need::covering(100, 100).longestSide(), 100);
  EXPECT_EQ(Need::whole().longestSide(), 0);
}

TEST(JpegCodecTest, AJpegCutShortOrDamagedInItsDataDecodesToNothing) {
  const auto whole = JpegCodec::encode(*lz::test::gradient(96, 64), 0.9);
  const auto progressive = ManyScanJpeg::make(96, 64, 10);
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
    EXPECT_FALSE(JpegCodec::decodeReduced(c.bytes.data(), c.bytes.size(), 16));  // a quarter: every scan counts
    EXPECT_FALSE(ImageCodec::decode(c.bytes));
  }
  for (const auto* intact : {&whole, &progressive}) {
    auto image = JpegCodec::decode(intact->data(), intact->size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 96);
  }
}

CraftedJpeg::Frame greyFrame(int side, std::vector<CraftedJpeg::Scan> scans) {
  CraftedJpeg::Frame frame;
  frame.width = frame.height = side;
  frame.scans = std::move(scans);
  return frame;
}

// The DC scan, then `chains` times a first scan of the band 1..63 at the coarsest precision
// and its thirteen refinement scans.
std::vector<CraftedJpeg::Scan> refinementChains(int chains) {
  auto scans = CraftedJpeg::refinementRounds(1, chains);
  return scans;
}

// What the scans of a grey file of `side` pixels cost by the decoder's measure.
std::uint64_t costOfChains(int side, int chains) {
  const std::uint64_t blocks = std::uint64_t((side + 7) / 8) * std::uint64_t((side + 7) / 8);
  return blocks * (JpegCodec::kDcFirstCost + std::uint64_t(chains) * (JpegCodec::kAcFirstCost + 13 * JpegCodec::acRefinementCost(63)));
}

// A scan costs a visit to every block of its components however small it is in the file, and
// a refinement scan a look at every coefficient of its band in every block: a file of many
// scans is refused as too costly, one over the scan bound before any scan is decoded.
TEST(JpegCodecTest, AProgressiveJpegDecodesOnlyWithinItsBoundsOfScansAndCost) {
  constexpr int kSide = 2000;
  int chainsWithin = 0;
  while (costOfChains(kSide, chainsWithin + 1) <= JpegCodec::scanCostBound(kSide, kSide)) ++chainsWithin;
  ASSERT_LT(1 + 14 * (chainsWithin + 1), JpegCodec::kMaxScans) << "the cost bound comes first at this size";
  // The refinements over the bound make fewer block visits than a usual 8000 x 8000 file.
  ASSERT_LT(std::uint64_t(kSide / 8) * (kSide / 8) * (1 + 14 * (chainsWithin + 1)), 32u * 1024u * 1024u);
  // Bytes FF DA where libjpeg's marker reader meets no marker: in a comment, and after the
  // picture's end (random data holds them once in 64 KiB).
  auto markersInAComment = ManyScanJpeg::make(64, 64, 2);
  std::vector<std::uint8_t> comment = {0xFF, 0xFE, 0x07, 0xD2};  // COM, 2002 bytes long
  for (int i = 0; i < 1000; ++i) comment.insert(comment.end(), {0xFF, 0xDA});
  markersInAComment.insert(markersInAComment.begin() + 2, comment.begin(), comment.end());
  auto markersAfterTheEnd = ManyScanJpeg::make(64, 64, 2);
  for (int i = 0; i < 1000; ++i) markersAfterTheEnd.insert(markersAfterTheEnd.end(), {0xFF, 0xDA, 0x00, 0x08});
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    kit::DecodeRefusal refusal;
  } cases[] = {
      {"as many scans as allowed", ManyScanJpeg::make(64, 64, JpegCodec::kMaxScans), kit::DecodeRefusal::None},
      {"one scan more", ManyScanJpeg::make(64, 64, JpegCodec::kMaxScans + 1), kit::DecodeRefusal::TooCostly},
      {"FF DA in a comment begins no scan", markersInAComment, kit::DecodeRefusal::None},
      {"nor after the end of the picture", markersAfterTheEnd, kit::DecodeRefusal::None},
      {"refinement scans within the cost", CraftedJpeg::make(greyFrame(kSide, refinementChains(chainsWithin))),
       kit::DecodeRefusal::None},
      {"refinement scans past it", CraftedJpeg::make(greyFrame(kSide, refinementChains(chainsWithin + 1))),
       kit::DecodeRefusal::TooCostly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::DecodeRequest request;
    request.atLeastSide = kSide / 4;  // at a quarter of the size every scan is decoded
    EXPECT_EQ(JpegCodec::read(c.bytes.data(), c.bytes.size(), request).refusal, c.refusal);
  }
  EXPECT_EQ(JpegCodec::scansUpTo(markersInAComment.data(), markersInAComment.size(), 10000), 2);
  EXPECT_EQ(JpegCodec::scansUpTo(markersAfterTheEnd.data(), markersAfterTheEnd.size(), 10000), 2);
}

// The CPU time a read costs on this thread.
template <typename Read>
double cpuSecondsOf(Read read) {
  const auto start = kit::WorkBudget::threadCpuTime();
  read();
  return std::chrono::duration<double>(kit::WorkBudget::threadCpuTime() - start).count();
}

// libjpeg reads all the markers before a frame, or between two scans, in one call: a long
// run of them (here tables of codes no scan uses, which it reads byte by byte) is handed to it
// in pieces, and the budget looked at between them.
TEST(JpegCodecTest, TheBudgetIsLookedAtWhileMarkersAreRead) {
  auto bytes = JpegCodec::encode(*lz::test::gradient(16, 16), 0.9);
  // Segments of 300 tables each: the AC table 3 (which no scan uses), 200 codes of 16 bits.
  std::vector<std::uint8_t> segment = {0xFF, 0xC4, 0xFE, 0x4E};  // 65102 bytes long
  for (int t = 0; t < 300; ++t) {
    segment.push_back(0x13);
    segment.insert(segment.end(), 15, 0);
    segment.push_back(200);
    for (int i = 0; i < 200; ++i) segment.push_back(static_cast<std::uint8_t>(i));
  }
  std::vector<std::uint8_t> tables;
  while (tables.size() < (std::size_t{36} << 20)) tables.insert(tables.end(), segment.begin(), segment.end());
  bytes.insert(bytes.begin() + 2, tables.begin(), tables.end());
  const double whole = cpuSecondsOf([&] { ASSERT_TRUE(JpegCodec::decode(bytes.data(), bytes.size())); });
  // The count of scans before libjpeg's read steps over each table at once.
  const double count = cpuSecondsOf([&] { EXPECT_EQ(JpegCodec::scansUpTo(bytes.data(), bytes.size(), 10), 1); });
  const double budget = 2 * count + 0.002;
  ASSERT_GT(whole, budget + 0.015) << "the tables take libjpeg a while to read";
  kit::DecodeRequest request;
  request.budgetBase = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(budget));
  // The least of three reads: on a busy machine a read's processor time swells now and then
  // (a core shared with others, memory taken anew), which is not the read's own work.
  double spent = 1e9;
  for (int read = 0; read < 3; ++read) {
    spent = std::min(spent, cpuSecondsOf([&] {
      EXPECT_EQ(JpegCodec::read(bytes.data(), bytes.size(), request).refusal, kit::DecodeRefusal::TooCostly);
    }));
  }
  EXPECT_LT(spent, budget + 0.006) << "the whole read took " << whole << " s";
}

// A progressive photo through libjpeg's own encoder (the usual script at 4:4:4), of smooth
// light so that its blocks' averages differ.
std::vector<std::uint8_t> progressivePhoto(int side) {
  std::vector<jpeg_scan_info> scans;
  for (const auto& scan : CraftedJpeg::usualProgression()) {
    jpeg_scan_info step{static_cast<int>(scan.components.size()), {0, 0, 0, 0}, scan.Ss, scan.Se, scan.Ah, scan.Al};
    for (std::size_t i = 0; i < scan.components.size(); ++i) step.component_index[i] = scan.components[i];
    scans.push_back(step);
  }
  return lz::test::libjpegFile(
      side,
      [&](jpeg_compress_struct& info) {
        for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
      },
      [side](int y, std::vector<JSAMPLE>& row) {
        for (int x = 0; x < side; ++x) {
          row[std::size_t(x) * 3] = static_cast<JSAMPLE>(x * 255 / side);
          row[std::size_t(x) * 3 + 1] = static_cast<JSAMPLE>(y * 255 / side);
          row[std::size_t(x) * 3 + 2] = 90;
        }
      });
}

// The file up to the header of its first scan of detail (a scan of AC coefficients), and no
// further: cut short as a download or a copy may be.
std::vector<std::uint8_t> cutAtTheFirstScanOfDetail(const std::vector<std::uint8_t>& bytes) {
  for (std::size_t at = 2; at + 4 < bytes.size(); ++at) {
    if (bytes[at] != 0xFF || bytes[at + 1] != 0xDA) continue;
    const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
    const std::size_t components = bytes[at + 4];
    const std::size_t spectralStart = at + 5 + 2 * components;
    if (spectralStart < bytes.size() && bytes[spectralStart] > 0) {
      return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(at + 2 + length));
    }
  }
  return {};
}

// At an eighth of the size each block shows as its average alone: a progressive file is then
// read only as far as the scans of averages, so a thumbnail costs what those scans cost,
// whatever detail follows. A file cut short after them still gives its thumbnail (of nearly
// the whole file's pixels) while the whole read refuses it; at a quarter, every scan counts.
TEST(JpegCodecTest, AProgressiveFileAtAnEighthOfItsSizeIsReadFromItsAveragesAlone) {
  constexpr int kSide = 256;
  const auto whole = progressivePhoto(kSide);
  const auto cut = cutAtTheFirstScanOfDetail(whole);
  ASSERT_FALSE(cut.empty());
  ASSERT_LT(cut.size(), whole.size() / 2);

  EXPECT_FALSE(JpegCodec::decode(cut.data(), cut.size()));
  EXPECT_FALSE(JpegCodec::decodeReduced(cut.data(), cut.size(), kSide / 4));
  const auto fromAverages = JpegCodec::decodeReduced(cut.data(), cut.size(), kSide / 8);
  const auto fromTheWhole = JpegCodec::decodeReduced(whole.data(), whole.size(), kSide / 8);
  ASSERT_TRUE(fromAverages);
  ASSERT_TRUE(fromTheWhole);
  ASSERT_EQ(fromAverages->pixelWidth(), kSide / 8);
  ASSERT_EQ(fromAverages->pixelHeight(), kSide / 8);
  int largestDifference = 0;
  for (std::size_t i = 0; i < fromAverages->rgba().size(); ++i) {
    largestDifference = std::max(largestDifference, std::abs(fromAverages->rgba()[i] - fromTheWhole->rgba()[i]));
  }
  EXPECT_LE(largestDifference, 8) << "the averages' last bit comes in a later scan";
}

// libjpeg's own encoder with arithmetic coding, a kind of JPEG the decoder refuses.
std::vector<std::uint8_t> arithmeticJpeg(int side) {
  return lz::test::libjpegFile(
      side, [](jpeg_compress_struct& info) { info.arith_code = TRUE; },
      [](int, std::vector<JSAMPLE>& row) { std::fill(row.begin(), row.end(), JSAMPLE{90}); });
}

// A frame header of 64 x 64 pixels where a reader that takes "FF 00" for a marker with a length
// finds it; libjpeg skips those bytes, reads the decoy as the body of an APP1 segment and
// decodes the real frame after it.
std::vector<std::uint8_t> behindADecoyHeader(const std::vector<std::uint8_t>& real) {
  std::vector<std::uint8_t> out = {0xFF, 0xD8, 0xFF, 0x00, 0x00, 0x06, 0xFF, 0xE1, 0x00, 0x0F, 0xFF, 0xC0,
                                   0x00, 0x0B, 0x08, 0x00, 0x40, 0x00, 0x40, 0x01, 0x01, 0x11, 0x00};
  out.reserve(out.size() + real.size());
  for (std::size_t at = 2; at < real.size(); ++at) out.push_back(real[at]);
  return out;
}

// The size that counts is the one libjpeg read, checked before anything is decoded: the
// frame's width, height and components, whatever a reader of our own would have found.
TEST(JpegCodecTest, TheBoundsAreThoseOfTheFrameLibjpegReads) {
  const auto flat = [](int width, int height) {
    CraftedJpeg::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.scans = {{{0}, 0, 0, 0, 0}};
    return CraftedJpeg::make(frame);
  };
  kit::DecodeRequest picker;
  picker.maxSide = 8000;
  kit::DecodeRequest anyShape;
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const kit::DecodeRequest& request;
    kit::DecodeRefusal refusal;
  } cases[] = {
      {"a wide frame behind a decoy", behindADecoyHeader(flat(8001, 8)), picker, kit::DecodeRefusal::TooManyPixels},
      {"a huge frame behind a decoy", behindADecoyHeader(flat(32760, 32760)), anyShape, kit::DecodeRefusal::TooManyPixels},
      {"a frame of more pixels than any", flat(65500, 1025), anyShape, kit::DecodeRefusal::TooManyPixels},
      {"a small frame behind a decoy", behindADecoyHeader(flat(90, 30)), picker, kit::DecodeRefusal::None},
      {"arithmetic coding", arithmeticJpeg(16), anyShape, kit::DecodeRefusal::Unsupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outcome = JpegCodec::read(c.bytes.data(), c.bytes.size(), c.request);
    EXPECT_EQ(outcome.refusal, c.refusal);
    if (outcome.image) {
      EXPECT_EQ(outcome.image->pixelWidth(), 90);
    }
  }
}

// Four inks (C, M, Y, K) as print and photo tools write them: plain CMYK, or YCCK (libjpeg
// turns the inks' complements into YCC and keeps K); Adobe's tools store every ink inverted
// and say so in their marker. Each quadrant of the picture is one flat colour of inks.
struct InkFile {
  const char* name;
  bool ycck;
  bool adobe;  // inverted samples and Adobe's marker
  bool progressive;
};

using Inks = std::array<int, 4>;
constexpr Inks kQuadrantInks[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {30, 200, 90, 40}, {0, 0, 0, 255}};

std::vector<std::uint8_t> inkJpeg(const InkFile& kind, int side) {
  return lz::test::libjpegFile(
      side,
      [&](jpeg_compress_struct& info) {
        jpeg_set_quality(&info, 95, TRUE);
        if (kind.ycck) jpeg_set_colorspace(&info, JCS_YCCK);
        info.write_Adobe_marker = kind.adobe ? TRUE : FALSE;
        if (kind.progressive) jpeg_simple_progression(&info);
      },
      [&](int y, std::vector<JSAMPLE>& row) {
        for (int x = 0; x < side; ++x) {
          const Inks& inks = kQuadrantInks[(y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1)];
          for (int c = 0; c < 4; ++c) {
            row[std::size_t(x) * 4 + std::size_t(c)] = static_cast<JSAMPLE>(kind.adobe ? 255 - inks[c] : inks[c]);
          }
        }
      },
      JCS_CMYK);
}

// What is left of the paper's white under the inks.
std::array<int, 3> rgbOfInks(const Inks& inks) {
  std::array<int, 3> rgb{};
  for (int c = 0; c < 3; ++c) rgb[std::size_t(c)] = (255 - inks[std::size_t(c)]) * (255 - inks[3]) / 255;
  return rgb;
}

// The colour of each quadrant's middle against what its inks leave.
void expectQuadrantsOfInks(const Image& image) {
  const int side = image.pixelWidth();
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    SCOPED_TRACE(testing::Message() << "quadrant " << quadrant);
    const int x = (quadrant % 2) * side / 2 + side / 4;
    const int y = (quadrant / 2) * side / 2 + side / 4;
    const std::uint8_t* pixel = &image.rgba()[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4];
    const auto expected = rgbOfInks(kQuadrantInks[quadrant]);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], expected[std::size_t(c)], 6) << "channel " << c;
    EXPECT_EQ(pixel[3], 255);
  }
}

// An ink picture reads as browsers show it, whole and at the eighth a thumbnail takes (of a
// progressive file, its averages alone).
TEST(JpegCodecTest, InkPicturesReadAsTheColoursTheirInksLeave) {
  constexpr int kSide = 64;
  const InkFile kinds[] = {
      {"CMYK", false, false, false},       {"CMYK, Adobe's", false, true, false},
      {"YCCK, Adobe's", true, true, false}, {"progressive CMYK", false, false, true},
      {"progressive CMYK, Adobe's", false, true, true}, {"progressive YCCK, Adobe's", true, true, true},
  };
  for (const InkFile& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const auto bytes = inkJpeg(kind, kSide);
    const auto whole = JpegCodec::read(bytes.data(), bytes.size(), kit::DecodeRequest{});
    ASSERT_EQ(whole.refusal, kit::DecodeRefusal::None);
    ASSERT_EQ(whole.image->pixelWidth(), kSide);
    expectQuadrantsOfInks(*whole.image);
    const auto eighth = JpegCodec::decodeReduced(bytes.data(), bytes.size(), kSide / 8);
    ASSERT_TRUE(eighth);
    ASSERT_EQ(eighth->pixelWidth(), kSide / 8);
    expectQuadrantsOfInks(*eighth);
  }
}

// A sound file the installed library cannot read is refused as such, not as damaged: 12-bit
// samples, a lossless file, arithmetic coding (which the app does not read).
TEST(JpegCodecTest, AFileTheLibraryCannotReadIsRefusedAsUnsupported) {
  const auto plain = JpegCodec::encode(*lz::test::gradient(16, 16), 0.9);
  const auto withFrame = [&](std::uint8_t marker, std::uint8_t precision) {
    auto bytes = plain;
    for (std::size_t at = 2; at + 4 < bytes.size(); ++at) {
      if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {
        bytes[at + 1] = marker;
        bytes[at + 4] = precision;
        break;
      }
    }
    return bytes;
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    kit::DecodeRefusal refusal;
  } cases[] = {
      {"8-bit", withFrame(0xC0, 8), kit::DecodeRefusal::None},
      {"12-bit", withFrame(0xC0, 12), kit::DecodeRefusal::Unsupported},
      {"12-bit, extended", withFrame(0xC1, 12), kit::DecodeRefusal::Unsupported},
      {"lossless", withFrame(0xC3, 8), kit::DecodeRefusal::Unsupported},
      {"12-bit, crafted", CraftedJpeg::ofPrecision(12), kit::DecodeRefusal::Unsupported},
      {"8-bit, crafted", CraftedJpeg::ofPrecision(8), kit::DecodeRefusal::None},
      {"arithmetic coding", arithmeticJpeg(16), kit::DecodeRefusal::Unsupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JpegCodec::read(c.bytes.data(), c.bytes.size(), kit::DecodeRequest{}).refusal, c.refusal);
    kit::DecodeRequest thumbnail;
    thumbnail.atLeastSide = 2;
    EXPECT_EQ(JpegCodec::read(c.bytes.data(), c.bytes.size(), thumbnail).refusal, c.refusal);
  }
}

// A picture whose compressed stream goes on after its last row, then breaks, in a chunk after
// the rows' whose checksum is wrong: reading ends with the last row's chunk, so what follows is
// neither inflated nor judged.
TEST(PngCodecTest, ReadingEndsWithThePicturesLastRow) {
  const struct {
    int width;
    int height;
    bool interlaced;
  } cases[] = {{1, 1, false}, {1, 1, true}, {3, 2, false}, {3, 2, true}, {9, 17, true}, {5, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.interlaced ? " interlaced" : ""));
    const auto picture = lz::test::gradient(c.width, c.height);
    CraftedPng::Options options;
    options.interlaced = c.interlaced;
    options.runOnBytes = 64 * 1024;  // some 64 MB of zeros
    options.after = CraftedPng::After::Damage;
    options.runOnApart = true;
    options.lastChecksumWrong = true;
    const auto bytes = CraftedPng::make(*picture, options);
    const auto decoded = PngCodec::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba(), picture->rgba());

    auto cutInItsRows = CraftedPng::make(*picture, CraftedPng::Options{c.interlaced});
    cutInItsRows.resize(8 + 25 + 8 + 3);  // signature, IHDR, IDAT's head, three bytes of its stream
    EXPECT_FALSE(PngCodec::decode(cutInItsRows.data(), cutInItsRows.size()));
  }
}

// A reader libpng could not make (no memory left) says so, not that the picture would cost
// too much: a picture file then is unreadable for now.
TEST(PngCodecTest, AReaderThatCannotBeMadeIsNoCostOfThePicture) {
  const auto bytes = PngCodec::encode(*lz::test::gradient(4, 4));
  failTheNextPngReader = true;
  EXPECT_EQ(PngCodec::read(bytes.data(), bytes.size(), kit::DecodeRequest{}).refusal, kit::DecodeRefusal::Unavailable);
  EXPECT_FALSE(failTheNextPngReader);
  EXPECT_TRUE(PngCodec::decode(bytes.data(), bytes.size()));
}

// Every chunk of the picture's data is checked alike, up to the one that holds the last row,
// which is checked whole though only read to that row; the chunks after it are not read.
TEST(PngCodecTest, EveryChunkUpToTheLastRowsHasItsChecksumChecked) {
  auto noise = lz::test::gradient(64, 64);
  std::uint32_t state = 3;
  for (auto& byte : noise->mutableRgba()) byte = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
  const auto made = [&](int wrongChunk, bool runOn) {
    CraftedPng::Options options;
    options.idatChunkBytes = 4096;  // the rows take five chunks
    options.wrongChecksumChunk = wrongChunk;
    if (runOn) {
      options.runOnBytes = 1;
      options.runOnApart = true;
    }
    return CraftedPng::make(*noise, options);
  };
  auto cutInTheLastChecksum = made(-1, false);
  cutInTheLastChecksum.resize(cutInTheLastChecksum.size() - 12 - 2);  // IEND, and half the checksum before it
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool decodes;
  } cases[] = {
      {"all intact", made(-1, false), true},
      {"the first chunk's wrong", made(0, false), false},
      {"a middle chunk's wrong", made(2, false), false},
      {"the last row's chunk's wrong", made(4, false), false},
      {"the last row's chunk cut in its checksum", cutInTheLastChecksum, false},
      {"a chunk's after the last row's wrong", made(5, true), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = PngCodec::decode(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(decoded != nullptr, c.decodes);
    if (decoded) {
      EXPECT_EQ(decoded->rgba(), noise->rgba());
    }
  }
}

// Compressed data that the rows cannot need, empty blocks of dynamic codes each of which costs
// building a code table, is not inflated: the data handed to the decoder is held to what the
// rows' raw bytes can take. What sound encoders write (stored blocks, fixed codes of noise, a
// few empty blocks) stays within it.
TEST(PngCodecTest, CompressedDataBeyondWhatTheRowsNeedIsNotInflated) {
  auto noise = lz::test::gradient(300, 200);
  std::uint32_t state = 9;
  for (auto& byte : noise->mutableRgba()) byte = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
  using Coding = CraftedPng::Options::Coding;
  const auto made = [](const kit::Image& picture, Coding coding, std::size_t emptyBlocks) {
    CraftedPng::Options options;
    options.coding = coding;
    options.emptyBlockBytes = emptyBlocks;
    return CraftedPng::make(picture, options);
  };
  for (const Coding coding : {Coding::Stored, Coding::FixedCodes}) {
    const auto bytes = made(*noise, coding, 1024);
    const auto decoded = PngCodec::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba(), noise->rgba());
  }
  const auto pixel = kit::Image::filled(1, 1, 10, 20, 30);
  const auto beyond = made(*pixel, Coding::Best, std::size_t{16} << 20);
  kit::DecodeRequest request;
  double spent = 0;
  {
    const auto start = kit::WorkBudget::threadCpuTime();
    EXPECT_EQ(PngCodec::read(beyond.data(), beyond.size(), request).refusal, kit::DecodeRefusal::TooCostly);
    spent = std::chrono::duration<double>(kit::WorkBudget::threadCpuTime() - start).count();
  }
  // Inflated whole, the 16 MB of blocks cost about a second.
  EXPECT_LT(spent, 0.1);
}

std::vector<std::uint8_t> simplyRead(const std::vector<std::uint8_t>& bytes);

// The picture's data is handed to libpng in small pieces, so that the budget is looked at
// every millisecond or so of inflating, however the data is made: here a stream that begins
// with 8 MB of empty blocks, within what the rows of a 1500 x 1500 picture may take.
TEST(PngCodecTest, TheBudgetIsLookedAtWhileThePicturesDataIsInflated) {
  CraftedPng::Options options;
  options.emptyBlockBytes = std::size_t{8} << 20;
  const auto bytes = CraftedPng::make(*kit::Image::filled(1500, 1500, 1, 2, 3), options);
  kit::DecodeRequest request;
  request.budgetBase = std::chrono::hours(1);
  const double whole =
      cpuSecondsOf([&] { EXPECT_EQ(PngCodec::read(bytes.data(), bytes.size(), request).refusal, kit::DecodeRefusal::None); });
  // A fast processor inflates them in about 0.3 s; what counts is that the whole stands well
  // above the few milliseconds' slack allowed below.
  ASSERT_GT(whole, 0.2) << "the empty blocks take a while to inflate";
  // Ended at a fifth of the work or at half of it, within a few milliseconds. The least of
  // three runs counts: a busy machine may slow one run's processor, not three alike, while a
  // decoder that inflates without looking at its budget takes the whole every time.
  for (const double share : {0.2, 0.5}) {
    request.budgetBase = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(whole * share));
    request.budgetPerPixel = std::chrono::nanoseconds(0);
    double least = whole;
    for (int run = 0; run < 3 && least >= whole * share + 0.03; ++run) {
      least = std::min(least, cpuSecondsOf([&] {
                         EXPECT_EQ(PngCodec::read(bytes.data(), bytes.size(), request).refusal, kit::DecodeRefusal::TooCostly);
                       }));
    }
    EXPECT_LT(least, whole * share + 0.03) << "of " << whole << " s";
  }
}

// libpng inflates every colour profile it reads, and a few kilobytes of one can hold
// megabytes: only the first is read (the format allows one), as libpng reads it, so what it
// does to the pixels stays as the simplified reader has it.
TEST(PngCodecTest, OnlyTheFirstColourProfileIsInflated) {
  const auto picture = lz::test::gradient(16, 16);
  CraftedPng::Options many;
  many.profiles = 300;
  const auto bytes = CraftedPng::make(*picture, many);
  kit::ImagePtr decoded;
  // The least of three runs counts, as a busy machine may slow one run, not three alike. Read
  // so, the file costs about 0.1 s in the sanitized build (its 300 chunks' checksums, mostly),
  // 0.2 s on a busy machine; with every profile inflated about 1.7 s.
  constexpr double kMostSeconds = 0.6;
  double spent = 1e9;
  for (int run = 0; run < 3 && spent >= kMostSeconds; ++run) {
    spent = std::min(spent, cpuSecondsOf([&] { decoded = PngCodec::decode(bytes.data(), bytes.size()); }));
  }
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rgba(), picture->rgba());
  EXPECT_LT(spent, kMostSeconds) << "300 profiles inflated cost about 1.7 s";

  for (const bool sixteenBits : {false, true}) {
    SCOPED_TRACE(sixteenBits ? "16 bits" : "8 bits");
    CraftedPng::Options one;
    one.profiles = 1;
    one.profileBytes = 4096;
    one.gammaAfterProfiles = 100000;  // linear light
    one.sixteenBits = sixteenBits;
    const auto withAProfile = CraftedPng::make(*picture, one);
    const auto read = PngCodec::decode(withAProfile.data(), withAProfile.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rgba(), simplyRead(withAProfile));
  }
}

// libpng's own writer, writing a file into memory.
class PngFileWriter {
 public:
  PngFileWriter()
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)),
        info_(png_create_info_struct(png_)) {
    png_set_write_fn(png_, &out_, &PngFileWriter::append, nullptr);
  }
  ~PngFileWriter() { png_destroy_write_struct(&png_, &info_); }
  PngFileWriter(const PngFileWriter&) = delete;
  PngFileWriter& operator=(const PngFileWriter&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

  // Writes the rows, once the header and chunks are written, and gives the whole file.
  std::vector<std::uint8_t> finish(std::vector<std::vector<png_byte>>& rows) {
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png_, pointers.data());
    png_write_end(png_, info_);
    return std::move(out_);
  }

 private:
  static void append(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
  }

  std::vector<std::uint8_t> out_;
  png_structp png_;
  png_infop info_;
};

// PNGs of every colour type and depth written by libpng's own writer, in any way a file may
// be laid out.
struct PngKind {
  const char* name;
  int colourType;
  int depth;
  bool interlaced;
  enum Extra { None, Transparency, LinearGamma, Srgb } extra;
  bool markedSrgb = false;  // an sRGB chunk besides
};

std::vector<std::uint8_t> writePng(const PngKind& kind, png_uint_32 width, png_uint_32 height) {
  PngFileWriter writer;
  png_structp png = writer.png();
  png_infop info = writer.info();
  png_set_IHDR(png, info, width, height, kind.depth, kind.colourType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const int entries = kind.colourType == PNG_COLOR_TYPE_PALETTE ? 1 << kind.depth : 0;
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  for (int i = 0; i < entries; ++i) {
    palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 91)});
    alphas.push_back(static_cast<png_byte>(i * 53));
  }
  if (entries > 0) png_set_PLTE(png, info, palette.data(), entries);
  if (kind.extra == PngKind::Transparency) {
    png_color_16 colour{};
    colour.gray = colour.red = colour.green = colour.blue = 1;
    png_set_tRNS(png, info, alphas.data(), entries > 0 ? entries / 2 + 1 : 0, &colour);
  }
  if (kind.extra == PngKind::LinearGamma) png_set_gAMA_fixed(png, info, PNG_FP_1);
  if (kind.extra == PngKind::Srgb || kind.markedSrgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  png_set_packing(png);
  const int channels = png_get_channels(png, info);
  const int bytesPerSample = kind.depth == 16 ? 2 : 1;
  const std::size_t rowBytes = std::size_t{width} * channels * bytesPerSample;
  std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
  std::uint32_t state = 5;
  const int largest = kind.depth >= 8 ? 255 : (1 << kind.depth) - 1;
  for (auto& row : rows) {
    for (auto& value : row) {
      state = state * 1664525u + 1013904223u;
      value = static_cast<png_byte>((state >> 24) % (largest + 1));
    }
  }
  return writer.finish(rows);
}

// The RGBA libpng's simplified reader gives.
std::vector<std::uint8_t> simplyRead(const std::vector<std::uint8_t>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

// The pixels are those libpng's simplified reader gives for the same picture written without
// interlacing (for a 16-bit interlaced file that reader gives others), and for a 16-bit one
// without a gAMA marked sRGB (that reader takes it as linear otherwise).
TEST(PngCodecTest, EveryKindOfPngDecodesToTheRgbaOfLibpngsSimplifiedReader) {
  std::vector<PngKind> kinds;
  const struct {
    int colourType;
    std::vector<int> depths;
  } types[] = {
      {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},  {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}}, {PNG_COLOR_TYPE_RGB, {8, 16}},
      {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},      {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
  };
  for (const auto& type : types) {
    for (int depth : type.depths) {
      for (bool interlaced : {false, true}) {
        kinds.push_back({"", type.colourType, depth, interlaced, PngKind::None});
        const bool canBeTransparent = (type.colourType & PNG_COLOR_MASK_ALPHA) == 0;
        if (canBeTransparent) kinds.push_back({"tRNS", type.colourType, depth, interlaced, PngKind::Transparency});
      }
    }
  }
  kinds.push_back({"gAMA 1.0", PNG_COLOR_TYPE_RGB, 8, false, PngKind::LinearGamma});
  kinds.push_back({"gAMA 1.0", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, PngKind::LinearGamma});
  kinds.push_back({"sRGB", PNG_COLOR_TYPE_RGB, 16, false, PngKind::Srgb});
  for (const PngKind& kind : kinds) {
    for (const auto& [width, height] : {std::pair{13u, 7u}, std::pair{1u, 1u}, std::pair{3u, 9u}}) {
      SCOPED_TRACE(testing::Message() << "colour type " << kind.colourType << ", " << kind.depth << " bits"
                                      << (kind.interlaced ? ", interlaced " : " ") << kind.name << ", " << width
                                      << " x " << height);
      const auto bytes = writePng(kind, width, height);
      PngKind plain = kind;
      plain.interlaced = false;
      plain.markedSrgb = kind.depth == 16 && kind.extra != PngKind::LinearGamma;
      const auto expected = simplyRead(writePng(plain, width, height));
      ASSERT_FALSE(expected.empty());
      const auto decoded = PngCodec::decode(bytes.data(), bytes.size());
      ASSERT_TRUE(decoded);
      EXPECT_EQ(decoded->pixelWidth(), static_cast<int>(width));
      EXPECT_EQ(decoded->rgba(), expected);
    }
  }
}

// 16-bit RGB files of known samples with what they say of their colours.
struct SixteenBitFile {
  const char* name;
  bool srgbChunk;
  bool profile;
  png_fixed_point gamma;  // a gAMA chunk's, or 0 for none
  bool interlaced;
  bool linear;            // what it says is linear light
};

constexpr png_uint_32 kSixteenBitWidth = 16;
constexpr png_uint_32 kSixteenBitHeight = 9;
constexpr std::uint16_t kSixteenBitSamples[] = {0,     1,     128,   129,   255,   256,   257,   32767,
                                                32768, 32896, 40000, 50000, 65278, 65279, 65534, 65535};

std::uint16_t sixteenBitSample(png_uint_32 x, png_uint_32 y, int channel) {
  constexpr std::size_t count = std::size(kSixteenBitSamples);
  return kSixteenBitSamples[(x + 5 * y + 11 * std::size_t(channel)) % count];
}

std::vector<std::uint8_t> sixteenBitPng(const SixteenBitFile& kind) {
  PngFileWriter writer;
  png_structp png = writer.png();
  png_infop info = writer.info();
  png_set_IHDR(png, info, kSixteenBitWidth, kSixteenBitHeight, 16, PNG_COLOR_TYPE_RGB,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (kind.srgbChunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  const auto profile = CraftedPng::profile(4096);
  if (kind.profile) png_set_iCCP(png, info, "display", PNG_COMPRESSION_TYPE_BASE, profile.data(), 4096);
  if (kind.gamma != 0) png_set_gAMA_fixed(png, info, kind.gamma);
  png_write_info(png, info);
  std::vector<std::vector<png_byte>> rows(kSixteenBitHeight, std::vector<png_byte>(kSixteenBitWidth * 6));
  for (png_uint_32 y = 0; y < kSixteenBitHeight; ++y) {
    for (png_uint_32 x = 0; x < kSixteenBitWidth; ++x) {
      for (int c = 0; c < 3; ++c) {
        const std::uint16_t sample = sixteenBitSample(x, y, c);
        rows[y][x * 6 + std::size_t(c) * 2] = static_cast<png_byte>(sample >> 8);
        rows[y][x * 6 + std::size_t(c) * 2 + 1] = static_cast<png_byte>(sample & 0xFF);
      }
    }
  }
  return writer.finish(rows);
}

// Each sample reduced to 8 bits as it is, the nearest of the 256.
std::vector<std::uint8_t> sixteenBitsAsSrgb() {
  std::vector<std::uint8_t> pixels;
  for (png_uint_32 y = 0; y < kSixteenBitHeight; ++y) {
    for (png_uint_32 x = 0; x < kSixteenBitWidth; ++x) {
      for (int c = 0; c < 3; ++c) pixels.push_back(static_cast<std::uint8_t>((sixteenBitSample(x, y, c) * 255u + 32767u) / 65535u));
      pixels.push_back(255);
    }
  }
  return pixels;
}

// A 16-bit file is sRGB unless its gamma says otherwise: one that says nothing of its colours,
// or has an sRGB chunk or a colour profile alone, keeps its samples as they are, reduced to 8
// bits; one whose gAMA names linear light (beside a profile too) is made sRGB from it, as
// libpng's simplified reader does (which takes every 16-bit file without a gAMA for linear).
TEST(PngCodecTest, SixteenBitSamplesAreSrgbUnlessTheirGammaSaysOtherwise) {
  const SixteenBitFile kinds[] = {
      {"nothing of its colours", false, false, 0, false, false},
      {"nothing of its colours, interlaced", false, false, 0, true, false},
      {"sRGB", true, false, 0, false, false},
      {"sRGB, interlaced", true, false, 0, true, false},
      {"a colour profile", false, true, 0, false, false},
      {"a colour profile and gAMA 1.0", false, true, PNG_FP_1, false, true},
      {"gAMA 1/2.2", false, false, 45455, false, false},
      {"gAMA 1.0", false, false, PNG_FP_1, false, true},
      {"gAMA 1.0, interlaced", false, false, PNG_FP_1, true, true},
  };
  const auto asSrgb = sixteenBitsAsSrgb();
  for (const SixteenBitFile& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const auto bytes = sixteenBitPng(kind);
    const auto decoded = PngCodec::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    if (kind.linear) {
      SixteenBitFile plain = kind;
      plain.interlaced = false;
      EXPECT_EQ(decoded->rgba(), simplyRead(sixteenBitPng(plain)));
      EXPECT_NE(decoded->rgba(), asSrgb);
    } else {
      EXPECT_EQ(decoded->rgba(), asSrgb);
    }
  }
}

// What a file says of its colours (each chunk it has), written at 8 and at 16 bits.
struct ColourTwin {
  const char* name;
  bool chromaticities;
  png_fixed_point gamma;  // a gAMA chunk's, or 0 for none
  bool srgbChunk;
  bool profile;
  int midGrey;  // what the sample 0x80 (0x8080) is drawn as
};

// Every 8-bit sample across a row, at 16 bits each one twice (0x80 as 0x8080), in RGB with or
// without alpha, interlaced or not.
std::vector<std::uint8_t> colourTwinPng(const ColourTwin& twin, int depth, int colourType, bool interlaced) {
  constexpr png_uint_32 width = 256;
  constexpr png_uint_32 height = 2;
  PngFileWriter writer;
  png_structp png = writer.png();
  png_infop info = writer.info();
  png_set_IHDR(png, info, width, height, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (twin.chromaticities) png_set_cHRM_fixed(png, info, 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000);
  if (twin.gamma != 0) png_set_gAMA_fixed(png, info, twin.gamma);
  if (twin.srgbChunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  const auto profile = CraftedPng::profile(4096);
  if (twin.profile) png_set_iCCP(png, info, "display", PNG_COMPRESSION_TYPE_BASE, profile.data(), 4096);
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
  const int bytesPerSample = depth / 8;
  std::vector<std::vector<png_byte>> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    for (png_uint_32 x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // Alpha runs down the row as the samples run up it.
        const auto sample = static_cast<png_byte>(alpha && c == channels - 1 ? 255 - x : (x + y * 85 * c) % 256);
        for (int b = 0; b < bytesPerSample; ++b) rows[y].push_back(sample);
      }
    }
  }
  return writer.finish(rows);
}

// One colour rule for both depths: a file is drawn in the gamma its gAMA or sRGB chunk names,
// else as sRGB (chromaticities name no gamma; a profile is not applied, and a gAMA beside one
// stands in for it), and a 16-bit file as its 8-bit twin.
TEST(PngCodecTest, SixteenBitFilesAreDrawnAsTheirEightBitTwins) {
  const ColourTwin twins[] = {
      {"nothing of its colours", false, 0, false, false, 128},
      {"cHRM", true, 0, false, false, 128},
      {"gAMA 1/2.2", false, 45455, false, false, 128},
      {"gAMA 1.0", false, PNG_FP_1, false, false, 186},
      {"cHRM and gAMA 1.0", true, PNG_FP_1, false, false, 186},
      {"sRGB", false, 0, true, false, 128},
      {"a colour profile", false, 0, false, true, 128},
      {"a colour profile and gAMA 1.0", false, PNG_FP_1, false, true, 186},
  };
  for (const ColourTwin& twin : twins) {
    for (const auto& [colourType, interlaced] :
         {std::pair{PNG_COLOR_TYPE_RGB, false}, std::pair{PNG_COLOR_TYPE_RGB_ALPHA, true}}) {
      SCOPED_TRACE(testing::Message() << twin.name << (interlaced ? ", RGBA, interlaced" : ", RGB"));
      const auto eight = colourTwinPng(twin, 8, colourType, interlaced);
      const auto sixteen = colourTwinPng(twin, 16, colourType, interlaced);
      const auto fromEight = PngCodec::decode(eight.data(), eight.size());
      const auto fromSixteen = PngCodec::decode(sixteen.data(), sixteen.size());
      ASSERT_TRUE(fromEight);
      ASSERT_TRUE(fromSixteen);
      EXPECT_EQ(fromEight->rgba()[0x80 * 4], twin.midGrey);
      EXPECT_EQ(fromSixteen->rgba()[0x80 * 4], twin.midGrey);
      EXPECT_EQ(fromSixteen->rgba().size(), fromEight->rgba().size());
      EXPECT_LE(largestDifference(*fromEight, *fromSixteen), 2);
    }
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
