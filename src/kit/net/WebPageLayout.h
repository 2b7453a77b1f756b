#pragma once
// A web page's blocks laid out for a width, as the web view shows them: paragraphs and list
// items in the body font, headings bigger and bold, bold runs bold, links in the link colour
// and underlined, list items indented behind their bullet or number, pictures at their size
// (never wider than the page); a picture without a source (one that is not fetched) shows
// its alt text in grey, in brackets. A block written right to left (HtmlBlock::direction) is
// set from the right: its lines aligned right, a list item's marker at its right, a picture
// against the right margin. It also knows where each link lies, so a tap can find it.
//
// Measuring is the costly part and may run on a worker, with a text context of its own
// (measure); placing the measured blocks down the page is cheap, and is done again on the main
// loop as pictures arrive (place):
//
//   auto measured = kit::WebPageLayout::measure(document.blocks(), 359, std::make_shared<kit::TextContext>());
//   auto laid = kit::WebPageLayout::place(*measured, howPicturesShow);
//   if (const auto* link = laid.linkAt(point)) webView.followLink(link->href);
#include "kit/foundation/Geometry.h"
#include "kit/net/HtmlBlock.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextMeasure.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kit {

class WebPageLayout {
 public:
  static constexpr double kMargin = 8;
  static constexpr double kBodySize = 16;
  // How far around a link's text a tap still reaches it.
  static constexpr double kTapSlop = 4;
  // A list item is indented by kListIndent for each list it lies in, as far as
  // kMostIndentedLevels lists and never more than half of the page's room: deeper items stay
  // at that indentation, so text of any nesting stays on the page.
  static constexpr double kListIndent = 20;
  static constexpr int kMostIndentedLevels = 5;
  // A word too long for a line (more characters than the narrowest of them, kNarrowestAdvance
  // points each, would fit in) may break after every kLongWordBreakEvery of its characters:
  // its lines end at most that many characters before the width. (A break after every one
  // costs the text library more than twice the time for no visible gain.)
  static constexpr double kNarrowestAdvance = 3;
  static constexpr std::size_t kLongWordBreakEvery = 4;
  // Such breaks go between clusters of characters (a letter and its marks, emoji joined into
  // one); a cluster longer than kLongestCluster characters, which no script writes, may break
  // within too, so no stretch of text escapes them.
  static constexpr std::size_t kLongestCluster = 32;
  // What a page may cost the text library besides its length: it shows as many pieces as
  // kMostPieces, counting each piece of text the library shapes apart (of one font, script
  // and writing direction: a bold word, a word of another script or font, a line break each
  // cost it about as much as a few lines of plain text however short they are) and each run
  // of a link, in its pictures' alt texts too whether they show or not; the text ends before
  // the piece past them, and nothing after it is shown.
  static constexpr std::size_t kMostPieces = 8192;

  // A text of the page as laid out once (a block's text, a list item's marker or a picture's
  // alt text): drawn from that layout, line by line.
  struct Text {
    std::shared_ptr<const LaidText> laid;
    Font font;
    Color color;
    Rect frame;
    std::size_t block = 0;  // the index of the block it shows
    const AttributedString& text() const { return laid->text(); }
  };
  struct Picture {
    std::string source;  // as written in the page
    Rect frame;
    std::size_t block = 0;
  };
  // One line of a link's text: where it lies and the baseline its underline runs under.
  struct LinkArea {
    SharedText href;  // shared by every line of the link
    SharedText text;
    Rect rect;
    double baseline = 0;
    std::size_t block = 0;
  };
  // How a picture shows: as its alt text, or at a size in points (while the size is unknown
  // it takes no room).
  struct PictureLook {
    bool altText = false;
    std::optional<Size> size;
  };
  // (`block`: the picture's index among the page's blocks)
  using PictureShown = std::function<PictureLook(const HtmlBlock& picture, std::size_t block)>;
  // The size in points a picture shows at (what the page asks for, else the loaded picture's
  // own); nothing while it is unknown, and the picture then takes no room.
  using PictureSize = std::function<std::optional<Size>(const HtmlBlock& picture)>;

