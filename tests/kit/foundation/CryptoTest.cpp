/*
 * Checks hashes, hex, Base64 and random values by comparing their text with fixed vectors, by
 * round trips and, for random output, by shape and distinctness. Byte strings travel in
 * std::string, so several inputs carry a zero byte or bytes above 0x7F. Decoding answers an
 * optional: nullopt marks refused text, while empty text decodes to an empty value.
 */
#include "kit/foundation/Crypto.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

namespace crypto = kit::crypto;

TEST(Crypto, Md5KnownVectors) {
  struct Case {
    std::string input;
    std::string lower;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"123456", "e10adc3949ba59abbe56e057f20f883e"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"岚芷", "03eff5b2ab15a4f17ca3510fc2b12fde"},  // over the UTF-8 bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crypto::md5Hex(c.input), c.lower);
    std::string upper = c.lower;
    // The cast matters because std::toupper is undefined for negative values other than EOF, which
    // a signed char may hold.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(crypto::md5Hex(c.input, crypto::HexCase::Upper), upper);
  }
}

TEST(Crypto, Md5HashesEveryByte) {
  // The explicit length 3 keeps the zero byte; built from the bare literal, the string would end
  // after "a" and both digests would match.
  EXPECT_NE(crypto::md5Hex(std::string("a\0b", 3)), crypto::md5Hex("a"));
}

TEST(Crypto, Sha1KnownVectors) {
  EXPECT_EQ(crypto::sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(crypto::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(crypto::sha1Hex("abc", crypto::HexCase::Upper), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  std::string raw = crypto::sha1("abc");
  ASSERT_EQ(raw.size(), 20u);
  // Where char is signed, 0xa9 reads as -87 and would not equal 169 without the cast.
  EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0xa9);
  EXPECT_EQ(static_cast<unsigned char>(raw[19]), 0x9d);
  EXPECT_EQ(crypto::toHex(raw), crypto::sha1Hex("abc"));
}

TEST(Crypto, Base64KnownVectorsRoundTrip) {
  struct Case {
    std::string plain;
    std::string encoded;
  };
  // The last row reaches both symbols of the standard alphabet: fb ff 00 splits into the six-bit
  // values 62, 63, 60 and 0, giving "+/8A".
  const Case cases[] = {
      {"", ""},         {"f", "Zg=="},          {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff\0", 3), "+/8A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crypto::base64Encode(c.plain), c.encoded);
    EXPECT_EQ(crypto::base64Decode(c.encoded), c.plain) << c.encoded;
  }
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(crypto::base64Decode(crypto::base64Encode(bytes)), bytes);
}

TEST(Crypto, Base64DecodeSkipsLineBreaksAndRefusesBadInput) {
  EXPECT_EQ(crypto::base64Decode("Zm9v\nYmFy\r\n"), "foobar");
  const char* bad[] = {"Zm9", "Zm9v!", "Zg=", "Z===", "Zg==Zg==", "=Zm9", "Zm-v", "Zm_v", "\xe4\xb8\xad\x41"};
  for (const char* text : bad) EXPECT_EQ(crypto::base64Decode(text), std::nullopt) << text;
}

TEST(Crypto, RandomBytesAndUuids) {
  EXPECT_EQ(crypto::randomBytes(0), "");
  EXPECT_EQ(crypto::randomBytes(33).size(), 33u);
  EXPECT_NE(crypto::randomBytes(16), crypto::randomBytes(16));

  // The fixed 4 is the UUID version, and 8, 9, A or B carries the variant bits. regex_match must
  // cover the whole string, so extra text fails too.
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string uuid = crypto::uuidString();
    EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
