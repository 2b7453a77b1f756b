#pragma once
// The MD5 signature of WeChat Pay parameters: the keys in ascending order (runs of digits
// compare as numbers, so "k9" comes before "k10"), "key=value&" for every pair whose value is
// not empty and whose key is neither "sign" nor "key", then "key=" and the merchant's signing
// key; the signature is the MD5 of that text in 32 upper-case hex digits.
#include <map>
#include <string>
#include <vector>

namespace lz {

// Parameter name to value, as the WeChat Pay interfaces take and give them.
using WeChatParameters = std::map<std::string, std::string>;

class WeChatParameterSignature {
 public:
  static std::vector<std::string> sortedKeys(const WeChatParameters& parameters);
  // The text that is hashed; with `maskKey`, "***" stands for the signing key (for logs).
  static std::string signedText(const WeChatParameters& parameters, const std::string& signingKey,
                                bool maskKey = false);
  static std::string md5Sign(const WeChatParameters& parameters, const std::string& signingKey);
};

}  // namespace lz
