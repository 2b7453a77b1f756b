/*
 * Stateless helpers that hash text, print JSON and make one blocking request whose failures, from
 * an empty address to an unparsable reply, all come back as nothing.
 */
#include "payment/signing/TenpayUtil.h"

#include "kit/foundation/Crypto.h"
#include "kit/net/SynchronousRequest.h"

namespace lz {

std::string TenpayUtil::md5(const std::string& text) {
  return kit::crypto::md5Hex(text, kit::crypto::HexCase::Upper);
}

std::string TenpayUtil::sha1(const std::string& text) { return kit::crypto::sha1Hex(text); }

std::optional<kit::Json> TenpayUtil::httpSendJson(const std::string& url, const std::string& method,
                                                  const std::string& data) {
  if (url.empty()) return std::nullopt;
  auto response = kit::SynchronousRequest::send(url, method, {{"Content-Type", "text/json"}, {"charset", "UTF-8"}},
                                                data, kTimeoutSeconds);
  if (!response) return std::nullopt;
  kit::Json parsed = kit::parseJson(response->body);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::string TenpayUtil::toJson(const kit::Json& object) {
  // Non-ASCII text stays as UTF-8 instead of being escaped. Bytes that are not valid UTF-8 become
  // the replacement character, where the default handler would throw.
  return object.dump(2, ' ', false, kit::Json::error_handler_t::replace);
}

}  // namespace lz
