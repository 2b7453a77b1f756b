#include "kit/net/HtmlDocument.h"

#include "kit/foundation/Text.h"
#include "kit/net/HtmlOpenElements.h"
#include "kit/ui/TextRange.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

namespace {

// Position of `needle` in `haystack` from `from`, ignoring ASCII case.
std::size_t findNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0) {
  if (needle.empty() || haystack.size() < needle.size()) return std::string_view::npos;
  for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < needle.size() && same; ++j) {
      same = std::tolower(static_cast<unsigned char>(haystack[i + j])) == std::tolower(static_cast<unsigned char>(needle[j]));
    }
    if (same) return i;
  }
  return std::string_view::npos;
}

std::string appendUtf8(std::uint32_t code) {
  std::string out;
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return "\xEF\xBF\xBD";
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

int digitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// The longest name between '&' and ';' that is read as an entity ("#" and eight digits).
constexpr std::size_t kLongestEntity = 9;

std::optional<std::string> entity(std::string_view name) {
  static const std::pair<std::string_view, std::string_view> kNamed[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "},
  };
  for (const auto& [key, value] : kNamed) {
    if (name == key) return std::string(value);
  }
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t code = 0;
  for (char c : digits) {
    const int d = digitValue(c, hex ? 16 : 10);
    if (d < 0) return std::nullopt;
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
  }
  return appendUtf8(code);
}

bool isBlockTag(std::string_view tag) {
  static const std::string_view kBlocks[] = {"br", "p", "/p", "div", "/div", "li", "/li", "tr", "/tr",
                                             "h1", "/h1", "h2", "/h2", "h3", "/h3", "h4", "/h4"};
  for (auto block : kBlocks) {
    if (tag == block) return true;
  }
  return false;
}

// The lower-case name of the tag starting at `open` ("<"), with "/" for a closing tag.
std::string tagName(std::string_view html, std::size_t open) {
  std::size_t i = open + 1;
  std::string name;
  if (i < html.size() && html[i] == '/') name += html[i++];
  while (i < html.size() && std::isalnum(static_cast<unsigned char>(html[i]))) {
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i++])));
  }
  return name;
}

// Walks the page: `text(run)` for each run of text between tags, `tag(name, tagText)` for
// each tag (see tagName; the text from "<" to before ">"); comments and what lies inside <script>, <style> and <head> are skipped.
template <class OnText, class OnTag>
void walk(std::string_view html, OnText text, OnTag tag) {
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      const std::size_t next = html.find('<', i);
      const std::size_t end = next == std::string_view::npos ? html.size() : next;
      text(html.substr(i, end - i));
      i = end;
      continue;
    }
    if (html.substr(i, 4) == "<!--") {
      std::size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const std::string name = tagName(html, i);
    std::size_t close = html.find('>', i);
    if (close == std::string_view::npos) break;
    const std::string_view tagText = html.substr(i, close - i);
    i = close + 1;
    if (name == "script" || name == "style" || name == "head") {
      std::size_t end = findNoCase(html, "</" + name, i);
      if (end == std::string_view::npos) break;
      close = html.find('>', end);
      i = close == std::string_view::npos ? html.size() : close + 1;
      continue;
    }
    tag(name, tagText);
  }
}

// Removes tags; a block tag starts a new line.
std::string stripTags(std::string_view html) {
  std::string out;
  walk(
      html, [&](std::string_view run) { out += run; },
      [&](const std::string& name, std::string_view) {
        if (isBlockTag(name)) out += '\n';
      });
  return out;
}

bool isParagraphTag(std::string_view tag) {
  if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
  static const std::string_view kParagraphs[] = {"p",  "div", "li", "ul", "ol", "tr", "table", "blockquote",
                                                 "h1", "h2",  "h3", "h4", "h5", "h6"};
  for (auto paragraph : kParagraphs) {
    if (tag == paragraph) return true;
  }
  return false;
}

