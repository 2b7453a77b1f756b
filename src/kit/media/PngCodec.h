#pragma once
// PNG through libpng's simplified interface.
#include "kit/media/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

class PngCodec {
 public:
  // Decodes any PNG (grey, palette, 16-bit, with or without alpha) into RGBA of scale 1;
  // nullptr when the data is not a readable PNG (or is larger than kMaxPixels).
  static ImagePtr decode(const std::uint8_t* data, std::size_t size);
  // Encodes RGBA losslessly. Empty when the image is empty.
  static std::vector<std::uint8_t> encode(const Image& image);

  static bool looksLikePng(const std::uint8_t* data, std::size_t size);

  static constexpr std::size_t kMaxPixels = 64u * 1024u * 1024u;
};

}  // namespace kit
