#pragma once
// A web address taken apart as a server reads it: scheme and host in lower case, the port
// (the scheme's own when none is written) and the path with escaped letters, digits and
// "-._~" decoded, other escapes in upper case, and its dot segments removed (RFC 3986,
// 5.2.4) after decoding, so "/app/%2e%2e/x" is "/x". It answers whether one address lies
// under another, which is how a page's links are trusted only while the page comes from a
// known place.
//
//   auto base = kit::WebAddress::parse("https://partner.example/app/");
//   base->contains(*kit::WebAddress::parse(webView->pageUrl()));
#include <optional>
#include <string>

namespace kit {

class WebAddress {
 public:
  // Nothing for a text that is not an http(s) address with a host.
  static std::optional<WebAddress> parse(const std::string& url);

  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  long port() const { return port_; }
  const std::string& path() const { return path_; }
  // Whether servers may read the path in more than one way: an escaped "/" or "\", a
  // backslash, a broken escape, a dot segment carrying parameters ("..;x"), or a dot segment
  // after an empty one ("/app//../x", which servers that merge "//" first read as "/x"). Such
  // a path lies under no address.
  bool hasAmbiguousPath() const { return ambiguousPath_; }

  // Same scheme, host and port, and a path that is this one's or lies below it: below "/app/"
  // lie "/app/" and "/app/x"; below "/app" also "/app" itself, but not "/apple".
  bool contains(const WebAddress& other) const;

 private:
  std::string scheme_;
  std::string host_;
  long port_ = 0;
  std::string path_;
  bool ambiguousPath_ = false;
};

}  // namespace kit
