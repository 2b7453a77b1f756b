#include "kit/net/WebPageLayout.h"

#include "kit/ui/TextMeasure.h"
#include "kit/ui/TextRange.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

namespace {

constexpr double kHeadingSizes[] = {24, 20, 18, 17, 16, 15};
constexpr double kMarkerGap = 4;
constexpr double kParagraphGap = 10;
constexpr double kHeadingGap = 14;
constexpr double kListItemGap = 4;

double distanceTo(const Rect& rect, Point point) {
  const double dx = std::max({rect.minX() - point.x, 0.0, point.x - rect.maxX()});
  const double dy = std::max({rect.minY() - point.y, 0.0, point.y - rect.maxY()});
  return std::hypot(dx, dy);
}

// The size a picture shows at within `room`: its own, scaled down to fit the width.
Size fitted(Size size, double room) {
  if (size.width <= 0 || size.height <= 0) return Size{0, 0};
  if (size.width <= room) return size;
  return Size{room, size.height * room / size.width};
}

// A character of a text: where its bytes lie, its UTF-16 offset and its code point.
struct Character {
  std::size_t byte = 0;
  std::size_t bytes = 0;
  std::size_t unit = 0;
  gunichar code = 0;
};

std::vector<Character> charactersOf(const std::string& text) {
  std::vector<Character> characters;
  std::size_t unit = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = std::min(utf8CharacterLength(static_cast<unsigned char>(text[i])), text.size() - i);
    gunichar code = g_utf8_get_char_validated(text.data() + i, static_cast<gssize>(n));
    if (code == static_cast<gunichar>(-1) || code == static_cast<gunichar>(-2)) code = 0xFFFD;
    characters.push_back(Character{i, n, unit, code});
    unit += n == 4 ? 2 : 1;
    i += n;
  }
  return characters;
}

// Whether a line may break around the character whatever stands beside it (a blank, an
// ideograph, a hyphen), so a word ends there.
bool endsWord(gunichar code) {
  switch (g_unichar_break_type(code)) {
    case G_UNICODE_BREAK_SPACE:
    case G_UNICODE_BREAK_ZERO_WIDTH_SPACE:
    case G_UNICODE_BREAK_MANDATORY:
    case G_UNICODE_BREAK_LINE_FEED:
    case G_UNICODE_BREAK_CARRIAGE_RETURN:
    case G_UNICODE_BREAK_NEXT_LINE:
    case G_UNICODE_BREAK_IDEOGRAPHIC:
    case G_UNICODE_BREAK_HYPHEN:
    case G_UNICODE_BREAK_AFTER:
      return true;
    default:
      return false;
  }
}

// Whether a character belongs to the one before it (a combining mark, a joiner, a skin tone),
// so nothing may come between them.
bool joinsPrevious(gunichar code, gunichar previous) {
  if (previous == 0x200D) return true;
  switch (g_unichar_break_type(code)) {
    case G_UNICODE_BREAK_COMBINING_MARK:
    case G_UNICODE_BREAK_ZERO_WIDTH_JOINER:
    case G_UNICODE_BREAK_EMOJI_MODIFIER:
      return true;
    default:
      return g_unichar_ismark(code) || g_unichar_iszerowidth(code);
  }
}

// A block's text as shown: a word of more than `longestWord` characters gets a zero-width
// space after every few of its characters (WebPageLayout::kLongWordBreakEvery), where a line
// may then break. (Left to break such
// a word by characters itself, the text library looks through the rest of the word for a
// word break at every line, which costs the square of its length.)
class BreakableText {
 public:
  BreakableText(const std::string& written, std::size_t longestWord) {
    const auto characters = charactersOf(written);
    std::size_t wordStart = 0;
    for (std::size_t i = 0; i <= characters.size(); ++i) {
      if (i < characters.size() && !endsWord(characters[i].code)) continue;
      if (i - wordStart > longestWord) breakBetween(characters, wordStart, i);
      wordStart = i + 1;
    }
    if (insertedBefore_.empty()) {
      text_ = written;
      return;
    }
    std::size_t copied = 0;
    for (std::size_t byte : insertedBytes_) {
      text_.append(written, copied, byte - copied);
      text_ += kBreak;
      copied = byte;
    }
    text_.append(written, copied, std::string::npos);
  }

  const std::string& text() const { return text_; }

  // Where the characters of `written` (a range of the written text) lie in the shown one.
  TextRange rangeOf(TextRange written) const {
    const auto breaksUpTo = [&](std::size_t unit, bool including) {
      const auto end = including ? std::upper_bound(insertedBefore_.begin(), insertedBefore_.end(), unit)
                                 : std::lower_bound(insertedBefore_.begin(), insertedBefore_.end(), unit);
      return static_cast<std::size_t>(end - insertedBefore_.begin());
    };
    const std::size_t start = written.location + breaksUpTo(written.location, true);
    const std::size_t end = written.end() + breaksUpTo(written.end(), false);
    return TextRange{start, std::max(start, end) - start};
  }

 private:
  static constexpr const char* kBreak = "\u200B";

  void breakBetween(const std::vector<Character>& characters, std::size_t begin, std::size_t end) {
    std::size_t lastBreak = begin;
    for (std::size_t i = begin + 1; i < end; ++i) {
      if (i - lastBreak < WebPageLayout::kLongWordBreakEvery) continue;
      if (joinsPrevious(characters[i].code, characters[i - 1].code)) continue;
      insertedBefore_.push_back(characters[i].unit);
      insertedBytes_.push_back(characters[i].byte);
      lastBreak = i;
    }
  }

