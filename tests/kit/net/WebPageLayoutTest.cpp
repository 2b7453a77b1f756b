// A page laid out for its width: headings bigger and bold, list items behind their bullets
// and numbers, links where their text is drawn (so a tap finds them), pictures at their size.
#include "kit/net/HtmlDocument.h"
#include "kit/net/WebPageLayout.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/TextRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kit::WebPageLayout;

constexpr double kPageWidth = 375;

WebPageLayout layPage(const std::string& html, double width = kPageWidth,
                      const WebPageLayout::PictureSize& size = {}) {
  return WebPageLayout::lay(kit::HtmlDocument(html).blocks(), width, size);
}

TEST(WebPageLayoutTest, HeadingsAreBiggerAndBoldAndListItemsStandBehindTheirMarkers) {
  const auto laid = layPage("<h1>标题</h1><h2>副标题</h2><p>正文</p><ul><li>一项</li></ul><ol><li>第一</li></ol>");
  const auto& texts = laid.texts();
  ASSERT_EQ(texts.size(), 5u);
  const auto& h1 = texts[0];
  const auto& h2 = texts[1];
  const auto& body = texts[2];
  EXPECT_EQ(body.font.pointSize(), WebPageLayout::kBodySize);
  EXPECT_EQ(body.font.weight(), kit::FontWeight::Regular);
  EXPECT_GT(h1.font.pointSize(), h2.font.pointSize());
  EXPECT_GT(h2.font.pointSize(), body.font.pointSize());
  EXPECT_EQ(h1.font.weight(), kit::FontWeight::Bold);
  EXPECT_EQ(h2.font.weight(), kit::FontWeight::Bold);
  EXPECT_GT(h1.frame.height(), body.frame.height());
  for (std::size_t i = 1; i < texts.size(); ++i) {
    EXPECT_GT(texts[i].frame.minY(), texts[i - 1].frame.maxY()) << "blocks follow one another down the page";
  }
  EXPECT_GE(laid.height(), texts.back().frame.maxY());

  ASSERT_EQ(laid.markers().size(), 2u);
  EXPECT_EQ(laid.markers()[0].text.string(), "\u2022");
  EXPECT_EQ(laid.markers()[1].text.string(), "1.");
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& item = texts[3 + i];
    const auto& marker = laid.markers()[i];
    EXPECT_GT(item.frame.minX(), body.frame.minX()) << "a list item is indented";
    EXPECT_LE(marker.frame.maxX(), item.frame.minX()) << "its marker stands before it";
    EXPECT_EQ(marker.frame.minY(), item.frame.minY());
  }
}

TEST(WebPageLayoutTest, BoldRunsAreBoldAndLinksTakeTheLinkColour) {
  const auto laid = layPage("<p>普通<b>粗体</b><a href=\"x.html\">链接</a></p>");
  ASSERT_EQ(laid.texts().size(), 1u);
  const auto& text = laid.texts()[0].text;
  const auto bold = text.attributesAt(3);
  ASSERT_TRUE(bold.font);
  EXPECT_EQ(bold.font->weight(), kit::FontWeight::Bold);
  EXPECT_FALSE(text.attributesAt(0).font) << "plain text keeps the block's font";
  EXPECT_EQ(text.attributesAt(5).color, std::optional<kit::Color>(WebPageLayout::linkColor()));
  EXPECT_FALSE(text.attributesAt(0).color);
}

