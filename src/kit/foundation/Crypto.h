#pragma once
// Digests, base64, random bytes and UUIDs, on OpenSSL's EVP interface.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit::crypto {

enum class HexCase { Lower, Upper };

// MD5 of the bytes as 32 hex digits (lower case by default, as passwords leave the phone).
std::string md5Hex(std::string_view data, HexCase hexCase = HexCase::Lower);
// SHA-1: the 20 raw bytes, or 40 lower-case hex digits.
std::string sha1(std::string_view data);
std::string sha1Hex(std::string_view data, HexCase hexCase = HexCase::Lower);
std::string toHex(std::string_view bytes, HexCase hexCase = HexCase::Lower);

// Standard base64 with padding, no line breaks.
std::string base64Encode(std::string_view data);
// Decodes standard base64; white space (line breaks of PEM bodies) is skipped. Answers
// nothing for any other character, a wrong length or misplaced padding.
std::optional<std::string> base64Decode(std::string_view text);

// `count` bytes from the system's secure generator.
std::string randomBytes(std::size_t count);
// A random (version 4) UUID in the platform's text form: upper case, 8-4-4-4-12.
std::string uuidString();

}  // namespace kit::crypto
