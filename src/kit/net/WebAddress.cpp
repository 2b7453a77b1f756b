#include "kit/net/WebAddress.h"

#include "kit/foundation/Text.h"

#include <curl/curl.h>

#include <cstdlib>

namespace kit {

namespace {

struct UrlParts {
  CURLU* url = curl_url();
  ~UrlParts() { curl_url_cleanup(url); }
  UrlParts() = default;
  UrlParts(const UrlParts&) = delete;
  UrlParts& operator=(const UrlParts&) = delete;

  std::optional<std::string> part(CURLUPart which, unsigned flags = 0) const {
    char* value = nullptr;
    if (curl_url_get(url, which, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
  }
};

}  // namespace

std::optional<WebAddress> WebAddress::parse(const std::string& url) {
  UrlParts parts;
  if (parts.url == nullptr || curl_url_set(parts.url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  WebAddress address;
  address.scheme_ = text::toLowerAscii(parts.part(CURLUPART_SCHEME).value_or(""));
  address.host_ = text::toLowerAscii(parts.part(CURLUPART_HOST).value_or(""));
  if ((address.scheme_ != "http" && address.scheme_ != "https") || address.host_.empty()) return std::nullopt;
  address.port_ = std::strtol(parts.part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("0").c_str(), nullptr, 10);
  address.path_ = parts.part(CURLUPART_PATH).value_or("/");
  if (address.path_.empty()) address.path_ = "/";
  return address;
}

bool WebAddress::contains(const WebAddress& other) const {
  if (scheme_ != other.scheme_ || host_ != other.host_ || port_ != other.port_) return false;
  if (other.path_ == path_) return true;
  const std::string folder = path_.back() == '/' ? path_ : path_ + "/";
  return other.path_.compare(0, folder.size(), folder) == 0;
}

}  // namespace kit
