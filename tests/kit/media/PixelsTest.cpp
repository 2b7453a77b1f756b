// A picture's pixels cost what they hold: their bytes rounded up to whole pages, resident as
// the system counts them, and given back when the picture goes. Pixels behave as a vector of
// bytes wherever they lie.
#include "kit/media/Image.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PictureFile.h"
#include "kit/media/PngCodec.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using kit::Image;
using kit::ImagePtr;
using kit::Pixels;

constexpr std::size_t kPixelsMegabyte = std::size_t{1} << 20;

std::size_t pixelPageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

std::size_t inWholePixelPages(std::size_t bytes) {
  return (bytes + pixelPageSize() - 1) / pixelPageSize() * pixelPageSize();
}

// The program's resident memory as the system counts it (huge pages whole).
std::size_t processResidentBytes() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string key;
  std::size_t kilobytes = 0;
  while (rollup >> key) {
    if (key == "Rss:" && rollup >> kilobytes) return kilobytes * 1024;
    rollup.ignore(1 << 10, '\n');
  }
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * pixelPageSize();
}

std::vector<std::uint8_t> gradientPhotoFile(int width, int height) {
  return kit::JpegCodec::encode(*lz::test::gradient(width, height), 0.9);
}

ImagePtr decodedWhole(const std::vector<std::uint8_t>& file) {
  return kit::PictureFile::decode(std::string_view(reinterpret_cast<const char*>(file.data()), file.size())).image;
}

// Pictures decoded and kept, as a page of them or a cache holds them, add to the program what
// their pixels take in whole pages, no more: 40 pictures of 800 x 700 (2.1 MB each) added 160 MB
// when each was given whole huge pages, for 85 MB of pixels. Once they go, the program is no
// larger than before. (The margin is what the decodes leave elsewhere: the sanitizers keep the
// decoder's freed blocks for a while.)
TEST(PixelsTest, DecodedPicturesHoldTheirPixelsInWholePagesAndGiveThemBack) {
  struct Case {
    int width;
    int height;
    int count;
  };
  const Case cases[] = {{800, 700, 40}, {730, 720, 30}, {1100, 1000, 12}, {2400, 1800, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " pictures of " + std::to_string(c.width) + " x " + std::to_string(c.height));
    const auto file = gradientPhotoFile(c.width, c.height);
    // One decode first: what the decoder keeps for the next (its library, the heap's bins) is in.
    ASSERT_TRUE(decodedWhole(file));
    const std::size_t pixelBytes = std::size_t{4} * c.width * c.height;
    const std::size_t before = processResidentBytes();
    std::vector<ImagePtr> kept;
    std::size_t held = 0;
    for (int i = 0; i < c.count; ++i) {
      kept.push_back(decodedWhole(file));
      ASSERT_TRUE(kept.back());
      EXPECT_EQ(kept.back()->rgba().heldBytes(), inWholePixelPages(pixelBytes)) << "what a cache counts it as";
      held += kept.back()->rgba().heldBytes();
    }
    const std::size_t added = processResidentBytes() - std::min(before, processResidentBytes());
    EXPECT_GE(added, held - held / 8) << "the pixels are resident";
    EXPECT_LE(added, held + held / 16 + 2 * kPixelsMegabyte) << "and cost no more than their pages";
    kept.clear();
    EXPECT_LT(processResidentBytes(), before + held / 8) << "gone, they are given back";
  }
}

TEST(PixelsTest, PixelsActAsBytesWhereverTheyLie) {
  struct Case {
    const char* name;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"a thumbnail's, on the heap", 300 * 200 * 4},
      {"a photo's, in a mapping of its own", Pixels::kOwnMappingFrom * 2 + 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixels pixels(c.bytes);
    ASSERT_EQ(pixels.size(), c.bytes);
    EXPECT_EQ(pixels.heldBytes(), c.bytes < Pixels::kOwnMappingFrom ? c.bytes : inWholePixelPages(c.bytes));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(c.bytes)) << "they begin cleared";
    for (std::size_t i = 0; i < c.bytes; i += 4093) {
      pixels.prepareUpTo(i + 1);
      pixels[i] = static_cast<std::uint8_t>(i);
    }
    pixels[c.bytes - 1] = 7;
    const Pixels copy = pixels;
    EXPECT_EQ(copy.heldBytes(), pixels.heldBytes());
    EXPECT_EQ(copy, pixels);
    Pixels moved = std::move(pixels);
    EXPECT_TRUE(pixels.empty());  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
    EXPECT_EQ(pixels.heldBytes(), 0u);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved, copy);
    EXPECT_EQ(moved[c.bytes - 1], 7);
  }
}

// An image's pixels are its size's, however many it was given: cut, or padded with zeros.
TEST(PixelsTest, AnImageHoldsThePixelsOfItsSize) {
  const Image cut(1, 1, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6});
  EXPECT_EQ(cut.rgba(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  const Image padded(2, 1, std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_EQ(padded.rgba(), (std::vector<std::uint8_t>{1, 2, 3, 0, 0, 0, 0, 0}));
  const auto large = Image::filled(1200, 600, 1, 2, 3);
  const Image copied(1200, 600, large->rgba());
  EXPECT_EQ(copied.rgba(), large->rgba());
  const auto png = kit::PngCodec::encode(*large);
  const auto decoded = kit::PictureFile::decode(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  ASSERT_TRUE(decoded.image);
  EXPECT_EQ(decoded.image->rgba(), large->rgba());
}

}  // namespace
