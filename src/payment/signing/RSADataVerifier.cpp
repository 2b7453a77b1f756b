#include "payment/signing/RSADataVerifier.h"

#include "kit/foundation/DocumentsFolder.h"
#include "payment/signing/SignatureFunctions.h"

namespace lz {

namespace {

constexpr std::size_t kPublicKeyLineLength = 76;

}  // namespace

RSADataVerifier::RSADataVerifier(std::string publicKey) : publicKey_(std::move(publicKey)) {}

std::string RSADataVerifier::formatPublicKey(const std::string& publicKey) const {
  std::string pem = "-----BEGIN PUBLIC KEY-----\n";
  std::size_t count = 0;
  for (char c : publicKey) {
    if (c == '\r' || c == '\n') continue;
    pem += c;
    if (++count % kPublicKeyLineLength == 0) pem += '\n';
  }
  pem += "\n-----END PUBLIC KEY-----\n";
  return pem;
}

bool RSADataVerifier::verifyString(const std::string& text, const std::string& sign) const {
  // As the signer's: the key file is written off the caller's thread, the check made from memory.
  const std::string pem = formatPublicKey(publicKey_);
  kit::DocumentsFolder::writePrivateFileLater(kKeyFileName, pem);
  bool verified = false;
  return VerifyRSASignatureStringWithPemKey(text, sign, pem, verified);
}

}  // namespace lz