TEST(WebPageLayoutTest, ALinkLiesWhereItsTextIsDrawnAndATapNearItFindsIt) {
  const auto laid = layPage("<h1>页</h1><p>前面的字<a href=\"x.html\">链接</a>后面的字</p>");
  ASSERT_EQ(laid.links().size(), 1u);
  const auto& link = laid.links()[0];
  const auto& paragraph = laid.texts()[1];
  EXPECT_EQ(link.href, "x.html");
  EXPECT_EQ(link.text, "链接");
  const auto font = paragraph.font;
  EXPECT_NEAR(link.rect.minX(), paragraph.frame.minX() + kit::TextMeasure::size("前面的字", font).width, 1);
  EXPECT_NEAR(link.rect.width(), kit::TextMeasure::size("链接", font).width, 1);
  EXPECT_NEAR(link.rect.minY(), paragraph.frame.minY(), 1);
  EXPECT_GT(link.baseline, link.rect.minY());
  EXPECT_LT(link.baseline, link.rect.maxY());

  struct Case {
    kit::Point point;
    bool found;
  };
  const kit::Rect r = link.rect;
  const Case cases[] = {
      {{r.midX(), r.midY()}, true},
      {{r.minX() + 1, r.maxY() + 3}, true},  // just under its text, as a finger lands
      {{r.minX() - 20, r.midY()}, false},    // on the plain text before it
      {{r.maxX() + 20, r.midY()}, false},    // and after it
      {{r.midX(), r.maxY() + 20}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(laid.linkAt(c.point) != nullptr, c.found) << c.point.x << "," << c.point.y;
  }
  EXPECT_EQ(laid.linkNamed("链接"), &link);
  EXPECT_EQ(laid.linkNamed("后面的字"), nullptr);
}

TEST(WebPageLayoutTest, ALinkThatWrapsHasAnAreaOnEachLine) {
  const std::string words = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
  const auto laid = layPage("<p><a href=\"long.html\">" + words + "</a></p>", 120);
  ASSERT_GE(laid.links().size(), 2u);
  for (std::size_t i = 0; i < laid.links().size(); ++i) {
    const auto& area = laid.links()[i];
    EXPECT_EQ(area.href, "long.html");
    EXPECT_LE(area.rect.maxX(), 120 - WebPageLayout::kMargin + 0.5);
    if (i > 0) {
      EXPECT_GE(area.rect.minY(), laid.links()[i - 1].rect.maxY() - 0.5);
    }
  }
  EXPECT_EQ(laid.linkAt({laid.links()[1].rect.midX(), laid.links()[1].rect.midY()})->href, "long.html");
}

std::size_t countOf(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

std::string wordOf(const std::string& character, std::size_t times) {
  std::string word;
  for (std::size_t i = 0; i < times; ++i) word += character;
  return word;
}

TEST(WebPageLayoutTest, AWordTooLongForALineBreaksAfterEveryFewOfItsCharacters) {
  const std::string zeroWidthSpace = "\u200B";
  const std::size_t every = WebPageLayout::kLongWordBreakEvery;
  // At 375 points the room is 359: a word of more than 119 characters cannot fit however
  // narrow they are.
  struct Case {
    std::string word;
    std::size_t breaks;
  };
  const Case cases[] = {
      {wordOf("w", 119), 0},
      {wordOf("w", 300), 299 / every},
      {wordOf("e\u0301", 150), 299 / every},  // never between a letter and its accent
      {wordOf("e\u0301\u0301", 100), 100 / 2 - 1},  // so after each second letter here
      {wordOf("\U0001F44D\U0001F3FD", 150), 0},  // emoji may break between themselves anyway
      {wordOf("字", 300), 0},             // ideographs break anyway
      {wordOf("a ", 300), 0},
  };
  for (const auto& c : cases) {
    const auto laid = layPage("<p>" + c.word + "</p>");
    ASSERT_EQ(laid.texts().size(), 1u);
    const std::string& shown = laid.texts()[0].text.string();
    EXPECT_EQ(countOf(shown, zeroWidthSpace), c.breaks) << c.word.substr(0, 12);
    EXPECT_EQ(shown.size(), c.word.size() - (c.word.back() == ' ' ? 1 : 0) + c.breaks * zeroWidthSpace.size());
  }

  // The word fills each line to within a few letters of the width, and its link lies over all
  // of it.
  const std::string word = wordOf("w", 2000);
  const auto laid = layPage("<p>前<a href=\"w.html\">" + word + "</a>后</p>");
  const auto& paragraph = laid.texts()[0];
  const double height = laid.texts().back().frame.maxY() - paragraph.frame.minY();  // of all its parts
  const double lineHeight = kit::TextMeasure::metrics(paragraph.font).lineHeight;
  const double wordWidth = kit::TextMeasure::size(word, paragraph.font).width;
  const double letterWidth = kit::TextMeasure::size("w", paragraph.font).width;
  const double fewestLines = std::ceil(wordWidth / paragraph.frame.width());
  const double mostLines = std::ceil(wordWidth / (paragraph.frame.width() - every * letterWidth)) + 2;  // and 前, 后
  EXPECT_GE(height, fewestLines * lineHeight - 1);
  EXPECT_LE(height, mostLines * lineHeight + 1);
  double linked = 0;
  for (const auto& area : laid.links()) {
    EXPECT_EQ(area.text, word);
    linked += area.rect.width();
  }
  EXPECT_NEAR(linked, wordWidth, mostLines);
}

// A long block's parts joined again: the text they show (a part's leading direction mark
// left out), with their runs, and where each part begins in it and how many marks it has.
struct JoinedParts {
  kit::AttributedString text;
  std::vector<std::size_t> starts;
  std::vector<std::size_t> marks;
};

bool beginsWithDirectionMark(const std::string& text) { return text.rfind("\u200E", 0) == 0 || text.rfind("\u200F", 0) == 0; }

JoinedParts joined(const std::vector<WebPageLayout::Text>& parts) {
  JoinedParts out;
  std::string text;
  for (const auto& part : parts) {
    out.starts.push_back(kit::utf16Length(text));
    out.marks.push_back(beginsWithDirectionMark(part.text.string()) ? 1 : 0);
    text += part.text.string().substr(3 * out.marks.back());
  }
  out.text = kit::AttributedString(text);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    for (const auto& run : parts[p].text.runs()) {
      out.text.addAttributes(run.attributes, kit::TextRange{run.range.location - out.marks[p] + out.starts[p], run.range.length});
    }
  }
  return out;
}

// Each character of `text` with its UTF-16 offset.
std::vector<std::pair<std::size_t, std::string>> charactersOf(const std::string& text) {
  std::vector<std::pair<std::size_t, std::string>> characters;
  std::size_t unit = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = kit::utf8CharacterLength(static_cast<unsigned char>(text[i]));
    characters.emplace_back(unit, text.substr(i, n));
    unit += n == 4 ? 2 : 1;
    i += n;
  }
  return characters;
}

