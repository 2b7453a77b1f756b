#pragma once
// Base64 text to bytes, through DecodeBase64Buffer.
#include <string>

namespace lz {

class Base64 {
 public:
  // The decoded bytes; empty for an empty or invalid text.
  static std::string decodeString(const std::string& text);
};

}  // namespace lz
