#pragma once
// PNG through libpng's progressive reader, which is handed the data and gives the rows as
// they are inflated: reading ends with the picture's last row, whatever the file holds after
// it (a compressed stream may go on for gigabytes past the last row).
#include "kit/media/Decoding.h"
#include "kit/media/Image.h"

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <vector>

namespace kit {

class PngCodec {
 public:
  // Decodes any PNG (grey, palette, 16-bit, with or without alpha, interlaced) into 8-bit
  // sRGB RGBA of scale 1, as libpng's simplified reader gives it, except that a 16-bit file
  // that names no gamma (in a gAMA or sRGB chunk) is taken as sRGB, as an 8-bit one is, not
  // as linear; nullptr when the data is not a readable PNG, is larger than kMaxPixels, or is
  // stopped.
  static ImagePtr decode(const std::uint8_t* data, std::size_t size, const std::stop_token& stop = {});
  // The decode as asked, or why there is none. The bounds are checked on the header libpng
  // read, before any row is inflated.
  static DecodeOutcome read(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);
  // Encodes RGBA losslessly. Empty when the image is empty.
  static std::vector<std::uint8_t> encode(const Image& image);

  static bool looksLikePng(const std::uint8_t* data, std::size_t size);

  static constexpr std::size_t kMaxPixels = kMaxDecodedPixels;
};

}  // namespace kit
