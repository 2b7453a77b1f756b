// A page laid out for its width: headings bigger and bold, list items behind their bullets
// and numbers, links where their text is drawn (so a tap finds them), pictures at their size.
#include "kit/net/HtmlDocument.h"
#include "kit/net/WebPageLayout.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/TextRange.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kit::WebPageLayout;

constexpr double kPageWidth = 375;

// Reads the HTML and lays it out in one step. The size function may be left out because the pages
// given to this helper hold no pictures.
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
  // The comparison is strict, so there must be a gap between blocks and not merely no overlap.
  for (std::size_t i = 1; i < texts.size(); ++i) {
    EXPECT_GT(texts[i].frame.minY(), texts[i - 1].frame.maxY()) << "blocks follow one another down the page";
  }
  EXPECT_GE(laid.height(), texts.back().frame.maxY());

  ASSERT_EQ(laid.markers().size(), 2u);
  EXPECT_EQ(laid.markers()[0].text().string(), "\u2022");
  EXPECT_EQ(laid.markers()[1].text().string(), "1.");
  // Only list items have markers, so marker i belongs to text 3 + i, after the two headings and
  // the paragraph.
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
  const auto& text = laid.texts()[0].text();
  // Positions count characters, not bytes: 普通 takes 0 and 1, 粗体 2 and 3, 链接 4 and 5. So 3 falls in
  // the bold run and 5 in the link.
  const auto bold = text.attributesAt(3);
  ASSERT_TRUE(bold.font);
  EXPECT_EQ(bold.font->weight(), kit::FontWeight::Bold);
  // A run carries only what differs from its block, so an empty attribute means that the block's
  // own font or colour applies.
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
  // The text before the link is measured by itself in the same font, so its width says where the
  // link has to begin; the tolerance of 1 allows for rounding in the measuring.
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
  // A link takes taps a little beyond its rectangle: 3 below still finds it, 20 away on any of the
  // tested sides does not.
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
  // The answer points into the layout's own list, so it is the same object as link and is only
  // good while laid exists. Text that is no link has no match.
  EXPECT_EQ(laid.linkNamed("链接"), &link);
  EXPECT_EQ(laid.linkNamed("后面的字"), nullptr);
}

TEST(WebPageLayoutTest, ALinkThatWrapsHasAnAreaOnEachLine) {
  const std::string words = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
  // Thirty ideographs do not fit on one line of a page 120 wide, and the line breaks fall between
  // them, so the one link needs several areas.
  const auto laid = layPage("<p><a href=\"long.html\">" + words + "</a></p>", 120);
  ASSERT_GE(laid.links().size(), 2u);
  for (std::size_t i = 0; i < laid.links().size(); ++i) {
    const auto& area = laid.links()[i];
    EXPECT_EQ(area.href, "long.html");
    EXPECT_LE(area.rect.maxX(), 120 - WebPageLayout::kMargin + 0.5);
    if (i > 0) {
      // Areas come in reading order and do not overlap beyond rounding, so a tap on one line
      // cannot hit the area of another.
      EXPECT_GE(area.rect.minY(), laid.links()[i - 1].rect.maxY() - 0.5);
    }
  }
  EXPECT_EQ(laid.linkAt({laid.links()[1].rect.midX(), laid.links()[1].rect.midY()})->href, "long.html");
}

