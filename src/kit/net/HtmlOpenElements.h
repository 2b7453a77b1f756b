#pragma once
// The elements of a page that are open where its reading has come to, as far as they set the
// direction its blocks are written in: each element's dir attribute ("rtl", "ltr" or "auto",
// in any case) holds for what lies inside it, down to the next element that sets one.
//
// Only elements that may hold blocks count: the dir of a bold run, a link or a span sets no
// block's direction, and their tags are passed over. An element is open from its start tag to
// its end tag, or to where a page leaves it open as a browser reads it: a paragraph ends where
// a block, a list or a table begins, a list item at the next item of its list, a table cell at
// the next cell or row, a heading at the next heading; an end tag closes what opened after its
// element too, and one without an open element does nothing. At most kMostOpen elements are
// open at once: deeper ones are not kept (their directions not followed), so what a page costs
// stays bounded whatever it nests. Each tag costs a few look-ups.
#include "kit/ui/TextAttributes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

class HtmlOpenElements {
 public:
  static constexpr std::size_t kMostOpen = 512;

  // The direction a dir attribute's value sets: Natural for "auto", nothing for another value.
  static std::optional<WritingDirection> directionOf(std::string_view value);

  // The start tag of element `name` (lower case), with its dir attribute's value if it has one.
  void open(const std::string& name, const std::optional<std::string>& dir);
  // The end tag of element `name` (lower case, without its '/').
  void close(const std::string& name);
  // The direction in effect where the reading has come to.
  WritingDirection direction() const { return open_.empty() ? WritingDirection::Natural : open_.back().direction; }

 private:
  struct Element {
    std::string name;
    WritingDirection direction;  // in effect inside it
  };

  // Closes the element a start tag of `name` ends, where the page leaves it open.
  void closeLeftOpen(const std::string& name);
  // Where the innermost open element of one of `names` lies in open_, if any is open.
  std::optional<std::size_t> innermost(const std::vector<std::string>& names) const;
  // Closes the element at `index` and all opened after it.
  void closeFrom(std::size_t index);

  std::vector<Element> open_;
  std::unordered_map<std::string, std::vector<std::size_t>> byName_;  // where each name's open elements lie
};

}  // namespace kit
