#pragma once
// Pictures for the media tests: blank frames, pasted codes and bar codes drawn by ZXing's
// writer (so the detector is tested against codes it did not make itself).
#include "kit/media/Image.h"
#include "kit/media/QRCodeGenerator.h"

#define ZX_USE_UTF8 1
#include <MultiFormatWriter.h>
#include <BitMatrix.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lz::test {

inline kit::ImagePtr whiteFrame(int width, int height) { return kit::Image::filled(width, height, 255, 255, 255); }

// Copies `picture` into `frame` with its top-left corner at (x, y).
inline void paste(kit::Image& frame, const kit::Image& picture, int x, int y) {
  for (int py = 0; py < picture.pixelHeight(); ++py) {
    for (int px = 0; px < picture.pixelWidth(); ++px) {
      const int fx = x + px;
      const int fy = y + py;
      if (fx < 0 || fy < 0 || fx >= frame.pixelWidth() || fy >= frame.pixelHeight()) continue;
      for (int c = 0; c < 4; ++c) {
        frame.mutableRgba()[(static_cast<std::size_t>(fy) * frame.pixelWidth() + fx) * 4 + c] =
            picture.rgba()[(static_cast<std::size_t>(py) * picture.pixelWidth() + px) * 4 + c];
      }
    }
  }
}

// A QR code of `text` drawn into `frame` as printed and photographed: modules of `modulePixels`
// pixels (any size; each pixel takes the colour of the module under its centre) on white with
// a quiet zone of 4 modules, centred on (centreX, centreY) and turned by `degrees` clockwise.
// Returns the side of the code with its quiet zone, in pixels.
inline double drawCode(kit::Image& frame, const std::string& text, double modulePixels, double centreX,
                       double centreY, double degrees = 0) {
  const auto modules = kit::QRCodeGenerator::modules(text);  // with a quiet zone of 1 module
  const int count = static_cast<int>(modules.size());
  constexpr int kMoreQuiet = 3;
  const double half = (count + 2 * kMoreQuiet) * modulePixels / 2;
  const double radians = degrees * 3.14159265358979323846 / 180;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double reach = half * (std::abs(c) + std::abs(s));
  const int x0 = std::max(0, static_cast<int>(std::floor(centreX - reach)));
  const int y0 = std::max(0, static_cast<int>(std::floor(centreY - reach)));
  const int x1 = std::min(frame.pixelWidth(), static_cast<int>(std::ceil(centreX + reach)));
  const int y1 = std::min(frame.pixelHeight(), static_cast<int>(std::ceil(centreY + reach)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double dx = x + 0.5 - centreX;
      const double dy = y + 0.5 - centreY;
      const double u = (c * dx + s * dy + half) / modulePixels - kMoreQuiet;
      const double v = (-s * dx + c * dy + half) / modulePixels - kMoreQuiet;
      if (u < -kMoreQuiet || v < -kMoreQuiet || u >= count + kMoreQuiet || v >= count + kMoreQuiet) continue;
      const int mx = static_cast<int>(std::floor(u));
      const int my = static_cast<int>(std::floor(v));
      const bool dark = mx >= 0 && my >= 0 && mx < count && my < count &&
                        modules[static_cast<std::size_t>(my)][static_cast<std::size_t>(mx)];
      std::uint8_t* pixel = &frame.mutableRgba()[(static_cast<std::size_t>(y) * frame.pixelWidth() + x) * 4];
      pixel[0] = pixel[1] = pixel[2] = dark ? 0 : 255;
      pixel[3] = 255;
    }
  }
  return 2 * half;
}

// A bar code of `format` drawn black on white by ZXing's writer.
inline kit::ImagePtr barcode(ZXing::BarcodeFormat format, const std::string& text, int width, int height) {
  ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, width, height);
  auto image = whiteFrame(matrix.width(), matrix.height());
  for (int y = 0; y < matrix.height(); ++y) {
    for (int x = 0; x < matrix.width(); ++x) {
      if (!matrix.get(x, y)) continue;
      std::uint8_t* pixel = &image->mutableRgba()[(static_cast<std::size_t>(y) * matrix.width() + x) * 4];
      pixel[0] = pixel[1] = pixel[2] = 0;
    }
  }
  return image;
}

// A smooth colour gradient, the kind of picture a photo is.
inline kit::ImagePtr gradient(int width, int height) {
  // One row of it, its green put in row by row (quick in the unoptimised test build, even at
  // 8000 x 8000 pixels).
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  for (int x = 0; x < width; ++x) {
    row[static_cast<std::size_t>(x) * 4] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
    row[static_cast<std::size_t>(x) * 4 + 2] = 128;
    row[static_cast<std::size_t>(x) * 4 + 3] = 255;
  }
  std::vector<std::uint8_t> pixels(row.size() * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto green = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
    for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x) * 4 + 1] = green;
    std::copy(row.begin(), row.end(), pixels.begin() + static_cast<std::ptrdiff_t>(row.size() * y));
  }
  return std::make_shared<kit::Image>(width, height, std::move(pixels));
}

// A side x side picture full of small finder-like squares: a dark ring, a light one and a dark
// centre (1:1:3:1:1 across, in modules of 2 pixels), 4 pixels apart. One call of the reader on
// 1024 x 1024 pixels of it runs for minutes.
inline kit::ImagePtr finderLikeSquares(int side) {
  constexpr int kModule = 2;
  constexpr int kSquare = 7 * kModule;
  constexpr int kCell = kSquare + 4;
  auto picture = whiteFrame(side, side);
  for (int y = 0; y < side; ++y) {
    const int v = y % kCell / kModule;
    for (int x = 0; x < side; ++x) {
      const int u = x % kCell / kModule;
      if (u >= 7 || v >= 7 || x / kCell * kCell + kSquare > side || y / kCell * kCell + kSquare > side) continue;
      if (std::min(std::min(u, v), std::min(6 - u, 6 - v)) == 1) continue;  // the light ring
      std::uint8_t* pixel = &picture->mutableRgba()[(static_cast<std::size_t>(y) * side + x) * 4];
      pixel[0] = pixel[1] = pixel[2] = 0;
    }
  }
  return picture;
}

}  // namespace lz::test
