#pragma once
// Checks RSA signatures (SHA-1, PKCS #1 v1.5, plain Base64) with a public key given as the
// bare Base64 body of a SubjectPublicKeyInfo; each check verifies with the key's PEM text, held
// in memory, and has it written as a PEM file, "AlixPay-RSAPublicKey", into the documents folder
// on a thread made for waiting. A signature made by RSADataSigner must have its URL escaping
// undone first.
#include "payment/signing/DataVerifier.h"

#include <string>

namespace lz {

class RSADataVerifier : public DataVerifier {
 public:
  static constexpr const char* kKeyFileName = "AlixPay-RSAPublicKey";

  explicit RSADataVerifier(std::string publicKey);

  std::string algorithmName() const override { return "RSA"; }
  bool verifyString(const std::string& text, const std::string& sign) const override;

  // The PEM text of the key: its characters without line breaks, 76 to a line.
  std::string formatPublicKey(const std::string& publicKey) const;

 private:
  std::string publicKey_;
};

}  // namespace lz
