// A web page of any bytes, read and laid out as the web view shows it. Whatever the page,
// what is laid out stays on the page: every text, picture and link lies within the page's
// width and its laid-out height, every link can be tapped where it is drawn, and the blocks
// are what a page can hold (headings of level 1 to 6, list items in at least one list,
// picture sizes that are real sizes) and every text and address is UTF-8, whatever the bytes.
#include "fuzz/FuzzCheck.h"

#include "kit/foundation/Text.h"
#include "kit/net/HtmlDocument.h"
#include "kit/net/WebPageLayout.h"

#include <cmath>
#include <optional>

namespace {

using kit::HtmlBlock;
using kit::WebPageLayout;

// The web view's page on the phone screen.
constexpr double kPageWidth = 359;
// Room for the rounding of measured text.
constexpr double kSlack = 0.5;

// As the web view sizes a picture: what the page asks for, else a loaded picture's own size.
std::optional<kit::Size> pictureSizeOf(const HtmlBlock& picture) {
  if (picture.imageWidth > 0 && picture.imageHeight > 0) return kit::Size{picture.imageWidth, picture.imageHeight};
  return kit::Size{120, 80};
}

bool isFinite(const kit::Rect& rect) {
  return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
         std::isfinite(rect.height());
}

bool liesOnPage(const kit::Rect& rect, const WebPageLayout& laid) {
  return isFinite(rect) && rect.width() >= 0 && rect.height() >= 0 && rect.minX() >= -kSlack &&
         rect.maxX() <= laid.width() + kSlack && rect.minY() >= -kSlack && rect.maxY() <= laid.height() + kSlack;
}

void checkBlock(const HtmlBlock& block) {
  switch (block.kind) {
    case HtmlBlock::Kind::Heading:
      FUZZ_CHECK(block.level >= 1 && block.level <= 6);
      break;
    case HtmlBlock::Kind::ListItem:
      FUZZ_CHECK(block.depth >= 1);
      break;
    case HtmlBlock::Kind::Image:
      FUZZ_CHECK(std::isfinite(block.imageWidth) && block.imageWidth >= 0);
      FUZZ_CHECK(std::isfinite(block.imageHeight) && block.imageHeight >= 0);
      return;
    case HtmlBlock::Kind::Paragraph:
      break;
  }
  FUZZ_CHECK(!block.text().empty());
  FUZZ_CHECK(kit::text::isValidUtf8(block.text()));
}

void checkLayout(const WebPageLayout& laid) {
  FUZZ_CHECK(std::isfinite(laid.height()) && laid.height() >= 2 * WebPageLayout::kMargin);
  for (const auto& text : laid.texts()) FUZZ_CHECK(liesOnPage(text.frame, laid));
  for (const auto& marker : laid.markers()) FUZZ_CHECK(liesOnPage(marker.frame, laid));
  for (const auto& picture : laid.pictures()) FUZZ_CHECK(liesOnPage(picture.frame, laid));
  for (const auto& link : laid.links()) {
    FUZZ_CHECK(!link.href.empty());
    FUZZ_CHECK(kit::text::isValidUtf8(link.href.str()));
    FUZZ_CHECK(liesOnPage(link.rect, laid));
    FUZZ_CHECK(link.baseline >= link.rect.minY() - kSlack && link.baseline <= link.rect.maxY() + kSlack);
    FUZZ_CHECK(laid.linkAt(kit::Point{link.rect.midX(), link.rect.midY()}) != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kit::HtmlDocument page(fuzz::textOf(data, size));
  (void)page.title();
  (void)page.readableText();
  (void)page.textWithBreaks();
  (void)page.links();
  const auto blocks = page.blocks();
  for (const auto& block : blocks) checkBlock(block);
  checkLayout(WebPageLayout::lay(blocks, kPageWidth, pictureSizeOf));
  return 0;
}
