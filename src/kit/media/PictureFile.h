#pragma once
// A picture file of the user's (a photo to pick, the camera's stand-in picture), read as data
// only and within bounds: a regular file of at most kMaxBytes, PNG or JPEG by its signature,
// whose header names at most kMaxSide pixels a side. The bounds are checked before anything
// is decoded, so a huge or hostile file costs a header's read, never a hang.
#include "kit/media/Image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace kit {

class PictureFile {
 public:
  static constexpr int kMaxMegabytes = 40;
  static constexpr std::uintmax_t kMaxBytes = std::uintmax_t{kMaxMegabytes} * 1024u * 1024u;
  static constexpr int kMaxSide = 8000;

  enum class Problem { None, Unreadable, NotAPicture, TooManyBytes, TooManyPixels, Broken, Stopped };

  struct Result {
    ImagePtr image;
    Problem problem = Problem::None;
  };

  struct PixelSize {
    int width = 0;
    int height = 0;
  };

  // Whether the name ends in .png, .jpg or .jpeg (any case): the files a folder offers.
  static bool hasPictureName(std::string_view name);

  // The whole picture, or why not.
  static Result read(const std::string& path, const std::stop_token& stop = {});
  // A side x side square of the picture's middle at `scale`, decoded at a reduced size where
  // the format allows (JPEG), or why not.
  static Result readThumbnail(const std::string& path, int side, double scale = 1.0, const std::stop_token& stop = {});

  // The pixel size a PNG or JPEG header names; nothing when the data is neither or its header
  // is cut short.
  static std::optional<PixelSize> headerSize(const std::uint8_t* data, std::size_t size);

 private:
  static Result load(const std::string& path, int thumbnailSide, double scale, const std::stop_token& stop);
};

}  // namespace kit
