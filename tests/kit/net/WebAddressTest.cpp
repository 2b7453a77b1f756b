/*
 * Parses web addresses and checks when one lies under another, which is decided by scheme, host,
 * port and normalised path. parse() yields nothing for what is not a web address, while contains()
 * answers false for a well-formed address outside the base. The tables keep these two apart by
 * asserting that each page parses before asking whether it is contained.
 */
#include "kit/net/WebAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::WebAddress;

TEST(WebAddress, ReadsTheAddressAsTheClientDoes) {
  // Scheme and host become lower case, the missing port becomes 443 for https, and
  // "/app/./x/../page" loses "." and then "x" with its "..", leaving "/app/page" without query or
  // fragment.
  auto address = WebAddress::parse("HTTPS://Partner.Example/app/./x/../page?uuid=1#top");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->scheme(), "https");
  EXPECT_EQ(address->host(), "partner.example");
  EXPECT_EQ(address->port(), 443);
  EXPECT_EQ(address->path(), "/app/page");
  EXPECT_EQ(WebAddress::parse("http://127.0.0.1:8080")->port(), 8080);
  EXPECT_EQ(WebAddress::parse("http://127.0.0.1:8080")->path(), "/");
  // Other schemes, an empty string and an address without a scheme are refused, so a caller cannot
  // mistake them for a page.
  for (const char* notWeb : {"lz:charge:T", "file:///etc/passwd", "javascript:alert(1)", "", "partner.example/app"}) {
    EXPECT_FALSE(WebAddress::parse(notWeb)) << notWeb;
  }
}

TEST(WebAddress, ContainsOnlyAddressesUnderIt) {
  struct Case {
    const char* base;
    const char* page;
    bool under;
  };
  // A base matches by whole segments: "/app" holds itself and "/app/x" but not "/apple", and
  // "/app/" does not hold "/app". An explicit :443 equals the https default, while :8443 or http
  // makes a different place.
  const Case cases[] = {
      {"https://p.example/app/", "https://p.example/app/", true},
      {"https://p.example/app/", "https://p.example/app/index?uuid=1", true},
      {"https://p.example/app/", "https://P.EXAMPLE:443/app/a/b", true},
      {"https://p.example/app", "https://p.example/app", true},
      {"https://p.example/app", "https://p.example/app/x", true},
      {"https://p.example/app", "https://p.example/apple", false},
      {"https://p.example/app/", "https://p.example/app", false},
      {"https://p.example/app/", "https://p.example/app/../admin", false},
      {"https://p.example/app/", "https://p.example/other/", false},
      {"https://p.example/app/", "http://p.example/app/", false},
      {"https://p.example/app/", "https://p.example:8443/app/", false},
      {"https://p.example/app/", "https://evil.example/app/", false},
      {"https://p.example/app/", "https://p.example.evil.example/app/", false},
      {"https://p.example/", "https://p.example/anything", true},
  };
  for (const auto& c : cases) {
    auto base = WebAddress::parse(c.base);
    auto page = WebAddress::parse(c.page);
    ASSERT_TRUE(base && page) << c.base << " " << c.page;
    EXPECT_EQ(base->contains(*page), c.under) << c.base << " " << c.page;
  }
}

