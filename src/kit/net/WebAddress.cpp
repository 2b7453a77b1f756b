#include "kit/net/WebAddress.h"

#include "kit/foundation/Text.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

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

int webAddressHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isUnreserved(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

// The path with escapes of unreserved characters decoded and the other escapes in upper
// case; nothing when an escape is broken or stands for "/" or "\", or a backslash is written.
std::optional<std::string> decodeUnreserved(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\') return std::nullopt;
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    const int high = i + 2 < path.size() ? webAddressHexValue(path[i + 1]) : -1;
    const int low = high >= 0 ? webAddressHexValue(path[i + 2]) : -1;
    if (low < 0) return std::nullopt;
    const char decoded = static_cast<char>(high * 16 + low);
    if (decoded == '/' || decoded == '\\') return std::nullopt;
    if (isUnreserved(decoded)) {
      out += decoded;
    } else {
      out += '%';
      out += text::toUpperAscii(path.substr(i + 1, 2));
    }
    i += 2;
  }
  return out;
}

bool isDotSegment(std::string_view segment) { return segment == "." || segment == ".."; }

// Whether servers may read the decoded path in different ways: a segment that is "." or ".."
// followed by parameters, which some read as the dot segment itself; or a dot segment after
// an empty one, which lands elsewhere on servers that merge "//" into "/" first.
bool readsDifferentlyOnSomeServers(std::string_view path) {
  bool afterEmptySegment = false;
  std::size_t start = path.starts_with('/') ? 1 : 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    const std::string_view beforeParameters = segment.substr(0, segment.find(';'));
    if (isDotSegment(beforeParameters) && (afterEmptySegment || beforeParameters.size() < segment.size())) return true;
    afterEmptySegment = afterEmptySegment || segment.empty();
    start = end + 1;
  }
  return false;
}

void dropLastSegment(std::string& output) {
  const std::size_t slash = output.rfind('/');
  output.erase(slash == std::string::npos ? 0 : slash);
}

// RFC 3986, 5.2.4, reading the input from the front without moving what is left of it, so an
// address of any length is read in one pass: each segment is copied once and dropped at most
// once.
std::string removeDotSegments(std::string_view input) {
  std::string output;
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./") || input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      input.remove_prefix(3);
      dropLastSegment(output);
    } else if (input == "/..") {
      input = "/";
      dropLastSegment(output);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      const std::size_t end = std::min(input.find('/', input[0] == '/' ? 1 : 0), input.size());
      output.append(input.substr(0, end));
      input.remove_prefix(end);
    }
  }
  return output;
}

}  // namespace

std::optional<WebAddress> WebAddress::parse(const std::string& url) {
  UrlParts parts;
  // The path as written: its dot segments are removed here, once escapes are decoded.
  if (parts.url == nullptr || curl_url_set(parts.url, CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) {
    return std::nullopt;
  }
  WebAddress address;
  address.scheme_ = text::toLowerAscii(parts.part(CURLUPART_SCHEME).value_or(""));
  address.host_ = text::toLowerAscii(parts.part(CURLUPART_HOST).value_or(""));
  if ((address.scheme_ != "http" && address.scheme_ != "https") || address.host_.empty()) return std::nullopt;
  address.port_ = std::strtol(parts.part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("0").c_str(), nullptr, 10);
  const std::string written = parts.part(CURLUPART_PATH).value_or("/");
  const std::optional<std::string> decoded = decodeUnreserved(written);
  address.ambiguousPath_ = !decoded || readsDifferentlyOnSomeServers(*decoded);
  std::string path = removeDotSegments(decoded.value_or(written));
  // Built anew rather than inserted into: GCC 12 at -O3 warns of a false overlapping copy.
  address.path_ = path.starts_with('/') ? std::move(path) : std::string(1, '/') + path;
  return address;
}

bool WebAddress::contains(const WebAddress& other) const {
  if (ambiguousPath_ || other.ambiguousPath_) return false;
  if (scheme_ != other.scheme_ || host_ != other.host_ || port_ != other.port_) return false;
  if (other.path_ == path_) return true;
  const std::string folder = path_.back() == '/' ? path_ : path_ + "/";
  return other.path_.compare(0, folder.size(), folder) == 0;
}

}  // namespace kit