// Lines from text whose blanks are spaces, '\n' a line break and '\f' a paragraph break:
// blanks collapse and lines are trimmed; a line break keeps an empty line between text, a
// paragraph break leaves one empty line between paragraphs; nothing empty at either end.
std::string linesWithBreaks(const std::string& marked) {
  std::vector<std::string> lines;
  std::string line;
  bool paragraphPending = false;
  auto endLine = [&](bool keepEmpty) {
    std::string trimmed = text::trim(line);
    line.clear();
    if (!trimmed.empty()) {
      if (paragraphPending && !lines.empty()) lines.emplace_back();
      paragraphPending = false;
      lines.push_back(std::move(trimmed));
    } else if (keepEmpty && !paragraphPending && !lines.empty()) {
      lines.emplace_back();
    }
  };
  bool blank = false;
  for (char c : marked) {
    if (c == '\n' || c == '\f') {
      endLine(c == '\n');
      if (c == '\f') paragraphPending = true;
      blank = false;
    } else if (c == ' ') {
      blank = true;
    } else {
      if (blank && !line.empty()) line += ' ';
      blank = false;
      line += c;
    }
  }
  endLine(false);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

// Collapses runs of blanks inside lines and drops empty lines.
std::string tidy(const std::string& text) {
  std::string out;
  std::string line;
  auto flush = [&] {
    std::string trimmed = text::trim(line);
    if (!trimmed.empty()) {
      if (!out.empty()) out += '\n';
      out += trimmed;
    }
    line.clear();
  };
  bool blank = false;
  for (char c : text) {
    if (c == '\n') {
      flush();
      blank = false;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      blank = true;
    } else {
      if (blank && !line.empty()) line += ' ';
      blank = false;
      line += c;
    }
  }
  flush();
  return out;
}

// The value of attribute `name` inside the tag text `tag` ("<a href=... >").
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
  std::size_t at = 0;
  while ((at = findNoCase(tag, name, at)) != std::string_view::npos) {
    const bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    std::size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (!startsWord || i >= tag.size() || tag[i] != '=') {
      at += name.size();
      continue;
    }
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size()) return std::string();
    if (tag[i] == '"' || tag[i] == '\'') {
      const char quote = tag[i];
      std::size_t end = tag.find(quote, i + 1);
      return std::string(tag.substr(i + 1, (end == std::string_view::npos ? tag.size() : end) - i - 1));
    }
    std::size_t end = i;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
    return std::string(tag.substr(i, end - i));
  }
  return std::nullopt;
}


// The size a picture's width or height attribute asks for, in points; 0 for none or a share.
double pictureLength(std::string_view tag, std::string_view name) {
  const auto value = attribute(tag, name);
  if (!value || value->empty()) return 0;
  double length = 0;
  for (char c : *value) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return c == '%' ? 0 : length;
    length = length * 10 + (c - '0');
    if (length > 100000) return 0;
  }
  return length;
}

// Builds the blocks of a page as the walk goes through it.
class PageBlockBuilder {
 public:
  void text(std::string_view raw) {
    if (full_) return;
    for (char c : HtmlDocument::decodeEntities(std::string(raw))) {
      if (c == '\0') continue;  // a NUL in a page's text is dropped, as a browser drops it
      // The text ends before the first character that would not fit whole.
      if (!isContinuationByte(c) &&
          textBytes_ + utf8CharacterLength(static_cast<unsigned char>(c)) > HtmlDocument::kMostBlockText) {
        full_ = true;
        return;
      }
      const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
      if (blank) {
        if (!atLineStart() && !endsWith(' ')) append(" ");
      } else {
        append(std::string(1, c));
      }
    }
  }

  void tag(const std::string& name, std::string_view tagText) {
    if (full_) return;
    readTag(name, tagText);
    if (!name.empty() && name.front() == '/') {
      elements_.close(name.substr(1));
    } else {
      elements_.open(name, attribute(tagText, "dir"));
    }
  }

  std::vector<HtmlBlock> finish() {
    endBlock();
    return std::move(blocks_);
  }

 private:
  struct List {
    bool ordered = false;
    int count = 0;
  };