// Counts occurrences that do not overlap, since the search goes on behind each match. The piece
// must not be empty: the search would then find the same place again and never end.
std::size_t countOf(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

// The character may be several code points, such as a letter with its accent, so times counts what
// a reader sees as one character and not the length of the word.
std::string wordOf(const std::string& character, std::size_t times) {
  std::string word;
  for (std::size_t i = 0; i < times; ++i) word += character;
  return word;
}

TEST(WebPageLayoutTest, AWordTooLongForALineBreaksAfterEveryFewOfItsCharacters) {
  const std::string zeroWidthSpace = "\u200B";
  // Taken from the layout itself so that the expected numbers follow the constant when it changes.
  const std::size_t every = WebPageLayout::kLongWordBreakEvery;
  // At 375 points the room is 359: a word of more than 119 characters cannot fit however
  // narrow they are.
  struct Case {
    std::string word;
    std::size_t breaks;
  };
  // The expected count divides 299 and not 300 because no break is put after the last character: a
  // word whose length is an exact multiple gets one break fewer than it has pieces. The word of
  // 119 characters is the longest that gets none.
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
    const std::string& shown = laid.texts()[0].text().string();
    EXPECT_EQ(countOf(shown, zeroWidthSpace), c.breaks) << c.word.substr(0, 12);
    // Nothing but the breaks may be added and nothing but a closing blank lost. For "a " repeated
    // 300 times, 600 bytes become 599; each zero-width space adds its three bytes of UTF-8.
    EXPECT_EQ(shown.size(), c.word.size() - (c.word.back() == ' ' ? 1 : 0) + c.breaks * zeroWidthSpace.size());
  }

  // The word fills each line to within a few letters of the width, and its link lies over all
  // of it.
  const std::string word = wordOf("w", 2000);
  const auto laid = layPage("<p>前<a href=\"w.html\">" + word + "</a>后</p>");
  const auto& paragraph = laid.texts()[0];
  // A text this long may be laid out as several texts one below the other, so the height runs from
  // the top of the first to the bottom of the last.
  const double height = laid.texts().back().frame.maxY() - paragraph.frame.minY();  // of all its parts
  const double lineHeight = kit::TextMeasure::metrics(paragraph.font).lineHeight;
  const double wordWidth = kit::TextMeasure::size(word, paragraph.font).width;
  const double letterWidth = kit::TextMeasure::size("w", paragraph.font).width;
  // The fewest lines are needed if each is filled completely. The most are needed if each stops
  // short by one stretch between breaks, which is why that many letter widths are taken off the
  // line.
  const double fewestLines = std::ceil(wordWidth / paragraph.frame.width());
  const double mostLines = std::ceil(wordWidth / (paragraph.frame.width() - every * letterWidth)) + 2;  // and 前, 后
  EXPECT_GE(height, fewestLines * lineHeight - 1);
  EXPECT_LE(height, mostLines * lineHeight + 1);
  double linked = 0;
  for (const auto& area : laid.links()) {
    // The link keeps the word as written, without the breaks put in for display, so it can still
    // be found by its text.
    EXPECT_EQ(area.text, word);
    linked += area.rect.width();
  }
  // The areas of all lines together must be as wide as the word on one line, give or take one
  // point for each line.
  EXPECT_NEAR(linked, wordWidth, mostLines);
}

TEST(WebPageLayoutTest, PicturesTakeTheirSizeNeverWiderThanThePageAndUnknownOnesNoRoom) {
  const std::string html =
      "<p>上</p><img src=small.png><img src=wide.png><img src=unknown.png><img alt=不取的图 src=x.png><p>下</p>";
  auto blocks = kit::HtmlDocument(html).blocks();
  // Block 0 is the first paragraph and 1 to 3 are the pictures before it, so 4 is the one with alt
  // text. Without a source it is shown as its alt text in brackets, in a colour of its own.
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
  // The picture of 1000 by 500 is reduced to the room of 359, and its height by the same factor to
  // 179.5, so its shape is kept.
  EXPECT_DOUBLE_EQ(laid.pictures()[1].frame.size.width, room);
  EXPECT_DOUBLE_EQ(laid.pictures()[1].frame.size.height, room / 2);
  EXPECT_GT(laid.pictures()[1].frame.minY(), laid.pictures()[0].frame.maxY());
  // The two paragraphs and the alt text. The picture of unknown size leaves neither a picture nor
  // a text.
  ASSERT_EQ(laid.texts().size(), 3u);
  EXPECT_EQ(laid.texts()[1].text().string(), "[不取的图]");
  EXPECT_EQ(laid.texts()[1].color, WebPageLayout::altTextColor());
  EXPECT_GT(laid.texts()[1].frame.minY(), laid.pictures()[1].frame.maxY());
}

