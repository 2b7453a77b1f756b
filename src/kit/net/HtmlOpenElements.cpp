#include "kit/net/HtmlOpenElements.h"

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

bool sameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements of a line's text (runs, not blocks): their dir sets no block's direction.
bool isWithinALine(std::string_view name) {
  return isOneOf(name, {"a",    "abbr", "b",    "bdi",  "bdo",  "big", "cite",   "code", "data", "dfn", "em",
                        "font", "i",    "kbd",  "label", "mark", "nobr", "q",    "rp",   "rt",   "ruby", "s",
                        "samp", "small", "span", "strike", "strong", "sub", "sup", "time", "tt", "u", "var"});
}

// Elements without content or end tag.
bool isVoid(std::string_view name) {
  return isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
                        "track", "wbr"});
}

// Where a page leaves an element open, the start tag that ends it: a start tag of one of
// `starts` closes the innermost open element of `closes`, unless one of `unless` opened after
// it (a list item ends at the next item of its own list, not of a list inside it).
struct LeftOpen {
  std::vector<std::string> starts;
  std::vector<std::string> closes;
  std::vector<std::string> unless;
  bool onlyInnermost = false;  // it must be the innermost open element
};

const std::vector<LeftOpen>& leftOpenRules() {
  static const std::vector<LeftOpen> kRules = {
      {{"address", "article", "aside", "blockquote", "details", "div", "dl", "dd", "dt", "fieldset", "figure", "footer",
        "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "li", "main", "menu", "nav", "ol", "p", "pre",
        "section", "table", "ul"},
       {"p"},
       {"button", "caption", "table", "td", "th"}},
      {{"li"}, {"li"}, {"ol", "ul"}},
      {{"dd", "dt"}, {"dd", "dt"}, {"dl"}},
      {{"td", "th"}, {"td", "th"}, {"table", "tr"}},
      {{"tr"}, {"tr"}, {"table"}},
      {{"h1", "h2", "h3", "h4", "h5", "h6"}, {"h1", "h2", "h3", "h4", "h5", "h6"}, {}, true},
  };
  return kRules;
}

}  // namespace

std::optional<WritingDirection> HtmlOpenElements::directionOf(std::string_view value) {
  if (sameNoCase(value, "rtl")) return WritingDirection::RightToLeft;
  if (sameNoCase(value, "ltr")) return WritingDirection::LeftToRight;
  if (sameNoCase(value, "auto")) return WritingDirection::Natural;
  return std::nullopt;
}

void HtmlOpenElements::open(const std::string& name, const std::optional<std::string>& dir) {
  if (name.empty() || isWithinALine(name)) return;
  closeLeftOpen(name);
  if (isVoid(name) || open_.size() >= kMostOpen) return;
  const auto own = dir ? directionOf(*dir) : std::nullopt;
  open_.push_back(Element{name, own.value_or(direction())});
  byName_[name].push_back(open_.size() - 1);
}

void HtmlOpenElements::close(const std::string& name) {
  const auto found = byName_.find(name);
  if (found != byName_.end()) closeFrom(found->second.back());
}

void HtmlOpenElements::closeLeftOpen(const std::string& name) {
  for (const auto& rule : leftOpenRules()) {
    if (std::find(rule.starts.begin(), rule.starts.end(), name) == rule.starts.end()) continue;
    const auto closed = innermost(rule.closes);
    if (!closed) continue;
    const auto boundary = innermost(rule.unless);
    if (boundary && *boundary > *closed) continue;
    if (rule.onlyInnermost && *closed + 1 != open_.size()) continue;
    closeFrom(*closed);
  }
}

std::optional<std::size_t> HtmlOpenElements::innermost(const std::vector<std::string>& names) const {
  std::optional<std::size_t> found;
  for (const auto& name : names) {
    const auto at = byName_.find(name);
    if (at != byName_.end()) found = std::max(found.value_or(0), at->second.back());
  }
  return found;
}

void HtmlOpenElements::closeFrom(std::size_t index) {
  while (open_.size() > index) {
    const auto at = byName_.find(open_.back().name);
    at->second.pop_back();
    if (at->second.empty()) byName_.erase(at);  // the map holds only the names of open elements
    open_.pop_back();
  }
}

}  // namespace kit
