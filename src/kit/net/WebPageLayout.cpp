#include "kit/net/WebPageLayout.h"

#include "kit/ui/TextMeasure.h"
#include "kit/ui/TextRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

namespace {

constexpr double kHeadingSizes[] = {24, 20, 18, 17, 16, 15};
constexpr double kListIndent = 20;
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
    const double left = kMargin + (block.kind == HtmlBlock::Kind::ListItem ? kListIndent * std::max(1, block.depth) : 0);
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

void WebPageLayout::addText(const HtmlBlock& block, double left, Color color) {
  const Font font = fontFor(block, false);
  const double room = std::max(1.0, width_ - left - kMargin);
  AttributedString text(block.text());
  struct LinkRange {
    std::string href;
    std::string text;
    TextRange range;
  };
  std::vector<LinkRange> linkRanges;
  std::size_t at = 0;
  for (const auto& run : block.runs) {
    const TextRange range{at, utf16Length(run.text)};
    at = range.end();
    if (run.bold && block.kind != HtmlBlock::Kind::Heading) text.addFont(fontFor(block, true), range);
    if (!run.isLink()) continue;
    text.addColor(linkColor(), range);
    // A link whose text changes style midway is still one link.
    if (!linkRanges.empty() && linkRanges.back().href == run.href && linkRanges.back().range.end() == range.location) {
      linkRanges.back().text += run.text;
      linkRanges.back().range.length += range.length;
    } else {
      linkRanges.push_back(LinkRange{run.href, run.text, range});
    }
  }
  const double top = height_ + gapBefore(block);
  const Rect measured = TextMeasure::boundingRect(text, font, Size{room, TextMeasure::kUnbounded});
  const Rect frame(left, top, room, std::ceil(measured.height()));
  for (const auto& link : linkRanges) {
    for (const auto& span : TextMeasure::spans(text, font, room, link.range)) {
      Rect rect = span.rect;
      rect.origin.x += frame.x();
      rect.origin.y += frame.y();
      links_.push_back(LinkArea{link.href, link.text, rect, frame.y() + span.baseline});
    }
  }
  if (block.kind == HtmlBlock::Kind::ListItem && !block.marker.empty()) {
    const Size size = TextMeasure::size(block.marker, font);
    markers_.push_back(Text{AttributedString(block.marker), font, color,
                            Rect(left - kMarkerGap - std::ceil(size.width), top, std::ceil(size.width),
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