  void readTag(const std::string& name, std::string_view tagText) {
    if (name == "br") return lineBreak();
    if (name == "b" || name == "strong") return void(++bold_);
    if (name == "/b" || name == "/strong") return void(bold_ = std::max(0, bold_ - 1));
    if (name == "a") return void(href_ = HtmlDocument::decodeEntities(attribute(tagText, "href").value_or("")));
    if (name == "/a") return void(href_ = SharedText());
    if (name == "img") return picture(tagText);
    if (name == "ul" || name == "ol") {
      endBlock();
      lists_.push_back(List{name == "ol"});
      return;
    }
    if (name == "/ul" || name == "/ol") {
      endBlock();
      if (!lists_.empty()) lists_.pop_back();
      return;
    }
    if (name == "li") return listItem();
    if (headingLevel(name) > 0) {
      endBlock();
      current_.kind = HtmlBlock::Kind::Heading;
      current_.level = headingLevel(name);
      return;
    }
    if (isParagraphTag(name)) endBlock();
  }

  static int headingLevel(const std::string& name) {
    if (name.size() != 2 || name[0] != 'h' || name[1] < '1' || name[1] > '6') return 0;
    return name[1] - '0';
  }

  bool atLineStart() const { return current_.runs.empty() || endsWith('\n'); }
  bool endsWith(char c) const {
    return !current_.runs.empty() && !current_.runs.back().text.empty() && current_.runs.back().text.back() == c;
  }

  void append(const std::string& piece) {
    auto& runs = current_.runs;
    const bool bold = bold_ > 0;
    // A block is written in the direction in effect where its text begins.
    if (runs.empty()) current_.direction = elements_.direction();
    if (runs.empty() || runs.back().bold != bold || !(runs.back().href == href_)) {
      runs.push_back(HtmlRun{{}, bold, href_});
    } else {
      href_ = runs.back().href;  // an equal address written again is kept once too
    }
    runs.back().text += piece;
    textBytes_ += piece.size();
  }

  // A line ends; breaks in a row leave empty lines, but none before the block's text.
  void lineBreak() {
    if (current_.runs.empty()) return;
    auto& last = current_.runs.back().text;
    while (!last.empty() && last.back() == ' ') last.pop_back();
    append("\n");
  }

  void listItem() {
    endBlock();
    current_.kind = HtmlBlock::Kind::ListItem;
    current_.depth = std::max<int>(1, static_cast<int>(lists_.size()));
    if (!lists_.empty() && lists_.back().ordered) {
      current_.marker = std::to_string(++lists_.back().count) + ".";
    } else {
      current_.marker = "\u2022";
    }
  }

  void picture(std::string_view tagText) {
    const std::string source = HtmlDocument::decodeEntities(text::trim(attribute(tagText, "src").value_or("")));
    if (source.empty()) return;
    const HtmlBlock interrupted = current_;
    endBlock();
    HtmlBlock image;
    image.kind = HtmlBlock::Kind::Image;
    image.imageSource = source;
    const std::string alt = text::trim(HtmlDocument::decodeEntities(attribute(tagText, "alt").value_or("")));
    // An attribute's NUL reads as a replacement character, as a browser reads it.
    image.imageAlt = withinBound(text::replacingByte(alt, '\0', "\uFFFD"));
    image.imageWidth = pictureLength(tagText, "width");
    image.imageHeight = pictureLength(tagText, "height");
    const auto dir = attribute(tagText, "dir");
    image.direction = (dir ? HtmlOpenElements::directionOf(*dir) : std::nullopt).value_or(elements_.direction());
    keep(std::move(image));
    // What follows the picture goes on as the block it stood in.
    current_.kind = interrupted.kind == HtmlBlock::Kind::ListItem ? HtmlBlock::Kind::Paragraph : interrupted.kind;
    current_.level = interrupted.level;
  }

  // A picture's text counts against the page's bound like any other: as much of `text` as
  // the bound still holds, in whole characters, and the page ends when not all of it fits.
  std::string withinBound(std::string text) {
    const std::size_t room = HtmlDocument::kMostBlockText - textBytes_;
    if (text.size() > room) {
      std::size_t end = room;
      while (end > 0 && isContinuationByte(text[end])) --end;
      text.resize(end);
      full_ = true;
    }
    textBytes_ += text.size();
    return text;
  }

