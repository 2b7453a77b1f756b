#include "kit/net/WebPageLayout.h"

#include "kit/foundation/Text.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/TextRange.h"

#include <glib.h>
#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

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

// A character of a text: where its bytes lie and its UTF-16 offset.
struct Character {
  std::size_t byte = 0;
  std::size_t bytes = 0;
  std::size_t unit = 0;
};

std::vector<Character> charactersOf(const std::string& text) {
  std::vector<Character> characters;
  std::size_t unit = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = std::min(utf8CharacterLength(static_cast<unsigned char>(text[i])), text.size() - i);
    characters.push_back(Character{i, n, unit});
    unit += n == 4 ? 2 : 1;
    i += n;
  }
  return characters;
}

// Where the text library may end a line and where a cluster of characters ends, for each
// position before a character and the end, as the library itself reads the text.
std::vector<PangoLogAttr> breaksOf(const std::string& text, std::size_t characters) {
  std::vector<PangoLogAttr> attributes(characters + 1);
  if (!g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr)) return attributes;
  pango_get_log_attrs(text.c_str(), static_cast<int>(text.size()), -1, pango_language_get_default(), attributes.data(),
                      static_cast<int>(attributes.size()));
  return attributes;
}

// A block's text as shown, in one pass over its readable text (WebPageLayout::readable):
// - a stretch of more than `longestWord` characters where the text library would not end a
//   line gets a zero-width space after every few of its characters
//   (WebPageLayout::kLongWordBreakEvery), where a line may then end (left to break such a
//   stretch by characters itself, the library looks through the rest of it for a break at
//   every line, which costs the square of its length). The breaks go between clusters, and
//   within a cluster only once it is longer than WebPageLayout::kLongestCluster;
// - the text is cut into pieces of about kPieceBytes, each ending where a line may end, which
//   the library shapes apart (it moves what is left of a piece at every line it ends).
class ShownText {
 public:
  static constexpr std::size_t kPieceBytes = 1024;

  ShownText(const std::string& written, std::size_t longestWord) {
    const auto characters = charactersOf(written);
    const auto breaks = breaksOf(written, characters.size());
    const auto inserted = insertedBreaks(characters, breaks, longestWord);
    std::size_t pieceStart = 0;
    std::size_t units = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
      if (inserted[i]) {
        insertedBefore_.push_back(characters[i].unit);
        text_ += kBreak;
        ++units;
      }
      const bool mayEndLine = inserted[i] || breaks[i].is_line_break || breaks[i].is_mandatory_break;
      if (i > 0 && mayEndLine && text_.size() - pieceStart >= kPieceBytes) {
        pieceEnds_.push_back(units);
        pieceStart = text_.size();
      }
      const auto& c = characters[i];
      text_.append(written, c.byte, c.bytes);
      units += c.bytes == 4 ? 2 : 1;
    }
    if (!pieceEnds_.empty()) pieceEnds_.push_back(units);
  }

  const std::string& text() const { return text_; }

  // The pieces the text is shaped in (UTF-16 ranges of the shown text), when more than one.
  std::vector<TextRange> pieces() const {
    std::vector<TextRange> pieces;
    std::size_t start = 0;
    for (std::size_t end : pieceEnds_) {
      pieces.push_back(TextRange{start, end - start});
      start = end;
    }
    return pieces;
  }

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

  // Whether a zero-width space goes before each character.
  static std::vector<bool> insertedBreaks(const std::vector<Character>& characters,
                                          const std::vector<PangoLogAttr>& breaks, std::size_t longestWord) {
    std::vector<bool> inserted(characters.size(), false);
    std::size_t stretchStart = 0;
    for (std::size_t end = 1; end <= characters.size(); ++end) {
      if (end < characters.size() && !breaks[end].is_line_break && !breaks[end].is_mandatory_break) continue;
      if (end - stretchStart > longestWord) {
        std::size_t last = stretchStart;
        for (std::size_t i = stretchStart + 1; i < end; ++i) {
          if (i - last < WebPageLayout::kLongWordBreakEvery) continue;
          if (!breaks[i].is_cursor_position && i - last < WebPageLayout::kLongestCluster) continue;
          inserted[i] = true;
          last = i;
        }
      }
      stretchStart = end;
    }
    return inserted;
  }

  std::string text_;
  std::vector<std::size_t> insertedBefore_;  // UTF-16 offsets in the written text, rising
  std::vector<std::size_t> pieceEnds_;       // UTF-16 offsets in the shown text, rising
};

}  // namespace