TEST(WebPageLayoutTest, ALongBlockIsShownInPartsThatSetEachCharacterWhereTheWholeTextDid) {
  const auto times = [](const std::string& piece, int count) { return wordOf(piece, static_cast<std::size_t>(count)); };
  struct Case {
    const char* name;
    std::string html;
    std::string written;  // the text as shown, where the page has no word too long for a line
  };
  const std::string mixed = "细细 <b>" + times("粗", 300) + "</b> <a href=x.html>" + times("链", 200) + "</a> ";
  const Case cases[] = {
      {"bold runs and links across parts", "<p>" + times(mixed, 8) + "</p>",
       times("细细 " + times("粗", 300) + " " + times("链", 200) + " ", 8)},
      {"right to left, then lines of left to right", "<p>שלום " + times("word ", 2000) + "</p>",
       "שלום " + times("word ", 2000)},
      {"left to right, then lines of right to left", "<p>a " + times("שלום ", 2000) + "</p>", "a " + times("שלום ", 2000)},
      {"line breaks", "<p>" + times("行<br>", 3000) + "末</p>", times("行\u2028", 3000) + "末"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto laid = layPage(c.html);
    const auto& parts = laid.texts();
    ASSERT_GT(parts.size(), 1u);
    const auto whole = joined(parts);
    std::string written = c.written;
    while (!written.empty() && written.back() == ' ') written.pop_back();
    EXPECT_EQ(whole.text.string(), written);
    const auto& font = parts[0].font;
    const double width = parts[0].frame.width();
    const auto lines = kit::TextMeasure::wrap(whole.text, font, width).lines;
    // The first and last character of every line of the whole text (a space that ends a line
    // takes no room there, and is not drawn either way).
    std::vector<bool> isSpace(whole.text.length() + 1, false);
    for (const auto& [unit, character] : charactersOf(whole.text.string())) isSpace[unit] = character == " ";
    std::vector<kit::TextRange> ranges;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::size_t end = i + 1 < lines.size() ? lines[i + 1].start : whole.text.length();
      while (end - 1 > lines[i].start && isSpace[end - 1]) --end;
      ranges.push_back(kit::TextRange{lines[i].start, 1});
      if (end - 1 > lines[i].start) ranges.push_back(kit::TextRange{end - 1, 1});
    }
    const auto wholeSpans = kit::TextMeasure::wrap(whole.text, font, width, ranges).spans;
    const double top = parts[0].frame.minY();
    std::size_t k = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      SCOPED_TRACE(p);
      const auto& part = parts[p];
      EXPECT_EQ(part.frame.width(), width);
      if (p > 0) {
        EXPECT_EQ(part.frame.minY(), parts[p - 1].frame.maxY()) << "the parts follow one another";
      }
      const std::size_t end = p + 1 < parts.size() ? whole.starts[p + 1] : whole.text.length();
      EXPECT_LE(end - whole.starts[p], WebPageLayout::kTextPartUnits + 200) << "a part ends with a line";
      std::vector<kit::TextRange> own;
      const std::size_t first = k;
      for (; k < ranges.size() && ranges[k].location < end; ++k) {
        own.push_back(kit::TextRange{ranges[k].location - whole.starts[p] + whole.marks[p], 1});
      }
      const auto wrapped = kit::TextMeasure::wrap(part.text, font, width, own);
      EXPECT_NEAR(wrapped.height(), part.frame.height(), 1);
      for (std::size_t r = 0; r < own.size(); ++r) {
        const auto& expected = wholeSpans[first + r];
        const auto& shown = wrapped.spans[r];
        ASSERT_EQ(shown.size(), expected.size()) << "character " << ranges[first + r].location;
        for (std::size_t i = 0; i < shown.size(); ++i) {
          EXPECT_NEAR(shown[i].rect.minX(), expected[i].rect.minX(), 0.01) << "character " << ranges[first + r].location;
          EXPECT_NEAR(part.frame.minY() - top + shown[i].rect.minY(), expected[i].rect.minY(), 0.01);
        }
      }
      for (const auto& [unit, character] : charactersOf(part.text.string())) {
        const auto attributes = part.text.attributesAt(unit);
        const bool bold = attributes.font && attributes.font->weight() == kit::FontWeight::Bold;
        const bool linked = attributes.color == std::optional<kit::Color>(WebPageLayout::linkColor());
        ASSERT_EQ(bold, character == "粗") << "character " << unit;
        ASSERT_EQ(linked, character == "链") << "character " << unit;
      }
    }
    EXPECT_EQ(k, ranges.size());
  }
}