TEST(WebPageLayoutTest, APageMeasuredOnceIsPlacedAgainAsItsPicturesComeWithItsTextsAsMeasured) {
  auto blocks = kit::HtmlDocument("<p>上</p><img src=a.png alt=图><p>下<a href=x.html>链接</a></p><ul><li>项</li></ul>"
                                  "<img src=b.png alt=另一图>")
                    .blocks();
  // Measuring is the part that depends on the text and the width only. It gives an optional,
  // checked before use, and can be placed any number of times with different pictures.
  const auto measured = WebPageLayout::measure(blocks, kPageWidth, std::make_shared<kit::TextContext>());
  ASSERT_TRUE(measured);
  using Look = WebPageLayout::PictureLook;
  // In a Look the first value says whether to show the alt text and the second is the size, if
  // known. With neither, the picture is still awaited and leaves nothing on the page.
  const auto waiting =
      WebPageLayout::place(*measured, [](const kit::HtmlBlock&, std::size_t) { return Look{false, std::nullopt}; });
  const auto arrived = WebPageLayout::place(*measured, [](const kit::HtmlBlock& picture, std::size_t) {
    if (picture.imageSource == "a.png") return Look{false, kit::Size{100, 50}};
    return Look{true, std::nullopt};  // b.png shows its alt text
  });
  ASSERT_EQ(waiting.texts().size(), 3u);
  ASSERT_EQ(arrived.texts().size(), 4u);
  EXPECT_TRUE(waiting.pictures().empty());
  ASSERT_EQ(arrived.pictures().size(), 1u);
  EXPECT_EQ(arrived.pictures()[0].frame.size, (kit::Size{100, 50}));
  for (std::size_t i = 0; i < 3; ++i) {
    // Both placements must refer to the very same laid-out text, which is what makes placing again
    // cheap when a picture comes.
    EXPECT_EQ(arrived.texts()[i].laid, waiting.texts()[i].laid) << "placed, not measured again";
    EXPECT_EQ(arrived.texts()[i].block, waiting.texts()[i].block);
  }
  EXPECT_EQ(arrived.texts()[3].text().string(), "[另一图]");
  // The awaited picture took no room at all, so the text below moves by the full 50 of its height
  // and by the gap that comes with a further block.
  EXPECT_GT(arrived.texts()[1].frame.minY(), waiting.texts()[1].frame.minY() + 50);
  ASSERT_EQ(arrived.links().size(), 1u);
  // The link must move exactly as far as its text, or taps would miss it after a picture has come.
  EXPECT_EQ(arrived.links()[0].rect.minY() - waiting.links()[0].rect.minY(),
            arrived.texts()[1].frame.minY() - waiting.texts()[1].frame.minY());

  // As laid out at once, which is how the page was laid out before its pictures came.
  const auto atOnce = WebPageLayout::lay(blocks, kPageWidth, [](const kit::HtmlBlock&) { return std::nullopt; });
  ASSERT_EQ(atOnce.texts().size(), waiting.texts().size());
  for (std::size_t i = 0; i < atOnce.texts().size(); ++i) EXPECT_EQ(atOnce.texts()[i].frame, waiting.texts()[i].frame);
}