Font WebPageLayout::fontFor(const HtmlBlock& block, bool bold) {
  if (block.kind == HtmlBlock::Kind::Heading) {
    const int index = std::clamp(block.level, 1, 6) - 1;
    return Font::boldSystemFontOfSize(kHeadingSizes[index]);
  }
  return bold ? Font::boldSystemFontOfSize(kBodySize) : Font::systemFontOfSize(kBodySize);
}

std::shared_ptr<const WebPageLayout::Measured> WebPageLayout::measure(std::vector<HtmlBlock> blocks, double width,
                                                                     std::shared_ptr<TextContext> context,
                                                                     const std::stop_token& stop) {
  auto measured = std::make_shared<Measured>();
  measured->width_ = width;
  measured->texts_.resize(blocks.size());
  std::size_t piecesLeft = kMostPieces;
  std::size_t index = 0;
  for (; index < blocks.size() && piecesLeft > 0; ++index) {
    if (stop.stop_requested()) return nullptr;
    const HtmlBlock& block = blocks[index];
    if (block.kind == HtmlBlock::Kind::Image) {
      // Its alt text, whether it shows or not: the page's bound does not wait for its pictures.
      if (block.imageAlt.empty()) continue;
      HtmlBlock alt;
      alt.direction = block.direction;
      alt.runs.push_back(HtmlRun{"[" + block.imageAlt + "]", false, {}});
      measured->texts_[index] = measureText(alt, width, 0, altTextColor(), piecesLeft, context);
      continue;
    }
    const double indent = block.kind == HtmlBlock::Kind::ListItem ? listIndent(block.depth, width) : 0;
    measured->texts_[index] = measureText(block, width, indent, textColor(), piecesLeft, context);
  }
  measured->shownBlocks_ = index;
  measured->blocks_ = std::move(blocks);
  return measured;
}

WebPageLayout WebPageLayout::place(const Measured& measured, const PictureShown& shown) {
  WebPageLayout laid;
  laid.width_ = measured.width_;
  laid.placeFrom(measured, shown, 0);
  return laid;
}

void WebPageLayout::placeFrom(const Measured& measured, const PictureShown& shown, std::size_t from) {
  from = std::min(from, before_.size());
  if (from < before_.size()) {
    const Checkpoint& at = before_[from];
    const auto keepFirst = [](auto& items, std::size_t count) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(count), items.end());
    };
    keepFirst(texts_, at.texts);
    keepFirst(markers_, at.markers);
    keepFirst(pictures_, at.pictures);
    keepFirst(links_, at.links);
    height_ = at.height;
    lastKind_ = at.lastKind;
    before_.resize(from);
  } else if (from == 0) {
    height_ = kMargin;
  } else {
    height_ -= kMargin;  // where the last block ended
  }
  placedBlocks_ = 0;
  for (std::size_t index = from; index < measured.shownBlocks_; ++index) {
    before_.push_back(Checkpoint{texts_.size(), markers_.size(), pictures_.size(), links_.size(), height_, lastKind_});
    ++placedBlocks_;
    const HtmlBlock& block = measured.blocks_[index];
    const MeasuredText& text = measured.texts_[index];
    if (block.kind != HtmlBlock::Kind::Image) {
      placeText(text, index);
      continue;
    }
    const PictureLook look = shown ? shown(block, index) : PictureLook{true, std::nullopt};
    if (look.altText) {
      placeText(text, index);
    } else if (look.size) {
      addPicture(block, *look.size, index);
    }
  }
  height_ += kMargin;
}

