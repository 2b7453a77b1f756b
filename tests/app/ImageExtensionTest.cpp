/*
 * Checks the image helpers by reading single pixels of small generated pictures whose results can
 * be worked out by hand. The QR code and the one-point image also check size, where points and
 * pixels may differ by the screen's scale.
 */
#include "app/ImageExtension.h"

#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace lz {
namespace {

// Pixels lie row by row with four bytes each, so (x, y) starts at (y * width + x) * 4. Nothing
// checks the bounds; callers must stay inside the image.
std::array<int, 4> pixelAt(const kit::Image& image, int x, int y) {
  const auto* p = &image.rgba()[(static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(ImageExtensionTest, QRCodeIsTheAskedSizeWithHardModuleEdges) {
  auto qr = ext::image::createQRCodeWithSize(1024, "https://lanzhi.example/invite?code=A1B2C3");
  ASSERT_TRUE(qr);
  EXPECT_EQ(qr->size().width, 1024);
  EXPECT_EQ(qr->size().height, 1024);
  bool sawBlack = false;
  // Reads one channel per pixel. A smoothed edge would show up as a value between 0 and 255.
  for (std::size_t i = 0; i < qr->rgba().size(); i += 4) {
    int grey = qr->rgba()[i];
    ASSERT_TRUE(grey == 0 || grey == 255) << "smoothed module edge";
    sawBlack |= grey == 0;
  }
  EXPECT_TRUE(sawBlack);
}

TEST(ImageExtensionTest, ImageWithColorIsOnePointAtTheScreensScale) {
  auto image = ext::image::imageWithColor(kit::Color::rgb(78, 146, 227, 0.5));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, 1);
  EXPECT_EQ(image->pixelWidth(), static_cast<int>(kit::Screen::mainScreen().scale()));
  // Half of 255 is 127.5, rounded up to 128. The colour bytes stay at full strength and are not
  // multiplied by alpha.
  EXPECT_EQ(pixelAt(*image, 0, 0), (std::array<int, 4>{78, 146, 227, 128}));
}

TEST(ImageExtensionTest, BlurSpreadsAPixelAndGivesAnOpaqueImage) {
  auto image = kit::Image::filled(31, 31, 0, 0, 0, 0);
  auto& rgba = image->mutableRgba();
  // The only lit pixel is the middle one, at byte (15 * 31 + 15) * 4 = 1920.
  std::size_t centre = (15 * 31 + 15) * 4;
  rgba[centre] = rgba[centre + 1] = rgba[centre + 2] = 255;
  rgba[centre + 3] = 255;
  struct Case {
    double blur;
    int reach;  // half the box
  };
  // 2.0, -1 and NaN lie outside the 0 to 1 range and all share one reach of 10. Just past the
  // reach, for example at x = 15 + 2 + 1 = 18 for 0.1, the picture must still be black.
  for (const Case& c : {Case{0.1, 2}, Case{0.25, 5}, Case{2.0, 10}, Case{-1, 10}, Case{std::nan(""), 10}}) {
    auto blurred = ext::image::blurImage(image, c.blur);
    ASSERT_TRUE(blurred);
    EXPECT_GT(pixelAt(*blurred, 15, 15 + c.reach)[0] + pixelAt(*blurred, 15, 15)[0], 0) << c.blur;
    EXPECT_EQ(pixelAt(*blurred, 15 + c.reach + 1, 15)[0], 0) << c.blur;
    EXPECT_EQ(pixelAt(*blurred, 0, 0)[3], 255);
  }
  auto uniform = ext::image::blurImage(kit::Image::filled(8, 8, 40, 80, 120), 0.5);
  // The corners keep the exact colour, so the blur does not mix in black from beyond the edge.
  EXPECT_EQ(pixelAt(*uniform, 0, 0), (std::array<int, 4>{40, 80, 120, 255}));
  EXPECT_EQ(pixelAt(*uniform, 7, 7), (std::array<int, 4>{40, 80, 120, 255}));
}

TEST(ImageExtensionTest, CircleImageDrawsTheRingThenTheClippedImage) {
  auto image = kit::Image::filled(10, 10, 0, 0, 255);
  auto circle = ext::image::circleImage(image, kit::Color::rgb(255, 0, 0), 2);
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->pixelWidth(), 10);
  EXPECT_EQ(pixelAt(*circle, 0, 0)[3], 0);                                  // outside both circles
  EXPECT_EQ(pixelAt(*circle, 9, 0), (std::array<int, 4>{255, 0, 0, 255}));  // ring only
  EXPECT_EQ(pixelAt(*circle, 8, 8), (std::array<int, 4>{0, 0, 255, 255}));  // inside the image circle
}

TEST(ImageExtensionTest, GrayscaleIsOpaqueGrey) {
  auto red = ext::image::grayscaleImage(kit::Image::filled(2, 2, 255, 0, 0));
  auto clear = ext::image::grayscaleImage(kit::Image::filled(2, 2, 255, 255, 255, 0));
  // Pure red becomes 76, about 0.3 of 255, so the channels are weighted and not averaged, which
  // would give 85. Transparent white turns into opaque black.
  EXPECT_EQ(pixelAt(*red, 1, 1), (std::array<int, 4>{76, 76, 76, 255}));
  EXPECT_EQ(pixelAt(*clear, 0, 0), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_FALSE(ext::image::grayscaleImage(nullptr));
}

}  // namespace
}  // namespace lz
