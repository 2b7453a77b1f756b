/*
 * Makes small images and pixel treatments on plain arrays of four bytes per pixel: red, green,
 * blue, alpha. The treatments read the source's bytes, compute a new array and wrap it in a new
 * image of the same pixel size and scale, so the result measures the same in points. The blur runs
 * one averaging pass along the rows and a second over its result along the columns. A null image
 * gives nullptr in the treatments, and the functions keep nothing between calls.
 */
#include "app/ImageExtension.h"

#include "kit/media/QRCodeGenerator.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lz::ext::image {

namespace {

constexpr int kFallbackBoxSize = 20;

// Clamped before scaling, since a component outside 0..1 would not fit a byte; 0.5 gives 127.5,
// which rounds to 128.
std::uint8_t toByte(double component) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

// One pass of a box filter along rows (horizontal) or columns, edges extended.
kit::Pixels boxPass(const kit::Pixels& in, int width, int height, int box, bool horizontal) {
  // `box` must be odd: the window holds 2 * radius + 1 samples, which equals the divisor only
  // then. Width and height must be at least 1, or the clamp below has no valid range.
  kit::Pixels out(in.size());
  int radius = box / 2;
  int lines = horizontal ? height : width;
  int length = horizontal ? width : height;
  auto at = [&](int line, int pos) {
    pos = std::clamp(pos, 0, length - 1);
    int x = horizontal ? pos : line, y = horizontal ? line : pos;
    return (static_cast<std::size_t>(y) * width + x) * 4;
  };
  for (int line = 0; line < lines; ++line) {
    for (int channel = 0; channel < 4; ++channel) {
      int sum = 0;
      for (int k = -radius; k <= radius; ++k) sum += in[at(line, k) + channel];
      for (int pos = 0; pos < length; ++pos) {
        out[at(line, pos) + channel] = static_cast<std::uint8_t>((sum + box / 2) / box);
        // The window slides by adding the sample that enters and taking off the one that leaves,
        // so the cost per pixel does not grow with the box. With box 3 the row 10, 20, 30 has the
        // sums 40, 60, 80 and gives 13, 20, 27.
        sum += in[at(line, pos + radius + 1) + channel] - in[at(line, pos - radius) + channel];
      }
    }
  }
  return out;
}

// An empty ellipse holds no point; the early answer also keeps the divisions below from dividing
// by zero.
bool insideEllipse(double x, double y, double left, double top, double width, double height) {
  if (width <= 0 || height <= 0) return false;
  double dx = (x - (left + width / 2)) / (width / 2);
  double dy = (y - (top + height / 2)) / (height / 2);
  return dx * dx + dy * dy <= 1.0;
}

}  // namespace

kit::ImagePtr imageWithColor(const kit::Color& color) {
  int side = std::max(1, static_cast<int>(std::lround(kit::Screen::mainScreen().scale())));
  // Filled first and then wrapped again with `side` as its scale: at scale 2 the 2 x 2 pixels
  // measure one point.
  auto image = kit::Image::filled(side, side, toByte(color.red()), toByte(color.green()), toByte(color.blue()),
                                  toByte(color.alpha()));
  return std::make_shared<kit::Image>(side, side, image->rgba(), side);
}

kit::ImagePtr createQRCodeWithSize(double size, const std::string& content) {
  return kit::QRCodeGenerator::createQRCode(size, content);
}

kit::ImagePtr blurImage(const kit::ImagePtr& image, double blur) {
  if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
  // Written as the range test so that a strength that is not a number takes the fixed size too.
  int box = (blur >= 0 && blur <= 1) ? static_cast<int>(blur * 40) : kFallbackBoxSize;
  // Makes an even size odd, as boxPass needs: 0.5 gives 20, then 21. Strength 0 gives 1, which
  // leaves the colours as they are.
  box |= 1;
  int width = image->pixelWidth(), height = image->pixelHeight();
  auto pixels = boxPass(boxPass(image->rgba(), width, height, box, true), width, height, box, false);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return std::make_shared<kit::Image>(width, height, std::move(pixels), image->scale());
}

kit::ImagePtr circleImage(const kit::ImagePtr& image, const kit::Color& borderColor, double borderWidth) {
  if (!image) return nullptr;
  int width = image->pixelWidth(), height = image->pixelHeight();
  double scale = image->scale();
  double border = borderWidth * scale;
  double ringDiameter = width + 2 * border;
  const std::uint8_t ring[4] = {toByte(borderColor.red()), toByte(borderColor.green()), toByte(borderColor.blue()),
                                toByte(borderColor.alpha())};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double cx = x + 0.5, cy = y + 0.5;
      std::uint8_t* out = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      // The border colour goes down first, so the image blended over it below lets it show through
      // where the image is transparent. Pixels in neither shape keep the zeros of a transparent
      // canvas.
      if (insideEllipse(cx, cy, 0, 0, ringDiameter, ringDiameter)) std::copy(ring, ring + 4, out);
      if (!insideEllipse(cx, cy, border, border, width, height)) continue;
      // The image lies shifted by the border: with a border of 2 pixels, canvas column 5 has its
      // centre at 5.5 and reads image column 3.
      int sx = static_cast<int>(std::floor(cx - border)), sy = static_cast<int>(std::floor(cy - border));
      if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
      const std::uint8_t* in = &image->rgba()[(static_cast<std::size_t>(sy) * width + sx) * 4];
      double a = in[3] / 255.0;
      // Source-over blending: 200 at alpha 128 over a ring value of 100 gives about 150.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::lround(in[c] * a + out[c] * (1 - a)));
      out[3] = static_cast<std::uint8_t>(std::lround(in[3] + out[3] * (1 - a)));
    }
  }
  return std::make_shared<kit::Image>(width, height, std::move(pixels), scale);
}

kit::ImagePtr grayscaleImage(const kit::ImagePtr& image) {
  if (!image) return nullptr;
  kit::Pixels pixels = image->rgba();
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    // Read before the alpha is overwritten with 255 below. Pure red gives 76 when opaque and 38 at
    // alpha 128.
    double a = pixels[i + 3] / 255.0;  // drawn over the black of a fresh canvas
    double grey = (0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2]) * a;
    auto level = static_cast<std::uint8_t>(std::lround(std::clamp(grey, 0.0, 255.0)));
    pixels[i] = pixels[i + 1] = pixels[i + 2] = level;
    pixels[i + 3] = 255;
  }
  return std::make_shared<kit::Image>(image->pixelWidth(), image->pixelHeight(), std::move(pixels), image->scale());
}

}  // namespace lz::ext::image