WebPageLayout WebPageLayout::lay(const std::vector<HtmlBlock>& blocks, double width, const PictureSize& pictureSize) {
  // One context for what the main loop lays out so, as the text library's objects are kept
  // to one thread.
  static const auto context = std::make_shared<TextContext>();
  const auto measured = measure(blocks, width, context);
  return place(*measured, [&pictureSize](const HtmlBlock& picture, std::size_t) {
    if (picture.imageSource.empty()) return PictureLook{true, std::nullopt};
    return PictureLook{false, pictureSize ? pictureSize(picture) : std::nullopt};
  });
}

double WebPageLayout::gapBefore(HtmlBlock::Kind kind) const {
  if (!lastKind_) return 0;
  if (kind == HtmlBlock::Kind::Heading) return kHeadingGap;
  if (kind == HtmlBlock::Kind::ListItem && *lastKind_ == HtmlBlock::Kind::ListItem) return kListItemGap;
  return kParagraphGap;
}

double WebPageLayout::listIndent(int depth, double width) {
  const double byLevels = kListIndent * std::clamp(depth, 1, kMostIndentedLevels);
  return std::min(byLevels, std::max(0.0, width - 2 * kMargin) / 2);
}

// Where the pieces of a block lie that count against the page's bound (UTF-16 offsets of its
// readable text, rising): each piece the text library shapes its text in as shown (a line
// separator is one of its own), and each run of a link; the first `most` of them at least.
std::vector<std::size_t> WebPageLayout::countedPieces(const HtmlBlock& block, const Font& font, std::size_t most,
                                                      const TextContext& context) {
  AttributedString shaped(block.text());
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  for (const auto& run : block.runs) {
    const std::size_t length = utf16Length(run.text);
    if (run.bold && block.kind != HtmlBlock::Kind::Heading) shaped.addFont(fontFor(block, true), TextRange{at, length});
    if (run.isLink()) starts.push_back(at);
    at += length;
  }
  const auto pieces = TextMeasure::pieceStarts(shaped, font, most, &context, block.direction);
  starts.insert(starts.end(), pieces.begin(), pieces.end());
  std::sort(starts.begin(), starts.end());
  return starts;
}

// The block with text the text library reads whole and as one paragraph: UTF-8 throughout, a
// NUL (which would end the text for some of its readers) a replacement character, and each of
// its paragraph separators (a line break, a carriage return, U+2029) a line separator, which it
// lays out within the paragraph (each paragraph of a text costs it a pass over the whole text).
HtmlBlock WebPageLayout::readable(const HtmlBlock& block) {
  HtmlBlock readable = block;
  bool afterCarriageReturn = false;
  for (auto& run : readable.runs) {
    run.text = text::withLineSeparators(
        text::replacingByte(text::replacingInvalidUtf8(std::move(run.text)), '\0', "\uFFFD"), &afterCarriageReturn);
  }
  return readable;
}

// The first `units` (UTF-16) of a block's text.
HtmlBlock WebPageLayout::cutAt(const HtmlBlock& block, std::size_t units) {
  HtmlBlock kept = block;
  kept.runs.clear();
  std::size_t at = 0;
  for (const auto& run : block.runs) {
    const std::size_t length = utf16Length(run.text);
    if (at + length > units) {
      if (units > at) {
        kept.runs.push_back(run);
        kept.runs.back().text.resize(byteOffsetOfUtf16(run.text, units - at));
      }
      break;
    }
    kept.runs.push_back(run);
    at += length;
  }
  return kept;
}

