#pragma once
// QR codes as images, through libqrencode.
#include "kit/media/Image.h"

#include <string>
#include <vector>

namespace kit {

class QRCodeGenerator {
 public:
  // The modules of a QR code of the text's UTF-8 bytes (error correction M, libqrencode's own
  // segmenting, smallest version that fits), with a quiet zone of kQuietZone modules on every side:
  // rows top to bottom, true for a dark module. Empty when the text cannot be encoded
  // (empty or too long).
  static std::vector<std::vector<bool>> modules(const std::string& text);

  // The code drawn black on white into a grey, opaque image: scale = min(size / w, size / h)
  // points a module for a code of w x h modules, canvas (w x scale) by (h x scale) points at
  // `pixelsPerPoint` pixels a point (the image's scale), each pixel taking its module's colour
  // without smoothing (hard module edges). nullptr when the text cannot be encoded or the
  // size or the pixels a point are not positive.
  static ImagePtr createQRCode(double size, const std::string& content, double pixelsPerPoint = 1);

  static constexpr int kQuietZone = 1;
};

}  // namespace kit
