// A large picture's pixels lie in a mapping of their own, which goes back to the system with
// the picture; smaller ones are a heap buffer. Pixels behave as a vector of bytes either way.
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
#include <string_view>
#include <utility>
#include <vector>

namespace {

using kit::Image;
using kit::Pixels;

constexpr std::size_t kPixelsMegabyte = std::size_t{1} << 20;

// The program's resident memory, as the system counts it.
std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A photo decoded whole takes 17 MB of pixels; gone, it leaves the program no larger. (A heap
// keeps such blocks: glibc's for the next of their size, the sanitizers' in their quarantine
// of freed memory, where three photos left 52 MB.)
TEST(PixelsTest, APhotoDecodedWholeGivesItsPixelsBackWhenItGoes) {
  const auto file = kit::JpegCodec::encode(*lz::test::gradient(2400, 1800), 0.9);
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  const std::size_t wholePixels = std::size_t{2400} * 1800 * 4;
  // One decode first: what the decoder keeps for the next (its library, the heap's bins) is in.
  ASSERT_TRUE(kit::PictureFile::decode(bytes).image);
  const std::size_t mappedBefore = Pixels::mappedBytes();
  const std::size_t residentBefore = residentBytes();
  for (int photo = 0; photo < 3; ++photo) {
    auto decoded = kit::PictureFile::decode(bytes);
    ASSERT_TRUE(decoded.image);
    EXPECT_TRUE(decoded.image->rgba().isMapped());
    EXPECT_GE(Pixels::mappedBytes(), mappedBefore + wholePixels);
  }
  EXPECT_EQ(Pixels::mappedBytes(), mappedBefore);
  EXPECT_LT(residentBytes(), residentBefore + 8 * kPixelsMegabyte);
}

TEST(PixelsTest, PixelsActAsBytesWhereverTheyLie) {
  struct Case {
    const char* name;
    std::size_t bytes;
    bool mapped;
  };
  const Case cases[] = {
      {"a thumbnail's, on the heap", 300 * 200 * 4, false},
      {"a photo's, in a mapping", Pixels::kOwnMappingFrom + 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixels pixels(c.bytes);
    EXPECT_EQ(pixels.isMapped(), c.mapped);
    ASSERT_EQ(pixels.size(), c.bytes);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(c.bytes)) << "they begin cleared";
    for (std::size_t i = 0; i < c.bytes; i += 4093) {
      pixels.prepareUpTo(i + 1);
      pixels[i] = static_cast<std::uint8_t>(i);
    }
    pixels[c.bytes - 1] = 7;
    const Pixels copy = pixels;
    EXPECT_EQ(copy.isMapped(), c.mapped);
    EXPECT_EQ(copy, pixels);
    Pixels moved = std::move(pixels);
    EXPECT_TRUE(pixels.empty());  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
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
  EXPECT_TRUE(large->rgba().isMapped());
  const Image copied(1200, 600, large->rgba());
  EXPECT_EQ(copied.rgba(), large->rgba());
  const auto png = kit::PngCodec::encode(*large);
  const auto decoded = kit::PictureFile::decode(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  ASSERT_TRUE(decoded.image);
  EXPECT_TRUE(decoded.image->rgba().isMapped());
  EXPECT_EQ(decoded.image->rgba(), large->rgba());
}

}  // namespace
