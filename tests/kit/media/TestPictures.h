#pragma once
// Pictures for the media tests: blank frames, pasted codes and bar codes drawn by ZXing's
// writer (so the detector is tested against codes it did not make itself).
#include "kit/media/Image.h"

#define ZX_USE_UTF8 1
#include <MultiFormatWriter.h>
#include <BitMatrix.h>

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
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
      p[2] = 128;
      p[3] = 255;
    }
  }
  return std::make_shared<kit::Image>(width, height, std::move(pixels));
}

}  // namespace lz::test
