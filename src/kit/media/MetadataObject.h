#pragma once
// A machine-readable code found in a picture.
#include "kit/foundation/Geometry.h"

#include <string>
#include <string_view>

namespace kit {

enum class CodeType { QR, EAN13, EAN8, Code128 };

struct MetadataObject {
  CodeType type = CodeType::QR;
  std::string stringValue;  // the code's text, UTF-8
  Rect bounds;              // where it was found, in the picture's pixels
};

// "org.iso.QRCode", "org.gs1.EAN-13", "org.gs1.EAN-8", "org.iso.Code128".
std::string_view codeTypeName(CodeType type);

}  // namespace kit
