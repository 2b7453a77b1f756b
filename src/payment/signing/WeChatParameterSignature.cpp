/*
 * Turns a parameter map into one reproducible text and hashes it. md5Sign hashes what signedText
 * builds, and signedText takes its order from sortedKeys.
 */
#include "payment/signing/WeChatParameterSignature.h"

#include "kit/foundation/Crypto.h"
#include "kit/foundation/Text.h"

#include <algorithm>

namespace lz {

std::vector<std::string> WeChatParameterSignature::sortedKeys(const WeChatParameters& parameters) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : parameters) keys.push_back(key);
  // Keys that compare as equal keep the map's order, so the same parameters give the same text
  // each time.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return kit::text::compareNumeric(a, b) < 0; });
  return keys;
}

std::string WeChatParameterSignature::signedText(const WeChatParameters& parameters, const std::string& signingKey,
                                                 bool maskKey) {
  std::string text;
  for (const std::string& key : sortedKeys(parameters)) {
    const std::string& value = parameters.at(key);
    if (value.empty() || key == "sign" || key == "key") continue;
    text += key + "=" + value + "&";
  }
  // Each pair has left its "&" behind, so the key follows directly: a=1, b=2 and an empty c with
  // the key K give "a=1&b=2&key=K".
  return text + "key=" + (maskKey ? std::string("***") : signingKey);
}

std::string WeChatParameterSignature::md5Sign(const WeChatParameters& parameters, const std::string& signingKey) {
  return kit::crypto::md5Hex(signedText(parameters, signingKey), kit::crypto::HexCase::Upper);
}

}  // namespace lz