  std::string text_;
  std::vector<std::size_t> insertedBefore_;  // UTF-16 offsets in the written text, rising
  std::vector<std::size_t> insertedBytes_;   // the same as byte offsets
};

}  // namespace

Font WebPageLayout::fontFor(const HtmlBlock& block, bool bold) {
  if (block.kind == HtmlBlock::Kind::Heading) {
    const int index = std::clamp(block.level, 1, 6) - 1;
    return Font::boldSystemFontOfSize(kHeadingSizes[index]);
  }
  return bold ? Font::boldSystemFontOfSize(kBodySize) : Font::systemFontOfSize(kBodySize);
}

WebPageLayout WebPageLayout::lay(const std::vector<HtmlBlock>& blocks, double width, const PictureSize& pictureSize) {
  WebPageLayout laid;
  laid.width_ = width;
  laid.height_ = kMargin;
  for (const auto& block : blocks) {
    if (block.kind == HtmlBlock::Kind::Image && block.imageSource.empty()) {
      if (block.imageAlt.empty()) continue;
      HtmlBlock alt;
      alt.runs.push_back(HtmlRun{"[" + block.imageAlt + "]", false, {}});
      laid.addText(alt, kMargin, altTextColor());
      continue;
    }
    if (block.kind == HtmlBlock::Kind::Image) {
      const auto size = pictureSize ? pictureSize(block) : std::nullopt;
      if (size) laid.addPicture(block, *size);
      continue;
    }
    const double left = kMargin + (block.kind == HtmlBlock::Kind::ListItem ? listIndent(block.depth, width) : 0);
    laid.addText(block, left, textColor());
  }
  laid.height_ += kMargin;
  return laid;
}

double WebPageLayout::gapBefore(const HtmlBlock& block) const {
  if (!lastKind_) return 0;
  if (block.kind == HtmlBlock::Kind::Heading) return kHeadingGap;
  if (block.kind == HtmlBlock::Kind::ListItem && *lastKind_ == HtmlBlock::Kind::ListItem) return kListItemGap;
  return kParagraphGap;
}

double WebPageLayout::listIndent(int depth, double width) {
  const double byLevels = kListIndent * std::clamp(depth, 1, kMostIndentedLevels);
  return std::min(byLevels, std::max(0.0, width - 2 * kMargin) / 2);
}

void WebPageLayout::addText(const HtmlBlock& block, double left, Color color) {
  const Font font = fontFor(block, false);
  const double room = std::max(1.0, width_ - left - kMargin);
  const BreakableText shown(block.text(), static_cast<std::size_t>(room / kNarrowestAdvance));
  AttributedString text(shown.text());
  std::vector<SharedText> hrefs;
  std::vector<std::string> linkTexts;
  std::vector<TextRange> linkRanges;
  std::size_t at = 0;
  for (const auto& run : block.runs) {
    const TextRange written{at, utf16Length(run.text)};
    at = written.end();
    const TextRange range = shown.rangeOf(written);
    if (run.bold && block.kind != HtmlBlock::Kind::Heading) text.addFont(fontFor(block, true), range);
    if (!run.isLink()) continue;
    text.addColor(linkColor(), range);
    // A link whose text changes style midway is still one link.
    if (!hrefs.empty() && hrefs.back() == run.href && linkRanges.back().end() == range.location) {
      linkTexts.back() += run.text;
      linkRanges.back().length += range.length;
    } else {
      hrefs.push_back(run.href);
      linkTexts.push_back(run.text);
      linkRanges.push_back(range);
    }
  }
  const double top = height_ + gapBefore(block);
  const Rect measured = TextMeasure::boundingRect(text, font, Size{room, TextMeasure::kUnbounded});
  const Rect frame(left, top, room, std::ceil(measured.height()));
  const auto spans = TextMeasure::spans(text, font, room, linkRanges);
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const SharedText linkText(std::move(linkTexts[k]));
    for (const auto& span : spans[k]) {
      Rect rect = span.rect;
      rect.origin.x += frame.x();
      rect.origin.y += frame.y();
      links_.push_back(LinkArea{hrefs[k], linkText, rect, frame.y() + span.baseline});
    }
  }
  if (block.kind == HtmlBlock::Kind::ListItem && !block.marker.empty()) {
    const Size size = TextMeasure::size(block.marker, font);
    const double markerWidth = std::ceil(size.width);
    markers_.push_back(Text{AttributedString(block.marker), font, color,
                            Rect(std::max(0.0, left - kMarkerGap - markerWidth), top, markerWidth,
                                 std::ceil(TextMeasure::metrics(font).lineHeight))});
  }
  texts_.push_back(Text{std::move(text), font, color, frame});
  height_ = frame.maxY();
  lastKind_ = block.kind;
}

void WebPageLayout::addPicture(const HtmlBlock& block, Size size) {
  const Size shown = fitted(size, std::max(1.0, width_ - 2 * kMargin));
  if (shown.width <= 0) return;
  const double top = height_ + gapBefore(block);
  pictures_.push_back(Picture{block.imageSource, Rect(kMargin, top, shown.width, shown.height)});
  height_ = top + shown.height;
  lastKind_ = block.kind;
}

const WebPageLayout::LinkArea* WebPageLayout::linkAt(Point point) const {
  const LinkArea* nearest = nullptr;
  double best = std::numeric_limits<double>::max();
  for (const auto& link : links_) {
    const double distance = distanceTo(link.rect, point);
    if (distance <= kTapSlop && distance < best) {
      best = distance;
      nearest = &link;
    }
  }
  return nearest;
}

const WebPageLayout::LinkArea* WebPageLayout::linkNamed(const std::string& text) const {
  for (const auto& link : links_) {
    if (link.text == text) return &link;
  }
  return nullptr;
}

}  // namespace kit
