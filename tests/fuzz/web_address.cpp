// Web addresses of any bytes, taken apart as the app does before it trusts a page: the
// partner page's links act only while the page lies under the partner's base address. The
// input is a page address, or a base address and a page address on two lines. Whatever they
// are, a parsed address is an http(s) address with a host, a port and a path without dot
// segments, it reads back the same, it is a web address to the request client too, and a page
// that the base check lets through lies under the base however a server reads the path:
// escapes decoded, "//" merged, "\" taken for "/", or parameters dropped from its segments.
// And reading an address takes CPU time in proportion to its length, whatever it holds.
#include "fuzz/FuzzCheck.h"

#include "kit/foundation/Text.h"
#include "kit/net/TransportRules.h"
#include "kit/net/WebAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using kit::WebAddress;

constexpr const char* kPartnerBase = "https://partner.example/app/";

// The time reading an address may take: a little for any, and in proportion to its length
// beyond that (far above what one pass over a megabyte costs in a sanitized, fuzzer-counted build
// on a slow or busy machine, about 4 s; far below what reading its path from the front again at
// every segment costs, minutes for the corpus's 256 KB of segments).
constexpr double kSecondsForAnyAddress = 0.05;
constexpr double kSecondsPerMegabyte = 10.0;

std::optional<WebAddress> parsedInTime(const std::string& url) {
  const double allowed = kSecondsForAnyAddress + kSecondsPerMegabyte * static_cast<double>(url.size()) / (1 << 20);
  return fuzz::withinCpuBudget([&] { return WebAddress::parse(url); },
                               [&](const std::optional<WebAddress>&) { return allowed; }, __FILE__, __LINE__);
}

// The path as the address writes it, before anything is made of it.
std::optional<std::string> writtenPath(const std::string& url) {
  CURLU* handle = curl_url();
  std::optional<std::string> path;
  char* value = nullptr;
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_PATH, &value, 0) == CURLUE_OK && value != nullptr) {
    path = value;
    curl_free(value);
  }
  curl_url_cleanup(handle);
  return path;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every escape decoded, "/" and "\" included; a broken escape stays as written.
std::string decodedFully(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const int high = path[i] == '%' && i + 2 < path.size() ? hexDigit(path[i + 1]) : -1;
    const int low = high >= 0 ? hexDigit(path[i + 2]) : -1;
    if (low < 0) {
      out += path[i];
      continue;
    }
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::vector<std::string> segmentsOf(const std::string& path) {
  std::vector<std::string> segments;
  std::size_t start = path.starts_with('/') ? 1 : 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

std::string joined(const std::vector<std::string>& segments, bool asFolder) {
  std::string path;
  for (const auto& segment : segments) path += "/" + segment;
  if (path.empty() || asFolder) path += "/";
  return path;
}

// Dot segments resolved on a stack of segments, as a server resolves them.
std::string withoutDotSegments(const std::string& path) {
  std::vector<std::string> kept;
  bool asFolder = false;
  for (const auto& segment : segmentsOf(path)) {
    asFolder = segment == "." || segment == "..";
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (segment != ".") {
      kept.push_back(segment);
    }
  }
  return joined(kept, asFolder && !kept.empty());
}

std::string withSlashesMerged(const std::string& path) {
  std::string merged;
  for (char c : path) {
    if (c != '/' || !merged.ends_with('/')) merged += c;
  }
  return merged;
}

std::string withBackslashesAsSlashes(std::string path) {
  for (char& c : path) c = c == '\\' ? '/' : c;
  return path;
}

std::string withoutParameters(const std::string& path) {
  std::vector<std::string> segments = segmentsOf(path);
  for (auto& segment : segments) segment = segment.substr(0, segment.find(';'));
  return joined(segments, false);
}

bool liesUnder(const std::string& path, const std::string& base) {
  if (path == base) return true;
  const std::string folder = base.ends_with('/') ? base : base + "/";
  return path.starts_with(folder);
}

// How servers read a path the app sent them.
using Reading = std::function<std::string(const std::string&)>;
const std::vector<Reading>& serverReadings() {
  static const std::vector<Reading> readings{
      [](const std::string& path) { return withoutDotSegments(decodedFully(path)); },
      [](const std::string& path) { return withoutDotSegments(withSlashesMerged(decodedFully(path))); },
      [](const std::string& path) { return withoutDotSegments(withBackslashesAsSlashes(decodedFully(path))); },
      [](const std::string& path) { return withoutDotSegments(withoutParameters(decodedFully(path))); },
      [](const std::string& path) { return decodedFully(withoutDotSegments(path)); },
  };
  return readings;
}

// Whether the host as written holds an escape: decoded, it need not read as the same host
// again (the request library reads a host of digits as a number, "%3520" as "520" does not).
bool hostIsEscaped(const WebAddress& address, const std::string& url) {
  if (address.host().find('%') != std::string::npos) return true;
  const auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string_view rest = std::string_view(url).substr(colon + 1);
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of("/\\")));  // however many slashes
  return rest.substr(0, rest.find_first_of("/\\?#")).find('%') != std::string_view::npos;
}