  static void trimEnd(HtmlBlock& block) {
    auto& runs = block.runs;
    while (!runs.empty()) {
      auto& last = runs.back().text;
      while (!last.empty() && (last.back() == ' ' || last.back() == '\n')) last.pop_back();
      if (!last.empty()) return;
      runs.pop_back();
    }
  }

  void endBlock() {
    trimEnd(current_);
    if (!current_.runs.empty()) keep(std::move(current_));
    current_ = HtmlBlock{};
  }

  void keep(HtmlBlock block) {
    if (blocks_.size() < HtmlDocument::kMostBlocks) blocks_.push_back(std::move(block));
    full_ = full_ || blocks_.size() >= HtmlDocument::kMostBlocks;
  }

  static bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

  HtmlBlock current_;
  std::vector<HtmlBlock> blocks_;
  std::vector<List> lists_;
  HtmlOpenElements elements_;
  int bold_ = 0;
  SharedText href_;
  std::size_t textBytes_ = 0;
  bool full_ = false;  // the page's bound is reached: nothing more is read
};
}  // namespace

std::string HtmlDocument::decodeEntities(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '&') {
      // The ';' is looked for only as far as the longest entity read reaches, so text full
      // of '&' costs one pass.
      const std::string_view window = std::string_view(text).substr(i + 1, kLongestEntity + 1);
      const std::size_t length = window.find(';');
      if (length != std::string_view::npos) {
        if (auto decoded = entity(window.substr(0, length))) {
          out += *decoded;
          i += length + 2;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

std::string HtmlDocument::textOf(const std::string& fragment) { return tidy(decodeEntities(stripTags(fragment))); }

std::string HtmlDocument::textWithBreaksOf(const std::string& fragment) {
  std::string marked;
  walk(
      fragment,
      [&](std::string_view run) {
        // White space of the source is a blank, whatever it is; only tags break lines.
        for (char c : decodeEntities(std::string(run))) {
          marked += (c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v') ? ' ' : c;
        }
      },
      [&](const std::string& name, std::string_view) {
        if (name == "br") {
          marked += '\n';
        } else if (isParagraphTag(name)) {
          marked += '\f';
        }
      });
  return linesWithBreaks(marked);
}

std::string HtmlDocument::textWithBreaks() const { return textWithBreaksOf(html_); }

std::string HtmlDocument::title() const {
  const std::size_t open = findNoCase(html_, "<title");
  if (open == std::string::npos) return {};
  const std::size_t start = html_.find('>', open);
  if (start == std::string::npos) return {};
  const std::size_t end = findNoCase(html_, "</title", start);
  return tidy(decodeEntities(html_.substr(start + 1, (end == std::string::npos ? html_.size() : end) - start - 1)));
}

std::string HtmlDocument::readableText() const { return textOf(html_); }

std::vector<HtmlBlock> HtmlDocument::blocks() const {
  PageBlockBuilder builder;
  walk(
      html_, [&](std::string_view run) { builder.text(run); },
      [&](const std::string& name, std::string_view tagText) { builder.tag(name, tagText); });
  return builder.finish();
}

// One walk over the page: a link's text is what stands between its <a> and the </a> after it,
// or the next <a> (a link ends where another begins, as a browser reads them), so every piece
// of text belongs to one link at most.
std::vector<HtmlDocument::Link> HtmlDocument::links() const {
  std::vector<Link> links;
  std::string text;  // the open link's text, with a line end for each block tag in it
  bool open = false;
  auto close = [&] {
    if (open) links.back().text = tidy(decodeEntities(text));
    open = false;
    text.clear();
  };
  walk(
      html_,
      [&](std::string_view run) {
        if (open) text += run;
      },
      [&](const std::string& name, std::string_view tagText) {
        if (name == "a" || name == "/a") close();
        if (name == "a") {
          if (auto href = attribute(tagText, "href")) {
            links.push_back(Link{decodeEntities(*href), {}});
            open = true;
          }
        } else if (open && isBlockTag(name)) {
          text += '\n';
        }
      });
  close();
  return links;
}

}  // namespace kit
