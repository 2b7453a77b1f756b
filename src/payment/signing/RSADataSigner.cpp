#include "payment/signing/RSADataSigner.h"

#include "kit/foundation/DocumentsFolder.h"
#include "kit/foundation/Text.h"
#include "payment/signing/SignatureFunctions.h"

#include <array>

namespace lz {

namespace {

constexpr std::size_t kPrivateKeyLineLength = 79;

}  // namespace

RSADataSigner::RSADataSigner(std::string privateKey) : privateKey_(std::move(privateKey)) {}

std::shared_ptr<RSADataSigner> NewRSADataSignerForKey(const std::string& privateKey) {
  return std::make_shared<RSADataSigner>(privateKey);
}

std::string RSADataSigner::formatPrivateKey(const std::string& privateKey) const {
  std::string pem = "-----BEGIN RSA PRIVATE KEY-----\n";
  std::size_t count = 0;
  for (char c : privateKey) {
    if (c == '\r' || c == '\n') continue;
    pem += c;
    if (++count % kPrivateKeyLineLength == 0) pem += '\n';
  }
  pem += "\n-----END RSA PRIVATE KEY-----";
  return pem;
}

std::string RSADataSigner::urlEncodedString(const std::string& text) const {
  return kit::text::percentEncodeLenient(text, "!*'();:@&=+$,/?%#[]");
}

std::optional<std::string> RSADataSigner::signString(const std::string& text) const {
  // The key file is still written, off the caller's thread; the signature never waits for it.
  const std::string pem = formatPrivateKey(privateKey_);
  kit::DocumentsFolder::writePrivateFileLater(kKeyFileName, pem);
  const std::string message = text.substr(0, text.find('\0'));
  std::array<unsigned char, kSignatureBufferSize> signature{};
  std::size_t length = 0;
  if (RSASignSHA1WithPemKey(message, signature, length, pem) != 1) return std::nullopt;
  const std::string bytes(reinterpret_cast<const char*>(signature.data()), length);
  return urlEncodedString(EncodeBase64ToString(bytes));
}

}  // namespace lz
