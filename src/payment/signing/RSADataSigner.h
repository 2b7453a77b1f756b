#pragma once
// Signs Alipay order texts with the partner's RSA private key: SHA-1 digest, PKCS #1 v1.5,
// Base64, then escaped for a URL. The key is the bare Base64 body of a PKCS #1 private key;
// each signature signs with its PEM text, held in memory, and has it written as a PEM file,
// "AlixPay-RSAPrivateKey", into the documents folder (private to the user) on a thread made for
// waiting, so a slow or hung data folder never holds the caller.
#include "payment/signing/DataSigner.h"

#include <cstddef>
#include <memory>
#include <string>

namespace lz {

class RSADataSigner : public DataSigner {
 public:
  static constexpr const char* kKeyFileName = "AlixPay-RSAPrivateKey";
  // Room for the signature of a key of up to 2048 bits; longer keys do not sign.
  static constexpr std::size_t kSignatureBufferSize = 256;

  explicit RSADataSigner(std::string privateKey);

  std::string algorithmName() const override { return "RSA"; }
  // The URL-escaped Base64 signature of the text (up to its first zero byte), or nothing
  // when the key cannot be read, fails its check or is too long.
  std::optional<std::string> signString(const std::string& text) const override;

  // The PEM text of the key: its characters without line breaks, 79 to a line.
  std::string formatPrivateKey(const std::string& privateKey) const;
  // Percent-escapes what may not stand in a URL and each of !*'();:@&=+$,/?%#[]
  std::string urlEncodedString(const std::string& text) const;

 private:
  std::string privateKey_;
};

// A new signer for the key.
std::shared_ptr<RSADataSigner> NewRSADataSignerForKey(const std::string& privateKey);

}  // namespace lz
