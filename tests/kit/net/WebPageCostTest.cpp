// What a page may cost. Hostile pages (a megabyte of '&', a long address around many bold
// runs, an unbreakable word, lists nested without end, more blocks and text than a page
// keeps) are read and laid out into structures whose size is bounded by the page's own, and
// all their text stays on the page. Text of any characters that fills the page's bound is
// handed to the text library in a form it lays out in time proportional to its length.
#include "kit/net/HtmlDocument.h"
#include "kit/net/WebPageLayout.h"
#include "kit/ui/TextMeasure.h"
#include "support/TextLibraryReading.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using kit::HtmlDocument;
using kit::WebPageLayout;

std::string timesOver(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The bytes a page's blocks hold: each block and run, its text, and each address once
// however many runs share it.
std::size_t heldByBlocks(const std::vector<kit::HtmlBlock>& blocks) {
  std::set<const std::string*> addresses;
  std::size_t bytes = 0;
  for (const auto& block : blocks) {
    bytes += sizeof(block) + block.marker.size() + block.imageSource.size() + block.imageAlt.size();
    for (const auto& run : block.runs) {
      bytes += sizeof(run) + run.text.size();
      if (addresses.insert(&run.href.str()).second) bytes += run.href.str().size();
    }
  }
  return bytes;
}

// The same for a laid-out page: its texts with their runs, and its link areas, each address
// and link text once however many lines share it.
std::size_t heldByLayout(const WebPageLayout& laid) {
  std::set<const std::string*> shared;
  std::size_t bytes = 0;
  for (const auto* texts : {&laid.texts(), &laid.markers()}) {
    for (const auto& text : *texts) {
      bytes += sizeof(text) + text.text().string().size() + text.text().runs().size() * sizeof(kit::AttributedString::Run);
    }
  }
  for (const auto& link : laid.links()) {
    bytes += sizeof(link);
    for (const std::string* text : {&link.href.str(), &link.text.str()}) {
      if (shared.insert(text).second) bytes += text->size();
    }
  }
  return bytes;
}

// The text a page's blocks hold, pictures' alt text included.
std::size_t textBytes(const std::vector<kit::HtmlBlock>& blocks) {
  std::size_t bytes = 0;
  for (const auto& block : blocks) bytes += block.text().size() + block.imageAlt.size();
  return bytes;
}

struct HostilePage {
  const char* name;
  std::string html;
};

// Each would once have cost far beyond its size: copies of the address per run and per
// line, a scan to the end of the text per '&', per line of a long word or per link.
std::vector<HostilePage> hostilePages() {
  const std::string longAddress(100000, 'a');
  return {
      {"'&' after '&'", std::string(16 * 1024, '&')},
      {"a long address around many bold runs", "<p><a href=\"" + longAddress + "\">" + timesOver("<b>x</b>y", 500) + "</a></p>"},
      {"a long address around one long run", "<p><a href=\"" + longAddress + "\">" + std::string(4000, 'x') + "</a></p>"},
      {"an unbreakable word", "<p>" + std::string(8000, 'w') + "</p>"},
      {"lists nested without end", timesOver("<ul><li>深", 300)},
      {"ordered items beyond a thousand", "<ol>" + timesOver("<li>项", 1200) + "</ol>"},
      {"many links in one paragraph", "<p>" + timesOver("<a href=\"x.html\">链</a> ", 3000) + "</p>"},
      {"more blocks than a page keeps", timesOver("<p>段</p>", HtmlDocument::kMostBlocks + 500)},
      {"pictures of long alt text", timesOver("<img src=x.png alt=\"" + std::string(20000, 'a') + "\">", 40)},
  };
}

TEST(WebPageCostTest, HostilePagesCostWhatTheirSizeAllowsAndStayOnThePage) {
  for (const auto& page : hostilePages()) {
    SCOPED_TRACE(page.name);
    const auto blocks = HtmlDocument(page.html).blocks();
    EXPECT_LE(blocks.size(), HtmlDocument::kMostBlocks);
    EXPECT_LE(textBytes(blocks), HtmlDocument::kMostBlockText);
    // Proportional to the page, with a little for each of the (few) blocks kept.
    const std::size_t bound = 16 * page.html.size() + 512 * blocks.size() + 64 * 1024;
    EXPECT_LE(heldByBlocks(blocks), bound);
    for (const double width : {359.0, 120.0}) {
      SCOPED_TRACE(width);
      const auto laid = WebPageLayout::lay(blocks, width, {});
      EXPECT_LE(heldByLayout(laid), bound);
      const double room = width - 2 * WebPageLayout::kMargin;
      for (const auto& text : laid.texts()) {
        ASSERT_GE(text.frame.minX(), 0);
        ASSERT_LE(text.frame.maxX(), width - WebPageLayout::kMargin);
        ASSERT_GE(text.frame.width(), room / 2) << "a text keeps at least half of the page's room";
      }
      for (const auto& marker : laid.markers()) {
        ASSERT_GE(marker.frame.minX(), 0);
        ASSERT_LE(marker.frame.maxX(), width);
      }
      for (const auto& link : laid.links()) {
        ASSERT_GE(link.rect.minX(), 0);
        ASSERT_LE(link.rect.maxX(), width - WebPageLayout::kMargin + 0.5);
      }
    }
  }
}

TEST(WebPageCostTest, APageBeyondItsBoundShowsItsFirstBlocksAndWholeCharacters) {
  const auto manyBlocks = HtmlDocument(timesOver("<p>段</p>", HtmlDocument::kMostBlocks + 1) + "<p>末</p>").blocks();
  ASSERT_EQ(manyBlocks.size(), HtmlDocument::kMostBlocks);
  EXPECT_EQ(manyBlocks.back().text(), "段");

  const std::string character = "文";
  const auto longText = HtmlDocument("<h1>题</h1><p>" + timesOver(character, HtmlDocument::kMostBlockText) + "</p><p>末</p>").blocks();
  ASSERT_EQ(longText.size(), 2u);
  const std::string body = longText[1].text();
  EXPECT_EQ(body.size() % character.size(), 0u) << "the text ends at a whole character";
  EXPECT_EQ(body, timesOver(character, body.size() / character.size()));
  EXPECT_GE(textBytes(longText) + character.size(), HtmlDocument::kMostBlockText);

  // A picture's alt text counts too: the page ends within the alt text that reaches the bound.
  const std::string alt = timesOver(character, 10000);
  const auto pictures = HtmlDocument(timesOver("<img src=x.png alt=" + alt + ">", 10) + "<p>末</p>").blocks();
  ASSERT_EQ(pictures.size(), 5u);
  EXPECT_EQ(pictures[3].imageAlt, alt);
  const std::size_t left = HtmlDocument::kMostBlockText - 4 * alt.size();
  EXPECT_EQ(pictures[4].imageAlt, timesOver(character, left / character.size()));
}

// Each fills the page's text bound with characters the text library once laid out in time
// growing faster than their length, or at a cost per character far above plain text's.
std::vector<HostilePage> textsOfTheBound() {
  auto filled = [](const std::string& before, const std::string& piece) {
    return "<p>" + before + timesOver(piece, HtmlDocument::kMostBlockText) + "</p>";
  };
  // Pieces the library shapes apart, beyond those a page shows.
  auto manyPieces = [](const std::string& piece) { return "<p>" + timesOver(piece, 2 * WebPageLayout::kMostPieces) + "</p>"; };
  return {
      {"letters joined by zero-width joiners", filled("", "a\u200D")},
      {"letters with an accent each", filled("", "a\u0301")},
      {"one letter under marks", filled("a", "\u0301")},
      {"emoji joined into one", filled("", "\U0001F468\u200D")},
      {"letters held by word joiners", filled("", "a\u2060")},
      {"letters held by no-break spaces", filled("", "a&nbsp;")},
      {"letters held by narrow no-break spaces", filled("", "a\u202F")},
      {"letters with variation selectors", filled("", "a\uFE0F")},
      {"closing brackets after blanks", filled("", " )")},
      {"hyphens before digits", filled("", "-1")},
      {"an unbreakable word", filled("", "w")},
      {"words", filled("", "words ")},
      {"line breaks", filled("", "a<br>")},
      {"paragraph separators", filled("", "a&#8233;")},
      {"line separators", filled("", "a&#8232;")},
      {"carriage returns in alt text", timesOver("<img src=x.png alt=\"" + timesOver("a&#13;", 20000) + "\">", 7)},
      {"line feeds and CR LFs in alt text", timesOver("<img src=x.png alt=\"" + timesOver("a&#10;b&#13;&#10;", 8000) + "\">", 7)},
      {"bold and plain letters by turns", manyPieces("<b>x</b>y")},
      {"two scripts by turns", filled("", "a\u03B1")},
      {"two writing directions by turns", filled("", "a\u05D0")},
      {"letters of a font the page's lacks by turns", filled("", "a\u01C2")},
      {"one-letter links", manyPieces("<a href=x>a</a>")},
  };
}

TEST(WebPageCostTest, TextOfAnyCharactersFillingTheBoundReachesTheTextLibraryInAFormItLaysOutInOnePass) {
  for (const auto& page : textsOfTheBound()) {
    SCOPED_TRACE(page.name);
    auto blocks = HtmlDocument(page.html).blocks();
    for (auto& block : blocks) block.imageSource.clear();  // pictures not fetched show their alt text
    const auto laid = WebPageLayout::lay(blocks, 359, {});
    std::size_t pieces = 0;
    std::size_t shown = 0;
    double lines = 0;
    for (const auto& text : laid.texts()) {
      lines += text.frame.height() / kit::TextMeasure::metrics(text.font).lineHeight;
      const auto reading = test::readAsTheTextLibraryDoes(text);
      EXPECT_EQ(reading.paragraphs, 1u) << "each paragraph costs the library a pass over the whole text";
      EXPECT_LE(reading.mostClustersUnbroken, test::mostClustersUnbrokenIn(text));
      EXPECT_LE(reading.longestBrokenPiece, test::kLongestBrokenPiece);
      pieces += reading.pieces;
      shown += text.text().string().size();
    }
    // Pieces count against the page's bound (with links); the text is cut a little more (once
    // in every kilobyte or so) than the pieces counted.
    EXPECT_LE(pieces, WebPageLayout::kMostPieces + shown / 1024 + laid.texts().size());
    EXPECT_LE(static_cast<double>(laid.links().size()), WebPageLayout::kMostPieces + lines);
  }
}

TEST(WebPageCostTest, EveryRunAndLineOfALinkSharesItsAddress) {
  const std::string address = "https://example.com/" + std::string(1000, 'p');
  const std::string html = "<p><a href=\"" + address + "\">" + timesOver("<b>粗</b>细", 50) + "</a><a href=\"" + address +
                           "\">又</a></p>";
  const auto blocks = HtmlDocument(html).blocks();
  ASSERT_EQ(blocks.size(), 1u);
  std::set<const std::string*> addresses;
  for (const auto& run : blocks[0].runs) {
    if (run.isLink()) addresses.insert(&run.href.str());
  }
  ASSERT_EQ(addresses.size(), 1u) << "one address written twice in a row is kept once too";
  EXPECT_EQ(**addresses.begin(), address);

  const auto laid = WebPageLayout::lay(blocks, 120, {});
  ASSERT_GT(laid.links().size(), 2u) << "the link wraps over several lines";
  for (const auto& area : laid.links()) {
    EXPECT_TRUE(area.href.sharesWith(laid.links().front().href));
    EXPECT_EQ(area.href, address);
  }
  EXPECT_TRUE(laid.links()[1].text.sharesWith(laid.links()[0].text)) << "the lines of one link share its text";
}

}  // namespace