// A block's text measured where it stands on the page, its top at 0: as much of it as the
// page's pieces left allow, which it takes from them. It is indented by `indent` on the side
// it starts from (the right for a block written right to left), and a list item's marker
// stands before it on that side.
WebPageLayout::MeasuredText WebPageLayout::measureText(const HtmlBlock& written, double width, double indent,
                                                       Color color, std::size_t& piecesLeft,
                                                       const std::shared_ptr<TextContext>& context) {
  MeasuredText measured;
  const HtmlBlock whole = readable(written);
  const Font font = fontFor(whole, false);
  const auto pieces = countedPieces(whole, font, piecesLeft + 1, *context);
  const bool cut = pieces.size() > piecesLeft;
  const HtmlBlock block = cut ? cutAt(whole, pieces[piecesLeft]) : whole;
  piecesLeft = cut ? 0 : piecesLeft - pieces.size();
  measured.kind = block.kind;
  if (block.runs.empty()) return measured;
  const bool fromRight = block.direction == WritingDirection::RightToLeft;
  const double left = kMargin + (fromRight ? 0 : indent);
  const double room = std::max(1.0, width - 2 * kMargin - indent);
  const ShownText shown(block.text(), static_cast<std::size_t>(room / kNarrowestAdvance));
  AttributedString text(shown.text());
  for (const auto& piece : shown.pieces()) text.addFont(font, piece);
  std::vector<SharedText> hrefs;
  std::vector<std::string> linkTexts;
  std::vector<TextRange> linkRanges;
  std::size_t at = 0;
  for (const auto& run : block.runs) {
    const TextRange range = shown.rangeOf(TextRange{at, utf16Length(run.text)});
    at += utf16Length(run.text);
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
  measured.laid = TextMeasure::lay(std::move(text), font, room, linkRanges, context, block.direction);
  const auto& spans = measured.laid->wrapped().spans;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const SharedText linkText(std::move(linkTexts[k]));
    for (const auto& span : spans[k]) {
      Rect rect = span.rect;
      rect.origin.x += left;
      measured.links.push_back(LinkArea{hrefs[k], linkText, rect, span.baseline, 0});
    }
  }
  if (block.kind == HtmlBlock::Kind::ListItem && !block.marker.empty()) {
    measured.marker =
        TextMeasure::lay(AttributedString(block.marker), font, TextMeasure::kUnbounded, {}, context, block.direction);
    const double markerWidth = std::ceil(measured.marker->width());
    measured.markerLeft = fromRight ? std::max(0.0, std::min(left + room + kMarkerGap, width - markerWidth))
                                    : std::max(0.0, left - kMarkerGap - markerWidth);
  }
  measured.font = font;
  measured.color = color;
  measured.left = left;
  measured.room = room;
  return measured;
}

// A text as measured, placed below what the page holds so far.
void WebPageLayout::placeText(const MeasuredText& text, std::size_t block) {
  if (!text.laid) return;
  const double top = height_ + gapBefore(text.kind);
  for (const auto& link : text.links) {
    Rect rect = link.rect;
    rect.origin.y += top;
    links_.push_back(LinkArea{link.href, link.text, rect, top + link.baseline, block});
  }
  if (text.marker) {
    markers_.push_back(Text{text.marker, text.font, text.color,
                            Rect(text.markerLeft, top, std::ceil(text.marker->width()), std::ceil(text.marker->height())),
                            block});
  }
  texts_.push_back(Text{text.laid, text.font, text.color, Rect(text.left, top, text.room, std::ceil(text.laid->height())), block});
  height_ = texts_.back().frame.maxY();
  lastKind_ = text.kind;
}

void WebPageLayout::addPicture(const HtmlBlock& block, Size size, std::size_t index) {
  const Size shown = fitted(size, std::max(1.0, width_ - 2 * kMargin));
  if (shown.width <= 0) return;
  const double top = height_ + gapBefore(block.kind);
  const bool fromRight = block.direction == WritingDirection::RightToLeft;
  const double left = fromRight ? width_ - kMargin - shown.width : kMargin;
  pictures_.push_back(Picture{block.imageSource, Rect(left, top, shown.width, shown.height), index});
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
