// A web page of any bytes, read and laid out as the web view shows it (every other picture
// fetched, the others showing their alt text). Whatever the page, what is laid out stays on
// the page: every text, picture and link lies within the page's width and its laid-out
// height, every link can be tapped where it is drawn, and the blocks are what a page can hold
// (headings of level 1 to 6, list items in at least one list, picture sizes that are real
// sizes) and every text and address is UTF-8, whatever the bytes. And the page costs no more
// than its bound allows: no more blocks and text (alt text included) than the page keeps, no
// more lines and link areas than that text can make, and its reading and layout take CPU time
// in proportion to the bytes read and the text and lines laid out. Its pictures, as the web view
// collects them for a page at a web address, are fetched only from that address's scheme,
// host and port, each address once, within the address bound as written and as resolved, as
// many as the view fetches at most; collecting them takes CPU time in proportion to the
// addresses it reads.
#include "fuzz/FuzzCheck.h"

#include "kit/foundation/Text.h"
#include "kit/net/HtmlDocument.h"
#include "kit/net/WebAddress.h"
#include "kit/net/WebPageLayout.h"
#include "kit/net/WebView.h"
#include "kit/ui/TextMeasure.h"
#include "support/TextLibraryReading.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace {

using kit::HtmlBlock;
using kit::WebPageLayout;

// The web view's page on the phone screen.
constexpr double kPageWidth = 359;
// Room for the rounding of measured text.
constexpr double kSlack = 0.5;

// The time one page may take to be read and laid out, for a page whose text fills its bound
// (and a little for any page): far above what a sound page of that text costs in a sanitized
// build, far below what text the text library lays out in time growing faster than its
// length costs.
constexpr double kSecondsForTheBound = 2.0;
constexpr double kSecondsForAnyPage = 0.25;
// And reading the page's bytes into blocks and readable text is work in proportion to the
// bytes, whatever part of them is laid out: a page of short lines (a break after every
// letter) costs about 2 s a megabyte in a sanitized fuzzing build, twice that on a shared
// machine.
constexpr double kSecondsForAMegabyteOfPage = 8.0;
// And each line laid out is a line's work for the text library whatever it holds (its runs,
// their shaping, their glyphs): 50-110 us in a sanitized build, nearly 200 us in the fuzzing
// build on a busy machine, so a page of a few thousand one-letter lines costs more than its
// bytes say.
constexpr double kSecondsForALine = 250e-6;

// Collecting a page's pictures may take this (its first call sets up what later ones reuse),
// and this for each megabyte of the addresses it reads (as reading a web address may).
constexpr double kSecondsForAnyPictures = 0.15;
constexpr double kSecondsForAMegabyteOfAddresses = 2.0;

// The address of the page as the web view collects its pictures.
constexpr const char* kPageAddress = "https://partner.example/app/page.html";

// As the web view shows a page's pictures: every other one is not fetched and shows its alt
// text instead.
std::vector<HtmlBlock> asShown(std::vector<HtmlBlock> blocks) {
  bool fetched = false;
  for (auto& block : blocks) {
    if (block.kind != HtmlBlock::Kind::Image) continue;
    if (!fetched) block.imageSource.clear();
    fetched = !fetched;
  }
  return blocks;
}

