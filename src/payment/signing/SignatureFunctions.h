#pragma once
// The digest, key-file, signature and Base64 work of the client-side Alipay signing, on
// OpenSSL's EVP interface: RSA signatures (PKCS #1 v1.5) over the SHA-1 digest of a message,
// with the keys read from PEM files or from their PEM text in memory. Keys are read with the
// empty pass phrase; nothing ever prompts. Failures are answered as 0 (or false); nothing is
// logged.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace lz {

// What DecodeBase64Buffer answers besides 0.
inline constexpr int kBase64BufferTooSmall = -16;
inline constexpr int kBase64InvalidCharacter = -18;

// Signs the SHA-1 digest of `message` with the RSA private key in the PEM file at `keyPath`
// (validated first) into `signature`, setting `signatureLength`. 1 on success; 0 when the key
// cannot be read, fails its check, or signs into more bytes than `signature` holds (a key
// longer than the buffer is refused before anything is written).
int RSASignSHA1FromKeyFile(std::string_view message, std::span<unsigned char> signature,
                           std::size_t& signatureLength, const std::string& keyPath);
// The same with the key's PEM text held in memory.
int RSASignSHA1WithPemKey(std::string_view message, std::span<unsigned char> signature, std::size_t& signatureLength,
                          std::string_view pem);
// 1 when `signature` is a valid signature of the SHA-1 digest of `message` by the public key
// (SubjectPublicKeyInfo) in the PEM file at `keyPath`, 0 otherwise.
int RSAVerifySHA1FromKeyFile(std::string_view message, std::string_view signature, const std::string& keyPath);
// The same with the key's PEM text held in memory.
int RSAVerifySHA1WithPemKey(std::string_view message, std::string_view signature, std::string_view pem);

// Standard Base64 with "=" padding and no line breaks.
std::string EncodeBase64ToString(std::string_view data);
// Decodes whole 4-character groups, then drops one byte for every "=" at the end of the text.
// Empty for a text that is not Base64 (its length not a multiple of four, other characters).
std::string DecodeBase64ToData(std::string_view text);

// Sets `verified` (and answers) whether `signature`, in Base64, is a valid signature of the
// text's UTF-8 bytes by the public key in the PEM file at `keyPath`.
bool VerifyRSASignatureString(const std::string& text, const std::string& signature, const std::string& keyPath,
                              bool& verified);
// The same with the key's PEM text held in memory.
bool VerifyRSASignatureStringWithPemKey(const std::string& text, const std::string& signature, std::string_view pem,
                                        bool& verified);

// Decodes Base64 `input` into `output`. Line feeds, and carriage returns directly before
// them, are skipped. Answers kBase64InvalidCharacter for any other character outside the
// alphabet, a third "=" or a data character after "="; 0 without touching `outputSize` when
// there is nothing to decode; kBase64BufferTooSmall, with the size needed written to
// `outputSize`, when `outputSize` is smaller; else 0 with the bytes written and their number
// in `outputSize`. `output` may be null to ask for the size. Never reads or writes past the
// lengths given.
int DecodeBase64Buffer(unsigned char* output, std::size_t& outputSize, const unsigned char* input,
                       std::size_t inputLength);

}  // namespace lz
