#pragma once
// Throwaway RSA keys made at run time for the signing tests, in the forms the signing code
// takes them: the bare Base64 body of a PKCS #1 private key and of a SubjectPublicKeyInfo.
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <map>
#include <memory>
#include <string>

namespace lz::test {

struct PaymentTestKey {
  std::string privateBody;
  std::string publicBody;
};

class PaymentTestKeys {
 public:
  // One key per size for the whole test program (making a 4096-bit key takes a moment).
  static const PaymentTestKey& ofBits(unsigned bits) {
    static std::map<unsigned, PaymentTestKey> made;
    auto found = made.find(bits);
    if (found != made.end()) return found->second;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(bits), &EVP_PKEY_free);
    PaymentTestKey texts;
    texts.privateBody = body(pem([&](BIO* bio) {
      return PEM_write_bio_PrivateKey_traditional(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    }));
    texts.publicBody = body(pem([&](BIO* bio) { return PEM_write_bio_PUBKEY(bio, key.get()); }));
    return made.emplace(bits, texts).first->second;
  }

 private:
  template <class Write>
  static std::string pem(Write write) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (write(bio.get()) != 1) return {};
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
  }
  // The lines between the PEM begin and end lines, joined.
  static std::string body(const std::string& pemText) {
    std::string joined;
    std::size_t start = 0;
    while (start < pemText.size()) {
      std::size_t end = pemText.find('\n', start);
      if (end == std::string::npos) end = pemText.size();
      const std::string line = pemText.substr(start, end - start);
      if (line.rfind("-----", 0) != 0) joined += line;
      start = end + 1;
    }
    return joined;
  }
};

}  // namespace lz::test
