#pragma once
// A web page kept as text, read without running anything in it: its title, its readable
// text (tags dropped; scripts and styles skipped; the common entities decoded), its links and
// its blocks as a page shows them (headings, paragraphs, list items, pictures).
// Nothing here executes, fetches or follows anything.
#include "kit/foundation/Text.h"
#include "kit/net/HtmlBlock.h"

#include <string>
#include <vector>

namespace kit {

class HtmlDocument {
 public:
  struct Link {
    std::string href;  // as written in the page (entities decoded)
    std::string text;  // the readable text between <a ...> and </a>
  };

  // Bytes that are not UTF-8 read as U+FFFD, so every text taken from the page is UTF-8.
  explicit HtmlDocument(std::string html = {}) : html_(text::replacingInvalidUtf8(std::move(html))) {}

  const std::string& html() const { return html_; }
  std::string title() const;
  std::string readableText() const;
  // The readable text with the page's breaks, as a description shown in a label: <br> ends a
  // line, a paragraph or block (p, div, li, lists, tables, headings) ends its paragraph, and
  // paragraphs are set apart by one empty line. White space of the source (line ends too) is
  // one blank, as a browser shows it.
  std::string textWithBreaks() const;
  // The page's links in order, each <a href> with its text up to its </a>, or to the next <a>
  // where it is left open (so a page of open links costs one pass, like blocks()).
  std::vector<Link> links() const;
  // The page's blocks in order: <p>, <div> and the like end a paragraph, <h1>..<h6> make a
  // heading, <li> an item of its <ul> (a bullet) or <ol> (its number), <br> a line break,
  // <b>/<strong> bold runs, <a href> link runs, <img src> a picture of its own. Each block is
  // written in the direction its own dir attribute or the nearest enclosing one's sets
  // (HtmlOpenElements). White space of the source is one blank; blocks without text are dropped. What a page may cost is
  // bounded: its first kMostBlocks blocks with at most kMostBlockText bytes of text in all
  // (the pictures' alt text counted too) are read, and what follows is not shown.
  std::vector<HtmlBlock> blocks() const;
  static constexpr std::size_t kMostBlocks = 2000;
  static constexpr std::size_t kMostBlockText = 128u * 1024u;

  // Readable text of an HTML fragment.
  static std::string textOf(const std::string& fragment);
  static std::string textWithBreaksOf(const std::string& fragment);
  static std::string decodeEntities(const std::string& text);

 private:
  std::string html_;
};

}  // namespace kit
