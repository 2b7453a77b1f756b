#include "payment/signing/Base64.h"

#include "payment/signing/SignatureFunctions.h"

namespace lz {

std::string Base64::decodeString(const std::string& text) {
  const auto* input = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t size = 0;
  if (DecodeBase64Buffer(nullptr, size, input, text.size()) != kBase64BufferTooSmall) return {};
  std::string bytes(size, '\0');
  if (DecodeBase64Buffer(reinterpret_cast<unsigned char*>(bytes.data()), size, input, text.size()) != 0) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace lz
