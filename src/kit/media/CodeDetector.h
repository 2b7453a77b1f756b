#pragma once
// Finding codes in pictures, through ZXing-C++ in the code module (liblanzhi-codes.so), loaded
// on the first picture read.
#include "kit/media/Image.h"
#include "kit/media/MetadataObject.h"

#include <optional>
#include <vector>

namespace kit {

class CodeDetector {
 public:
  // The codes of the given types found in the frame, within `region` (frame pixels) when
  // one is given, in the order the detector lists them.
  static std::vector<MetadataObject> detect(const Image& frame, const std::vector<CodeType>& types,
                                            std::optional<Rect> region = std::nullopt);

  // QR codes only, in a whole still picture (a photo the user picked).
  static std::vector<MetadataObject> detectQRCodes(const Image& still);
};

}  // namespace kit
