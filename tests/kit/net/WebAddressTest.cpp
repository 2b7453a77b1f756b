#include "kit/net/WebAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::WebAddress;

TEST(WebAddress, ReadsTheAddressAsTheClientDoes) {
  auto address = WebAddress::parse("HTTPS://Partner.Example/app/./x/../page?uuid=1#top");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->scheme(), "https");
  EXPECT_EQ(address->host(), "partner.example");
  EXPECT_EQ(address->port(), 443);
  EXPECT_EQ(address->path(), "/app/page");
  EXPECT_EQ(WebAddress::parse("http://127.0.0.1:8080")->port(), 8080);
  EXPECT_EQ(WebAddress::parse("http://127.0.0.1:8080")->path(), "/");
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

}  // namespace
