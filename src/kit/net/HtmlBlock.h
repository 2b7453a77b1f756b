#pragma once
// One block of a page as it reads: a paragraph, a heading, an item of a list or a picture,
// with its text as runs (bold or not, a link or not) and the direction it is written in. A
// line break inside a block is a '\n' in a run's text.
#include "kit/ui/TextAttributes.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kit {

// Text that every copy shares, read as a std::string: a link's address is kept once however
// many runs, blocks and laid-out lines carry it, so what a page costs follows its length.
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string text)
      : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
  SharedText(const char* text) : SharedText(std::string(text)) {}

  const std::string& str() const { return text_ ? *text_ : emptyText(); }
  operator const std::string&() const { return str(); }
  bool empty() const { return !text_; }
  // Whether both hold the very same text (not only equal ones).
  bool sharesWith(const SharedText& other) const { return text_ == other.text_; }

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.sharesWith(b) || a.str() == b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.str(); }

 private:
  static const std::string& emptyText() {
    static const std::string kEmpty;
    return kEmpty;
  }

  std::shared_ptr<const std::string> text_;
};

struct HtmlRun {
  std::string text;
  bool bold = false;
  SharedText href;  // the link's address as written (entities decoded); "" for plain text
  bool isLink() const { return !href.empty(); }
  bool operator==(const HtmlRun&) const = default;
};

struct HtmlBlock {
  enum class Kind { Paragraph, Heading, ListItem, Image };

  Kind kind = Kind::Paragraph;
  int level = 0;       // a heading's level, 1 to 6
  int depth = 0;       // how deep a list item lies in lists (1 for the outermost)
  std::string marker;  // a list item's "•", or its number ("2.") in an ordered list
  // As the page's dir attributes set it (its own or the nearest enclosing element's, "auto"
  // and none being Natural): its text, marker, alt text and picture start from that side.
  WritingDirection direction = WritingDirection::Natural;
  std::vector<HtmlRun> runs;
  // A picture: its address as written, its text for when it cannot be shown, and the size
  // the page asks for (0 when the page gives none).
  std::string imageSource;
  std::string imageAlt;
  double imageWidth = 0;
  double imageHeight = 0;

  // The text of all runs.
  std::string text() const {
    std::string all;
    for (const auto& run : runs) all += run.text;
    return all;
  }
};

}  // namespace kit
