/*
 * Hashes bytes, converts them to and from text, and draws random ones. The digest functions share
 * one helper that yields raw bytes, which toHex() turns into text; uuidString() likewise takes 16
 * random bytes, marks them and prints them through toHex(). Failures differ by kind: a failed
 * digest gives an empty string, bad base64 gives nullopt, and missing randomness ends the process.
 */
#include "kit/foundation/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sys/random.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kit::crypto {

namespace {

// One-shot hash into a buffer large enough for the longest digest; `length` then says how much was
// filled (16 for MD5, 20 for SHA-1). The result is raw bytes and may contain zeros, so it is built
// with its length.
std::string digest(const EVP_MD* type, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), out, &length, type, nullptr) != 1) return {};
  return std::string(reinterpret_cast<const char*>(out), length);
}

bool isBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isBase64Character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// getrandom may deliver fewer bytes than asked, so the loop continues after the part already
// filled.
bool fillFromKernel(unsigned char* out, std::size_t count) {
  for (std::size_t done = 0; done < count;) {
    ssize_t got = ::getrandom(out + done, count - done, 0);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

std::string toHex(std::string_view bytes, HexCase hexCase) {
  const char* digits = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // Through unsigned char first: a negative char shifted right would give a negative index into
    // `digits`.
    auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

std::string md5Hex(std::string_view data, HexCase hexCase) { return toHex(digest(EVP_md5(), data), hexCase); }

std::string sha1(std::string_view data) { return digest(EVP_sha1(), data); }

std::string sha1Hex(std::string_view data, HexCase hexCase) { return toHex(sha1(data), hexCase); }

std::string base64Encode(std::string_view data) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock appends: 4 bytes need 4 * 2 + 1 = 9. The resize below drops the NUL.
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  out.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // Checked here rather than by OpenSSL, whose block decoder accepts some malformed input
  // (padding in the middle) and reports the padding as zero bytes.
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!isBase64Space(c)) compact += c;
  }
  if (compact.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=') ++padding;
  // At most two trailing '=' were counted as padding, so one anywhere else, as in "A=BC" or
  // "====", fails here.
  for (std::size_t i = 0; i < compact.size() - padding; ++i) {
    if (!isBase64Character(compact[i])) return std::nullopt;
  }
  if (compact.empty()) return std::string();
  std::string out(compact.size() / 4 * 3, '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(compact.data()), static_cast<int>(compact.size()));
  if (length < 0) return std::nullopt;
  // The decoder counts padded places as zero bytes: "TQ==" gives length 3 with padding 2, leaving
  // the single byte "M".
  out.resize(static_cast<std::size_t>(length) - padding);
  return out;
}

std::string randomBytes(std::size_t count) {
  std::string out(count, '\0');
  auto* at = reinterpret_cast<unsigned char*>(out.data());
  for (std::size_t done = 0; done < count;) {
    // RAND_bytes takes an int count, so large requests go in pieces of at most 1 MiB.
    const std::size_t chunk = std::min<std::size_t>(count - done, 1 << 20);
    // The kernel is asked only when OpenSSL fails, and it refills the whole chunk from its start.
    if (RAND_bytes(at + done, static_cast<int>(chunk)) == 1 || fillFromKernel(at + done, chunk)) {
      done += chunk;
      continue;
    }
    // Predictable nonces or ids would be worse than stopping.
    std::fputs("no secure random source\n", stderr);
    std::abort();
  }
  return out;
}

std::string uuidString() {
  std::string bytes = randomBytes(16);
  // The high four bits become 4 and the low four stay random: 0xAB turns into 0x4B.
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  std::string hex = toHex(bytes, HexCase::Upper);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

}  // namespace kit::crypto
