#pragma once
// Decoding whatever image data arrives (downloads, the disk cache, page pictures, picked
// photos, assets) by its signature, within the decoders' bounds: at most kMaxPixels, judged
// on the header the library read, and never more costly than JpegCodec's bounds allow.
#include "kit/media/Decoding.h"
#include "kit/media/Image.h"
#include "kit/media/PictureNeed.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace kit {

class ImageCodec {
 public:
  // JPEG or PNG data to an image of the given scale; nullptr for anything else, or once
  // `stop` asks for a stop.
  static ImagePtr decode(const std::vector<std::uint8_t>& data, double scale = 1.0, const std::stop_token& stop = {});
  static ImagePtr decode(const std::string& data, double scale = 1.0, const std::stop_token& stop = {});
  static ImagePtr decode(const std::uint8_t* data, std::size_t size, double scale = 1.0,
                         const std::stop_token& stop = {});
  // The file's bytes decoded; nullptr when it cannot be read or decoded.
  static ImagePtr decodeFile(const std::string& path, double scale = 1.0, const std::stop_token& stop = {});
  // A picture kept no larger than `need` asks (a downloaded or cached one, for the views that
  // show it): a JPEG decoded at the smallest reduction that still meets the need, then any
  // picture averaged down to it (ImageScaling), within one decode's budget. Its size in points
  // is the whole picture's at scale 1, however few pixels it keeps. `whole` tells a copy that
  // holds every pixel of the file, which serves any need.
  struct Kept {
    ImagePtr image;  // nullptr as decode() gives nothing
    bool whole = false;
  };
  static Kept decodeFor(const std::uint8_t* data, std::size_t size, const PictureNeed& need,
                        const std::stop_token& stop = {});
  static Kept decodeFor(std::string_view data, const PictureNeed& need, const std::stop_token& stop = {});
  // The decode as asked (at scale 1), or why there is none: JPEG or PNG by its signature,
  // Damaged for anything else.
  static DecodeOutcome read(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);

  static constexpr std::size_t kMaxPixels = kMaxDecodedPixels;
};

}  // namespace kit