// Placed again from the block whose picture came, a page lies as placed whole (every text,
// marker, picture and link where a whole placement puts it), and only the blocks from it on are
// placed: the rest stays where it was.
TEST(WebPageLayoutTest, PlacedAgainFromAPicturesBlockAPageLiesAsPlacedWhole) {
  std::string html;
  // Each round adds three blocks: the paragraph at 3i, the list item at 3i + 1 and the picture at
  // 3i + 2. So there are 120 blocks, and the pictures are 2, 5, 8 and so on up to 119.
  for (int i = 0; i < 40; ++i) {
    html += "<p>段" + std::to_string(i) + "<a href=x.html>链接</a></p><ul><li>项</li></ul><img src=p" + std::to_string(i) +
            ".png alt=图" + std::to_string(i) + ">";
  }
  const auto blocks = kit::HtmlDocument(html).blocks();
  const auto measured = WebPageLayout::measure(blocks, kPageWidth, std::make_shared<kit::TextContext>());
  ASSERT_TRUE(measured);
  using Look = WebPageLayout::PictureLook;
  // Which pictures have come (at their size) and which show their alt text, by block.
  std::map<std::size_t, Look> looks;
  const auto shown = [&looks](const kit::HtmlBlock&, std::size_t block) {
    const auto found = looks.find(block);
    return found == looks.end() ? Look{false, std::nullopt} : found->second;
  };
  // This one layout is carried through all the changes, so each partial placement builds on the
  // result of the one before, and an error left by one would show in the next.
  WebPageLayout laid = WebPageLayout::place(*measured, shown);
  struct Change {
    std::size_t block;
    Look look;
  };
  const std::size_t last = blocks.size() - 1;
  // The order goes from the last block back to 5, forward to 35 and back to 2, so a change is
  // tried both before and after blocks already changed. The looks differ in effect: 35 gains a
  // text instead of a picture, and the picture of 500 by 100 is wider than the room and has to be
  // reduced.
  const Change changes[] = {{last, Look{false, kit::Size{120, 80}}}, {5, Look{false, kit::Size{60, 300}}},
                            {5 + 3 * 10, Look{true, std::nullopt}}, {2, Look{false, kit::Size{500, 100}}}};
  for (const auto& change : changes) {
    SCOPED_TRACE(change.block);
    ASSERT_EQ(blocks[change.block].kind, kit::HtmlBlock::Kind::Image);
    looks[change.block] = change.look;
    // The look is changed first because placing reads it. The starting block must not lie after
    // the first changed one, as everything before it keeps its old place.
    laid.placeFrom(*measured, shown, change.block);
    // Of the 120 blocks this is 1 for the last picture, then 115, 85 and 118: proof that the
    // blocks before the change were not placed again.
    EXPECT_EQ(laid.placedBlocks(), blocks.size() - change.block);
    const WebPageLayout whole = WebPageLayout::place(*measured, shown);
    EXPECT_EQ(laid.height(), whole.height());
    // Texts, markers and pictures are different types that share a block and a frame, so one
    // generic comparison serves them. The frames must be equal exactly, without a tolerance, since
    // both ways place the same measured blocks.
    const auto sameFrames = [](const auto& a, const auto& b) {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].block != b[i].block || !(a[i].frame == b[i].frame)) return false;
      }
      return true;
    };
    EXPECT_TRUE(sameFrames(laid.texts(), whole.texts()));
    EXPECT_TRUE(sameFrames(laid.markers(), whole.markers()));
    EXPECT_TRUE(sameFrames(laid.pictures(), whole.pictures()));
    // Links have a rectangle and a baseline in place of a frame, so they are compared by
    // themselves.
    ASSERT_EQ(laid.links().size(), whole.links().size());
    for (std::size_t i = 0; i < whole.links().size(); ++i) {
      EXPECT_EQ(laid.links()[i].rect, whole.links()[i].rect);
      EXPECT_EQ(laid.links()[i].baseline, whole.links()[i].baseline);
    }
  }
}

// How each line of a laid-out text is set: its direction, and the side it stands against.
struct LineSetting {
  // The two sides are independent: a line that fills the width stands against both, and a centred
  // one against neither.
  bool rightToLeft = false;
  bool againstLeft = false;
  bool againstRight = false;
};

// Reads the settings from Pango's own lines, so the tests see what will be drawn and not what the
// layout meant to ask for.
std::vector<LineSetting> settingsOf(const WebPageLayout::Text& text) {
  std::vector<LineSetting> settings;
  for (const auto& line : text.laid->linesWithin(0, text.frame.height())) {
    PangoRectangle logical;
    pango_layout_line_get_extents(line.line, nullptr, &logical);
    // Pango gives extents in its own units, PANGO_SCALE to a point, while the line's x and the
    // frame are in points. For a text 359 wide, a line at x 59 that is 300 wide ends at 359 and so
    // stands against the right.
    const double width = static_cast<double>(logical.width) / PANGO_SCALE;
    settings.push_back(LineSetting{pango_layout_line_get_resolved_direction(line.line) == PANGO_DIRECTION_RTL,
                                   std::abs(line.x) < 0.5, std::abs(line.x + width - text.frame.width()) < 0.5});
  }
  return settings;
}