std::size_t occurrences(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

// The page's own text as laid out, in bytes: without the zero-width spaces that let long
// words break and the marks that keep a part of a text in its paragraph's direction (and
// any the page wrote), a line break one byte, an alt text without brackets.
std::size_t laidTextBytes(const WebPageLayout& laid) {
  std::size_t bytes = 0;
  for (const auto& text : laid.texts()) {
    const std::string& shown = text.text().string();
    bytes += shown.size() - 3 * occurrences(shown, "\u200B") - 2 * occurrences(shown, "\u2028") -
             3 * occurrences(shown, "\u200E") - 3 * occurrences(shown, "\u200F");
    if (text.color == WebPageLayout::altTextColor()) bytes -= std::min<std::size_t>(bytes, 2);
  }
  return bytes;
}

// The lines the page's texts are laid out in.
double laidLines(const WebPageLayout& laid) {
  double lines = 0;
  for (const auto& text : laid.texts()) lines += text.frame.height() / kit::TextMeasure::metrics(text.font).lineHeight;
  return lines;
}

// What share of the text the page may hold the laid-out page's text is.
double shareOfTheBound(const WebPageLayout& laid) {
  return static_cast<double>(laidTextBytes(laid)) / static_cast<double>(kit::HtmlDocument::kMostBlockText);
}

void checkCost(const std::vector<HtmlBlock>& blocks, const WebPageLayout& laid) {
  FUZZ_CHECK(blocks.size() <= kit::HtmlDocument::kMostBlocks);
  std::size_t written = 0;
  for (const auto& block : blocks) written += block.text().size() + block.imageAlt.size();
  FUZZ_CHECK(written <= kit::HtmlDocument::kMostBlockText);
  const std::size_t laidBytes = laidTextBytes(laid);
  FUZZ_CHECK(laidBytes <= kit::HtmlDocument::kMostBlockText);
  std::size_t shownBytes = 0;
  for (const auto& text : laid.texts()) shownBytes += text.text().string().size();
  // A block shows as a picture or as its text.
  FUZZ_CHECK(laid.texts().size() + laid.pictures().size() <= blocks.size());
  FUZZ_CHECK(laid.markers().size() <= laid.texts().size());
  // Every line holds a character of the text at least.
  const double lines = laidLines(laid);
  FUZZ_CHECK(lines <= static_cast<double>(kit::HtmlDocument::kMostBlockText + laid.texts().size()) + 1);
  FUZZ_CHECK(static_cast<double>(laid.links().size()) <= static_cast<double>(WebPageLayout::kMostPieces) + lines);
  // The text reaches the text library in a form it lays out in one pass, in pieces the bound
  // counts.
  std::size_t pieces = 0;
  for (const auto& text : laid.texts()) {
    const auto reading = test::readAsTheTextLibraryDoes(text);
    FUZZ_CHECK(reading.paragraphs == 1);
    FUZZ_CHECK(static_cast<double>(reading.mostClustersUnbroken) <= test::mostClustersUnbrokenIn(text));
    FUZZ_CHECK(reading.longestBrokenPiece <= test::kLongestBrokenPiece);
    pieces += reading.pieces;
  }
  FUZZ_CHECK(pieces <= WebPageLayout::kMostPieces + shownBytes / 1024 + laid.texts().size());
}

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

void checkFetched(const kit::WebView::PagePicture& picture, const kit::WebAddress& page) {
  FUZZ_CHECK(picture.url.size() <= kit::WebView::kMostAddressBytes);
  const auto address = kit::WebAddress::parse(picture.url);
  FUZZ_CHECK(address.has_value());
  FUZZ_CHECK(address->scheme() == page.scheme() && address->host() == page.host() && address->port() == page.port());
  const double room = kPageWidth - 2 * WebPageLayout::kMargin;
  FUZZ_CHECK(picture.mostShown.width > 0 && picture.mostShown.width <= room);
  FUZZ_CHECK(picture.mostShown.height >= 0);
}

bool withinAddressBound(const HtmlBlock& block) {
  return block.kind == HtmlBlock::Kind::Image && block.imageSource.size() <= kit::WebView::kMostAddressBytes;
}

void checkPictures(const std::vector<HtmlBlock>& blocks) {
  using Collected = kit::WebView::PagePictures;
  std::size_t addressBytes = 0;
  for (const auto& block : blocks) addressBytes += withinAddressBound(block) ? block.imageSource.size() : 0;
  const double budget =
      kSecondsForAnyPictures + kSecondsForAMegabyteOfAddresses * static_cast<double>(addressBytes) / (1u << 20);
  const Collected collected = fuzz::withinCpuBudget(
      [&] { return kit::WebView::collectPictures(blocks, kPageAddress, kPageWidth); },
      [&](const Collected&) { return budget; }, __FILE__, __LINE__);
  FUZZ_CHECK(collected.byBlock.size() == blocks.size());
  FUZZ_CHECK(collected.fetched.size() <= kit::WebView::kMostPictures);
  std::map<std::string_view, std::uint32_t> byAddress;
  std::set<std::uint32_t> shown;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const HtmlBlock& block = blocks[i];
    const std::uint32_t index = collected.byBlock[i];
    if (index == Collected::kNone) continue;
    FUZZ_CHECK(withinAddressBound(block));
    FUZZ_CHECK(index < collected.fetched.size());
    // Each address one picture, and each picture one address.
    FUZZ_CHECK(byAddress.emplace(block.imageSource, index).first->second == index);
    shown.insert(index);
  }
  FUZZ_CHECK(shown.size() == collected.fetched.size() && byAddress.size() == shown.size());
  const auto page = kit::WebAddress::parse(kPageAddress);
  for (const auto& picture : collected.fetched) checkFetched(picture, *page);
  // A page without a web address fetches nothing.
  FUZZ_CHECK(kit::WebView::collectPictures(blocks, "", kPageWidth).fetched.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kit::HtmlDocument page(fuzz::textOf(data, size));
  (void)page.title();
  (void)page.readableText();
  (void)page.textWithBreaks();
  (void)page.links();
  struct ReadPage {
    std::vector<HtmlBlock> blocks;
    WebPageLayout laid;
  };
  const auto read = fuzz::withinCpuBudget(
      [&] {
        auto blocks = page.blocks();
        auto laid = WebPageLayout::lay(asShown(blocks), kPageWidth, pictureSizeOf);
        return ReadPage{std::move(blocks), std::move(laid)};
      },
      [size](const ReadPage& read) {
        return kSecondsForAnyPage + kSecondsForTheBound * shareOfTheBound(read.laid) +
               kSecondsForAMegabyteOfPage * static_cast<double>(size) / (1u << 20) +
               kSecondsForALine * laidLines(read.laid);
      },
      __FILE__, __LINE__);
  const auto& blocks = read.blocks;
  const auto& laid = read.laid;
  for (const auto& block : blocks) checkBlock(block);
  checkLayout(laid);
  checkCost(blocks, laid);
  checkPictures(blocks);
  return 0;
}
