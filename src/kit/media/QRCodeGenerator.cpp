/*
 * Turns text into a grid of QR modules, and that grid into an opaque picture. Drawing works
 * backwards from each pixel to the module it falls in, so a module need not be a whole number of
 * pixels wide.
 */
#include "kit/media/QRCodeGenerator.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kit {

std::vector<std::vector<bool>> QRCodeGenerator::modules(const std::string& text) {
  if (text.empty()) return {};
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!code) return {};
  const int inner = code->width;
  const int side = inner + 2 * kQuietZone;
  std::vector<std::vector<bool>> rows(side, std::vector<bool>(side, false));
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      // Only the lowest bit tells dark from light; libqrencode's other bits describe the module's
      // role.
      rows[y + kQuietZone][x + kQuietZone] = (code->data[y * inner + x] & 1) != 0;
    }
  }
  return rows;
}

ImagePtr QRCodeGenerator::createQRCode(double size, const std::string& content, double pixelsPerPoint) {
  // Written as !(x > 0) so that NaN is refused too.
  if (!(size > 0) || !std::isfinite(size) || !(pixelsPerPoint > 0) || !std::isfinite(pixelsPerPoint)) return nullptr;
  const auto rows = modules(content);
  if (rows.empty()) return nullptr;
  const int w = static_cast<int>(rows.front().size());
  const int h = static_cast<int>(rows.size());
  // Pixels a module.
  const double scale = std::min(size / w, size / h) * pixelsPerPoint;
  // A hair of tolerance so 23 modules x (1024 / 23) gives 1024 pixels, not 1023.
  const int width = static_cast<int>(std::floor(w * scale + 1e-6));
  const int height = static_cast<int>(std::floor(h * scale + 1e-6));
  if (width <= 0 || height <= 0) return nullptr;

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (int py = 0; py < height; ++py) {
    // With 23 modules on 1024 pixels the scale is about 44.52: pixel 44 falls in module 0, pixel
    // 45 in module 1. The bound keeps a last pixel gained by the tolerance inside the grid.
    const int my = std::min(h - 1, static_cast<int>(py / scale));
    for (int px = 0; px < width; ++px) {
      const int mx = std::min(w - 1, static_cast<int>(px / scale));
      const std::uint8_t grey = rows[my][mx] ? 0 : 255;
      std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(py) * width + px) * 4];
      pixel[0] = pixel[1] = pixel[2] = grey;
      pixel[3] = 255;
    }
  }
  return std::make_shared<Image>(width, height, std::move(pixels), pixelsPerPoint);
}

}  // namespace kit
