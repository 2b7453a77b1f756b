#pragma once
// A picture file of the user's (a photo to pick, the camera's stand-in picture), read as data
// only and within bounds: a regular file of at most kMaxBytes, PNG or JPEG by its signature,
// of at most kMaxSide pixels a side as the decoding library read its header, and no more
// costly to decode than the decoders' bounds allow. The size is judged before anything is
// decoded, so a huge or hostile file costs a header's read, never a hang. The file's bytes are
// bounded by their count and their progress (folders::readBoundedFile); the decoder's CPU
// budget begins once they are all in.
#include "kit/media/Image.h"

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

namespace kit {

class PictureFile {
 public:
  static constexpr int kMaxMegabytes = 40;
  static constexpr std::uintmax_t kMaxBytes = std::uintmax_t{kMaxMegabytes} * 1024u * 1024u;
  static constexpr int kMaxSide = 8000;

  // TooSlow: a read of the file waited longer than folders::kMostWaitForBytes for its bytes (a
  // stalled or trickling filesystem), whatever it holds. BehindAStall: the file was not read, as
  // a read of its filesystem has stalled (StalledReads); it may be asked for again once that
  // read returns.
  enum class Problem {
    None, Unreadable, NotAPicture, TooManyBytes, TooManyPixels, TooCostly, TooSlow, Broken, Unsupported, Stopped,
    BehindAStall
  };

  struct Result {
    ImagePtr image;
    Problem problem = Problem::None;
  };

  // Whether the name ends in .png, .jpg or .jpeg (any case): the files a folder offers.
  static bool hasPictureName(std::string_view name);

  // The whole picture, or why not; Stopped once `stop` asks for a stop.
  static Result read(const std::string& path, const std::stop_token& stop = {});
  // A side x side square of the picture's middle at `scale`, decoded at a reduced size where
  // the format allows (JPEG), or why not.
  static Result readThumbnail(const std::string& path, int side, double scale = 1.0, const std::stop_token& stop = {});

 private:
  static Result load(const std::string& path, int thumbnailSide, double scale, const std::stop_token& stop);
};

}  // namespace kit