 private:
  // A text as measured, its top at 0 and its left where it stands on the page.
  struct MeasuredText {
    std::shared_ptr<const LaidText> laid;
    std::shared_ptr<const LaidText> marker;
    Font font;
    Color color;
    double left = 0;
    double room = 0;
    double markerLeft = 0;
    std::vector<LinkArea> links;
    HtmlBlock::Kind kind = HtmlBlock::Kind::Paragraph;
  };

 public:
  // A page's blocks with their texts measured for one width: each block's text laid out, and
  // each picture's alt text, in page order until the page's bound of pieces. Read-only once
  // made; it holds the context its texts were laid out with.
  class Measured {
   public:
    const std::vector<HtmlBlock>& blocks() const { return blocks_; }
    double width() const { return width_; }

   private:
    friend class WebPageLayout;
    std::vector<HtmlBlock> blocks_;
    std::vector<MeasuredText> texts_;  // by block: its text, or a picture's alt text
    double width_ = 0;
    std::size_t shownBlocks_ = 0;  // the blocks before the page's bound
  };

  // Measures `blocks` for `width` with `context`, which from then on belongs to what it
  // answers. Answers nothing once `stop` is asked, which it looks at between blocks.
  static std::shared_ptr<const Measured> measure(std::vector<HtmlBlock> blocks, double width,
                                                 std::shared_ptr<TextContext> context,
                                                 const std::stop_token& stop = {});
  // The measured blocks placed one below the other, the pictures as `shown` tells.
  static WebPageLayout place(const Measured& measured, const PictureShown& shown);
  // This placement of `measured` with the blocks from index `from` on placed again (as place()
  // would place them, the pictures as `shown` tells now): what lies before them stays.
  void placeFrom(const Measured& measured, const PictureShown& shown, std::size_t from);
  // How many blocks the last placement placed.
  std::size_t placedBlocks() const { return placedBlocks_; }
  // Both at once, on the main loop (tests, benchmarks): a picture without a source shows its
  // alt text, the others at `pictureSize`.
  static WebPageLayout lay(const std::vector<HtmlBlock>& blocks, double width, const PictureSize& pictureSize);

  static Font fontFor(const HtmlBlock& block, bool bold);
  static Color textColor() { return Color::blackColor(); }
  static Color linkColor() { return Color::systemBlueColor(); }
  static Color altTextColor() { return Color::grayColor(); }

  // Texts of the blocks, and the bullets and numbers of list items, in page order.
  const std::vector<Text>& texts() const { return texts_; }
  const std::vector<Text>& markers() const { return markers_; }
  const std::vector<Picture>& pictures() const { return pictures_; }
  const std::vector<LinkArea>& links() const { return links_; }
  double width() const { return width_; }
  double height() const { return height_; }

  // The link under `point` (in the page's coordinates), the nearest one within kTapSlop.
  const LinkArea* linkAt(Point point) const;
  // The first line of the link whose text is `text`.
  const LinkArea* linkNamed(const std::string& text) const;

 private:
  static double listIndent(int depth, double width);
  static std::vector<std::size_t> countedPieces(const HtmlBlock& block, const Font& font, std::size_t most,
                                                const TextContext& context);
  static HtmlBlock readable(const HtmlBlock& block);
  static HtmlBlock cutAt(const HtmlBlock& block, std::size_t units);
  static MeasuredText measureText(const HtmlBlock& written, double width, double indent, Color color,
                                  std::size_t& piecesLeft, const std::shared_ptr<TextContext>& context);
  void placeText(const MeasuredText& text, std::size_t block);
  void addPicture(const HtmlBlock& block, Size size, std::size_t index);
  double gapBefore(HtmlBlock::Kind kind) const;

  // Where the placement stood before a block: what was placed, how far down, after what.
  struct Checkpoint {
    std::size_t texts = 0;
    std::size_t markers = 0;
    std::size_t pictures = 0;
    std::size_t links = 0;
    double height = 0;
    std::optional<HtmlBlock::Kind> lastKind;
  };

  std::vector<Text> texts_;
  std::vector<Text> markers_;
  std::vector<Picture> pictures_;
  std::vector<LinkArea> links_;
  double width_ = 0;
  double height_ = 0;
  std::optional<HtmlBlock::Kind> lastKind_;
  std::vector<Checkpoint> before_;  // by block
  std::size_t placedBlocks_ = 0;
};

}  // namespace kit
