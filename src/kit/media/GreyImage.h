#pragma once
// A picture's brightness alone: one byte a pixel, rows top to bottom with no gap between them,
// as the code reader takes a picture to search (see ImageScaling::grey).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace kit