TEST(WebPageLayoutTest, ABlockIsSetInTheDirectionItsDirGivesElseInThatOfItsFirstLetters) {
  // Both texts mix the two scripts and differ in which comes first, so the first letters suggest
  // one direction and dir can ask for the other. Four repetitions make a block of several lines.
  std::string latin;
  std::string hebrew;
  for (int i = 0; i < 4; ++i) {
    latin += "Latin words first, then \u05E9\u05DC\u05D5\u05DD, ";
    hebrew += "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD, then Latin words, ";
  }
  struct Case {
    const char* name;
    std::string html;
    bool rightToLeft;
  };
  // A dir that is no known value must act as if it were absent. It is tried with either script
  // first, so that neither a fixed direction nor a reading of words like "right" would pass.
  const Case cases[] = {
      {"its own rtl, Latin first", "<p dir=\"rtl\">" + latin + "</p>", true},
      {"a heading's own rtl", "<h2 dir=rtl>" + latin + "</h2>", true},
      {"the nearest enclosing rtl", "<div dir=rtl><div><p>" + latin + "</p></div></div>", true},
      {"the page's rtl", "<html dir=rtl><body><p>" + latin + "</p></body></html>", true},
      {"its own ltr within rtl, Hebrew first", "<div dir=rtl><p dir=ltr>" + hebrew + "</p></div>", false},
      {"auto within rtl, Latin first", "<div dir=rtl><p dir=auto>" + latin + "</p></div>", false},
      {"auto, Hebrew first", "<p dir=auto>" + hebrew + "</p>", true},
      {"none, Latin first", "<p>" + latin + "</p>", false},
      {"none, Hebrew first", "<p>" + hebrew + "</p>", true},
      {"a bogus value, Hebrew first", "<p dir=right>" + hebrew + "</p>", true},
      {"a bogus value, Latin first", "<p dir=left-to-right>" + latin + "</p>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto laid = layPage(c.html);
    ASSERT_EQ(laid.texts().size(), 1u);
    const auto lines = settingsOf(laid.texts()[0]);
    ASSERT_GE(lines.size(), 3u) << "a block of a few lines";
    for (const auto& line : lines) {
      EXPECT_EQ(line.rightToLeft, c.rightToLeft);
      EXPECT_TRUE(c.rightToLeft ? line.againstRight : line.againstLeft);
    }
    // Full lines may touch both sides and prove little. The last line is short, so it shows which
    // side the block is really set against.
    EXPECT_FALSE(c.rightToLeft ? lines.back().againstLeft : lines.back().againstRight) << "its short last line";
  }
}

TEST(WebPageLayoutTest, ARightToLeftBlockStartsAtTheRightWithItsMarkerAndPicture) {
  auto blocks = kit::HtmlDocument(
                    "<div dir=rtl><p><a href=first.html>First</a> \u05E9\u05DC\u05D5\u05DD</p><ol><li>An item</li></ol>"
                    "<img src=p.png><img src=q.png alt=\"A picture\"></div>")
                    .blocks();
  ASSERT_EQ(blocks.size(), 4u);
  // The size function below knows a size for any picture, so only the cleared source makes this
  // one show its alt text. It is therefore the third text, and one picture remains.
  blocks[3].imageSource.clear();  // a picture that is not fetched shows its alt text
  const auto laid =
      WebPageLayout::lay(blocks, kPageWidth, [](const kit::HtmlBlock&) { return std::optional<kit::Size>({40, 30}); });
  const double right = kPageWidth - WebPageLayout::kMargin;
  ASSERT_EQ(laid.links().size(), 1u);
  // In a right-to-left block the first word stands rightmost even though its letters are Latin.
  EXPECT_NEAR(laid.links()[0].rect.maxX(), right, 0.5) << "its first word is at the right";
  ASSERT_EQ(laid.texts().size(), 3u);
  const auto& item = laid.texts()[1];
  ASSERT_EQ(laid.markers().size(), 1u);
  const auto& marker = laid.markers()[0];
  // The mirror image of a left-to-right item: the text reaches to the left margin, the indent is
  // taken off at the right, and the number stands in the strip that this leaves.
  EXPECT_NEAR(item.frame.minX(), WebPageLayout::kMargin, 0.5) << "indented from the right";
  EXPECT_LE(item.frame.maxX(), right - WebPageLayout::kListIndent + 0.5);
  EXPECT_GE(marker.frame.minX(), item.frame.maxX()) << "its number stands at its right";
  EXPECT_LE(marker.frame.maxX(), kPageWidth);
  // Checked first because the next line reads the first setting, which an empty list does not
  // have.
  ASSERT_FALSE(settingsOf(marker).empty());
  EXPECT_TRUE(settingsOf(marker)[0].rightToLeft);
  ASSERT_EQ(laid.pictures().size(), 1u);
  // A picture narrower than the page goes to the right margin too, so it lines up with the start
  // of the text.
  EXPECT_DOUBLE_EQ(laid.pictures()[0].frame.maxX(), right);
  const auto& alt = laid.texts()[2];
  EXPECT_EQ(alt.text().string(), "[A picture]");
  ASSERT_FALSE(settingsOf(alt).empty());
  EXPECT_TRUE(settingsOf(alt)[0].rightToLeft);
  // The alt text in its Latin letters would be set from the left by itself; it is the direction of
  // the enclosing block that puts it at the right.
  EXPECT_TRUE(settingsOf(alt)[0].againstRight);
}

}  // namespace
