#pragma once
// A web page's blocks laid out for a width, as the web view shows them: paragraphs and list
// items in the body font, headings bigger and bold, bold runs bold, links in the link colour
// and underlined, list items indented behind their bullet or number, pictures at their size
// (never wider than the page); a picture without a source (one that is not fetched) shows
// its alt text in grey, in brackets. It also knows where each link lies, so a tap can find it.
//
//   auto laid = kit::WebPageLayout::lay(document.blocks(), 359, knownPictureSize);
//   if (const auto* link = laid.linkAt(point)) webView.followLink(link->href);
#include "kit/foundation/Geometry.h"
#include "kit/net/HtmlBlock.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

#include <functional>
#include <map>
#include <optional>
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
  // of a link; the text ends before the piece past them, and nothing after it is shown.
  static constexpr std::size_t kMostPieces = 8192;
  // A block's text is shown in parts, one below the other, each ending with the first line
  // that brings it to kTextPartUnits UTF-16 units: a frame then lays out for drawing only the
  // parts it shows, however long the block.
  static constexpr std::size_t kTextPartUnits = 2048;

  struct Text {
    AttributedString text;
    Font font;
    Color color;
    Rect frame;
  };
  struct Picture {
    std::string source;  // as written in the page
    Rect frame;
  };
  // One line of a link's text: where it lies and the baseline its underline runs under.
  struct LinkArea {
    SharedText href;  // shared by every line of the link
    SharedText text;
    Rect rect;
    double baseline = 0;
  };
  // The size in points a picture shows at (what the page asks for, else the loaded picture's
  // own); nothing while it is unknown, and the picture then takes no room.
  using PictureSize = std::function<std::optional<Size>(const HtmlBlock& picture)>;

 private:
  // A block's text as measured, its top at 0.
  struct LaidText {
    std::vector<Text> texts;  // its parts
    std::optional<Text> marker;
    std::vector<LinkArea> links;
    HtmlBlock::Kind kind = HtmlBlock::Kind::Paragraph;
    std::size_t piecesBefore = 0;  // the pieces the page had left before it, and after it
    std::size_t piecesAfter = 0;
  };

 public:
  // The texts of one page's blocks as measured for one width, kept from one layout of the
  // page to the next (a picture arrived, and the page below it moves): what a page costs the
  // text library is paid once however often it is laid out again.
  class Memo {
   private:
    friend class WebPageLayout;
    double width_ = -1;
    std::map<std::size_t, LaidText> laid_;  // by the block's index
  };

  // `memo` (if any) must have been used with these blocks only.
  static WebPageLayout lay(const std::vector<HtmlBlock>& blocks, double width, const PictureSize& pictureSize,
                           Memo* memo = nullptr);

  static Font fontFor(const HtmlBlock& block, bool bold);
  static Color textColor() { return Color::blackColor(); }
  static Color linkColor() { return Color::systemBlueColor(); }
  static Color altTextColor() { return Color::grayColor(); }

  // Texts of the blocks (a long one's in parts), and the bullets and numbers of list items,
  // in page order.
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
  static std::vector<std::size_t> countedPieces(const HtmlBlock& block, const Font& font, std::size_t most);
  static HtmlBlock readable(const HtmlBlock& block);
  static HtmlBlock cutAt(const HtmlBlock& block, std::size_t units);
  LaidText measureText(const HtmlBlock& written, double left, Color color);
  void placeText(const LaidText& laid);
  void addText(const HtmlBlock& written, double left, Color color, std::size_t index, Memo* memo);
  void addPicture(const HtmlBlock& block, Size size);
  double gapBefore(HtmlBlock::Kind kind) const;

  std::vector<Text> texts_;
  std::vector<Text> markers_;
  std::vector<Picture> pictures_;
  std::vector<LinkArea> links_;
  double width_ = 0;
  double height_ = 0;
  std::optional<HtmlBlock::Kind> lastKind_;
  std::size_t piecesLeft_ = kMostPieces;
};

}  // namespace kit
