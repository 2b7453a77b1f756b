#pragma once
// Decoding whatever image data arrives (downloads, picked photos, assets) by its signature.
#include "kit/media/Image.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace kit {

class ImageCodec {
 public:
  // JPEG or PNG data to an image of the given scale; nullptr for anything else.
  // A decode asked to stop ends early with nothing.
  static ImagePtr decode(const std::vector<std::uint8_t>& data, double scale = 1.0, const std::stop_token& stop = {});
  static ImagePtr decode(const std::string& data, double scale = 1.0, const std::stop_token& stop = {});
  static ImagePtr decode(const std::uint8_t* data, std::size_t size, double scale = 1.0,
                         const std::stop_token& stop = {});
  // The file's bytes decoded; nullptr when it cannot be read or decoded.
  static ImagePtr decodeFile(const std::string& path, double scale = 1.0, const std::stop_token& stop = {});
};

}  // namespace kit
