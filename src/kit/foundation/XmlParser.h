#pragma once
// An event-driven XML reader over expat: it reads a whole document synchronously and tells
// its delegate of the document's start, each element's start and end, each run of text, and
// the end (or the error that stopped it). Names and texts are UTF-8; CDATA sections come as
// text. Nothing outside the document is ever read: no external entity or DTD is loaded.
//
//   kit::XmlParser parser(replyBody);
//   bool wellFormed = parser.parse(delegate);
#include "kit/foundation/XmlParserDelegate.h"

#include <optional>
#include <string>

namespace kit {

class XmlParser {
 public:
  explicit XmlParser(std::string data);

  // Reads the document, reporting to `delegate` until it returns; answers whether the
  // document was well-formed.
  bool parse(XmlParserDelegate& delegate);
  // Stops the parse at the next event (from a delegate operation); parse then answers false.
  void abortParsing() { aborted_ = true; }

  // Why the last parse failed, with its line; nothing after a successful one.
  const std::optional<std::string>& parserError() const { return error_; }

 private:
  struct Session;

  std::string data_;
  bool aborted_ = false;
  std::optional<std::string> error_;
};

}  // namespace kit