bool hasDotSegment(const std::string& path) {
  for (const auto& segment : segmentsOf(path)) {
    if (segment == "." || segment == "..") return true;
  }
  return false;
}

void checkParsed(const WebAddress& address, const std::string& url) {
  FUZZ_CHECK(address.scheme() == "http" || address.scheme() == "https");
  FUZZ_CHECK(!address.host().empty() && address.host() == kit::text::toLowerAscii(address.host()));
  FUZZ_CHECK(address.port() >= 0 && address.port() <= 65535);
  FUZZ_CHECK(address.path().starts_with('/'));
  if (!address.hasAmbiguousPath()) FUZZ_CHECK(!hasDotSegment(address.path()));
  FUZZ_CHECK(kit::TransportRules::check(url) != kit::HttpResponse::Failure::BadUrl);
  FUZZ_CHECK(address.hasAmbiguousPath() || address.contains(address));
  // Written out again, an address whose path reads one way and whose host was written
  // without escapes reads back as itself.
  if (address.hasAmbiguousPath() || hostIsEscaped(address, url)) return;
  const std::string again = address.scheme() + "://" + address.host() + ":" + std::to_string(address.port()) + address.path();
  const auto reread = WebAddress::parse(again);
  FUZZ_CHECK(reread.has_value());
  FUZZ_CHECK(reread->scheme() == address.scheme() && reread->host() == address.host() &&
             reread->port() == address.port() && reread->path() == address.path());
}

void checkContainment(const WebAddress& base, const std::string& baseUrl, const WebAddress& page,
                      const std::string& pageUrl) {
  if (!base.contains(page)) return;
  FUZZ_CHECK(!base.hasAmbiguousPath() && !page.hasAmbiguousPath());
  FUZZ_CHECK(base.scheme() == page.scheme() && base.host() == page.host() && base.port() == page.port());
  const auto basePath = writtenPath(baseUrl);
  const auto pagePath = writtenPath(pageUrl);
  FUZZ_CHECK(basePath && pagePath);
  for (const auto& read : serverReadings()) FUZZ_CHECK(liesUnder(read(*pagePath), read(*basePath)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto texts = fuzz::splitAtFirstLine(fuzz::textOf(data, size));
  const std::string baseUrl = texts.split ? texts.first : kPartnerBase;
  const std::string pageUrl = texts.split ? texts.second : texts.first;
  // Text with a NUL is no address: the client sees it cut there.
  if (baseUrl.find('\0') != std::string::npos || pageUrl.find('\0') != std::string::npos) return 0;
  const auto base = parsedInTime(baseUrl);
  const auto page = parsedInTime(pageUrl);
  if (base) checkParsed(*base, baseUrl);
  if (page) checkParsed(*page, pageUrl);
  if (!page) FUZZ_CHECK(kit::TransportRules::check(pageUrl) == kit::HttpResponse::Failure::BadUrl);
  if (base && page) checkContainment(*base, baseUrl, *page, pageUrl);
  return 0;
}
