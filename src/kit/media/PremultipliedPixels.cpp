/*
 * Turns an image's RGBA bytes into premultiplied 32-bit pixels a row at a time; the row conversion
 * keeps no state, so it also works alone on a caller's buffer.
 */
#include "kit/media/PremultipliedPixels.h"

#include "kit/foundation/WorkBudget.h"
#include "kit/media/Image.h"

namespace kit {

PremultipliedPixels::PremultipliedPixels(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

std::shared_ptr<PremultipliedPixels> PremultipliedPixels::of(const Image& image, WorkBudget* budget) {
  const int width = image.pixelWidth();
  const int height = image.pixelHeight();
  if (width <= 0 || height <= 0) return nullptr;
  std::shared_ptr<PremultipliedPixels> pixels(new PremultipliedPixels(width, height));
  for (int y = 0; y < height; ++y) {
    // Stopping midway drops the half-filled buffer with its only owner.
    if (budget != nullptr && !budget->ok()) return nullptr;
    convertRow(image, y, pixels->data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
  }
  return pixels;
}

void PremultipliedPixels::convertRow(const Image& image, int y, std::uint32_t* out) {
  const int width = image.pixelWidth();
  const std::uint8_t* p = &image.rgba()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4];
  for (int x = 0; x < width; ++x, p += 4) {
    const std::uint32_t a = p[3];
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255, so 100. A colour
    // of 255 gives exactly the alpha, so no colour exceeds it.
    auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    out[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
  }
}

}  // namespace kit