TEST(WebAddress, ComparesPathsAsAServerThatDecodesThemReadsThem) {
  struct Case {
    const char* path;
    bool under;
  };
  // A malformed escape such as "%zz" or "%2" has no certain reading, so it lies under nothing.
  const Case cases[] = {
      // Escaped dots are dot segments once decoded; an escaped "/" or "\" lies under nothing.
      {"/app/%2e%2e/evil", false},
      {"/app/%2E%2E%2Fevil", false},
      {"/app/..%2fevil", false},
      {"/app/%5c..%5cevil", false},
      {"/app/.%2e/evil", false},
      {"/app/%2e%2e", false},
      {"/app/a/%2E%2E/%2e%2e/%2e%2E/evil", false},
      {"/%61pp/..%2Fevil", false},
      {"/app/..;x/evil", false},
      {"/app/%zz", false},
      {"/app/%2", false},
      // Plain and escaped paths that a server serves from under the base.
      {"/app/page.html", true},
      {"/app/%7Euser/x", true},
      {"/app/%7euser/x", true},
      {"/app/a/../b", true},
      {"/app/a/%2e%2e/b", true},
      {"/app/%2e/b", true},
      {"/%61%70%70/page.html", true},
      {"/app/%E4%B8%AD%E6%96%87", true},
      {"/app/a%20b;v=1", true},
  };
  const auto base = WebAddress::parse("https://partner.example/app/");
  ASSERT_TRUE(base);
  for (const auto& c : cases) {
    const auto page = WebAddress::parse(std::string("https://partner.example") + c.path);
    // These addresses must parse, so that a false below comes from the comparison and not from a
    // failed parse.
    ASSERT_TRUE(page) << c.path;
    EXPECT_EQ(base->contains(*page), c.under) << c.path << " read as " << page->path();
  }
  // Escapes of unreserved characters are decoded ("%61" to "a", "%7e" to "~"); the others stay
  // escaped with their hex digits in upper case.
  EXPECT_EQ(WebAddress::parse("https://p.example/%61pp/a/%2e%2e/%7euser/%e4%b8%ad")->path(), "/app/~user/%E4%B8%AD");
}

// Many servers merge "//" into "/" before they remove dot segments, others keep the empty
// segment: after an empty segment a dot segment leads to a different place on each, so such
// a path lies under nothing. Empty segments alone read alike on both.
TEST(WebAddress, APathWhoseDotSegmentsFollowAnEmptySegmentLiesUnderNothing) {
  struct Case {
    const char* path;
    bool under;
  };
  // In the first case a server that merges slashes reads "/app/x/../../evil", which is "/evil";
  // one that keeps the empty segment spends the first ".." on it and reads "/app/evil". In the
  // last case the dot segment comes before the empty one, so both agree, and "..y" is an ordinary
  // name.
  const Case cases[] = {
      {"/app/x//%2e%2e/%2e%2e/evil", false},
      {"/app//%2e%2e/evil", false},
      {"/app/x///%2e%2e/%2e%2e/%2e%2e/evil", false},
      {"/app//%2E%2E/evil", false},
      {"/app/x//../../evil", false},
      {"/app/x//y/%2e%2e/z", false},
      {"/app/x//./y", false},
      {"//app/x/../y", false},
      {"/app//page.html", true},
      {"/app/x//y", true},
      {"/app///x/", true},
      {"/app/x/..y//z", true},
      {"/app/%2e%2e/app//x", true},
  };
  const auto base = WebAddress::parse("https://partner.example/app/");
  ASSERT_TRUE(base);
  for (const auto& c : cases) {
    const auto page = WebAddress::parse(std::string("https://partner.example") + c.path);
    ASSERT_TRUE(page) << c.path;
    EXPECT_EQ(base->contains(*page), c.under) << c.path << " read as " << page->path();
    EXPECT_EQ(page->hasAmbiguousPath(), !c.under) << c.path;
  }
}

TEST(WebAddress, AnAddressOfAMegabyteReadsItsPathWhole) {
  auto timesOver = [](const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
  };
  struct Case {
    std::string path;
    std::string read;
  };
  // 131072 repetitions, which makes the longest path, that of "/%2e%2e", 917504 bytes.
  const std::size_t times = (1u << 20) / 8;
  // In the fourth case each ".." removes one "a" and there is one fewer of them, so a single "/a"
  // remains, with a closing slash because the path ends in a dot segment. In the last, ".." at the
  // root stays at the root.
  const Case cases[] = {
      {timesOver("/a", times), timesOver("/a", times)},
      {timesOver("/a/..", times) + "/x", "/x"},
      {"/app" + timesOver("/.", times) + "/x", "/app/x"},
      {timesOver("/a", times) + timesOver("/..", times - 1), "/a/"},
      {timesOver("/%2e%2e", times) + "/x", "/x"},
  };
  for (const auto& c : cases) {
    const auto address = WebAddress::parse("https://partner.example" + c.path);
    ASSERT_TRUE(address) << c.path.substr(0, 16);
    EXPECT_EQ(address->path(), c.read) << c.path.substr(0, 16);
  }
}

}  // namespace