TEST(WebPageLayoutTest, PicturesTakeTheirSizeNeverWiderThanThePageAndUnknownOnesNoRoom) {
  const std::string html =
      "<p>上</p><img src=small.png><img src=wide.png><img src=unknown.png><img alt=不取的图 src=x.png><p>下</p>";
  auto blocks = kit::HtmlDocument(html).blocks();
  blocks[4].imageSource.clear();  // a picture that is not fetched
  const auto laid = WebPageLayout::lay(blocks, kPageWidth, [](const kit::HtmlBlock& picture) -> std::optional<kit::Size> {
    if (picture.imageSource == "small.png") return kit::Size{40, 30};
    if (picture.imageSource == "wide.png") return kit::Size{1000, 500};
    return std::nullopt;
  });
  ASSERT_EQ(laid.pictures().size(), 2u);
  EXPECT_EQ(laid.pictures()[0].frame.size.width, 40);
  EXPECT_EQ(laid.pictures()[0].frame.size.height, 30);
  const double room = kPageWidth - 2 * WebPageLayout::kMargin;
  EXPECT_DOUBLE_EQ(laid.pictures()[1].frame.size.width, room);
  EXPECT_DOUBLE_EQ(laid.pictures()[1].frame.size.height, room / 2);
  EXPECT_GT(laid.pictures()[1].frame.minY(), laid.pictures()[0].frame.maxY());
  ASSERT_EQ(laid.texts().size(), 3u);
  EXPECT_EQ(laid.texts()[1].text.string(), "[不取的图]");
  EXPECT_EQ(laid.texts()[1].color, WebPageLayout::altTextColor());
  EXPECT_GT(laid.texts()[1].frame.minY(), laid.pictures()[1].frame.maxY());
}

// The frames of everything laid out, in order, for comparing two layouts.
std::vector<kit::Rect> framesOf(const WebPageLayout& laid) {
  std::vector<kit::Rect> frames;
  for (const auto& text : laid.texts()) frames.push_back(text.frame);
  for (const auto& marker : laid.markers()) frames.push_back(marker.frame);
  for (const auto& picture : laid.pictures()) frames.push_back(picture.frame);
  for (const auto& link : laid.links()) {
    frames.push_back(link.rect);
    frames.push_back(kit::Rect(0, link.baseline, 0, 0));
  }
  return frames;
}

TEST(WebPageLayoutTest, APageLaidOutAgainFromItsMemoIsLaidOutAsAnew) {
  auto blocks = kit::HtmlDocument("<p>上</p><img src=a.png alt=图><p>下<a href=x.html>链接</a></p><ul><li>项</li></ul>"
                                  "<img src=b.png alt=另一图>")
                    .blocks();
  WebPageLayout::Memo memo;
  std::optional<kit::Size> sizeOfA;
  const auto size = [&](const kit::HtmlBlock& picture) {
    return picture.imageSource == "a.png" ? sizeOfA : std::optional<kit::Size>(kit::Size{40, 30});
  };
  const auto first = WebPageLayout::lay(blocks, kPageWidth, size, &memo);
  sizeOfA = kit::Size{100, 50};  // the picture arrives
  blocks.back().imageSource.clear();  // and the other shows its alt text
  for (const double width : {kPageWidth, 200.0}) {
    const auto again = WebPageLayout::lay(blocks, width, size, &memo);
    const auto anew = WebPageLayout::lay(blocks, width, size);
    EXPECT_EQ(framesOf(again), framesOf(anew)) << width;
    ASSERT_EQ(again.texts().size(), anew.texts().size());
    for (std::size_t i = 0; i < again.texts().size(); ++i) EXPECT_EQ(again.texts()[i].text, anew.texts()[i].text);
  }
  EXPECT_GT(framesOf(first).size(), 0u);
}

}  // namespace
