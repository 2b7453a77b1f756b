#include "kit/foundation/XmlParser.h"

#include <expat.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace kit {

// What the expat callbacks reach through their user data.
struct XmlParser::Session {
  XmlParser& parser;
  XmlParserDelegate& delegate;
  XML_Parser expat;

  static Session& of(void* data) { return *static_cast<Session*>(data); }

  // expat finishes the token it is in after a stop (the end of an empty element, the rest of
  // a run of text), so every handler also checks the abort before it reports anything.
  bool aborted() const { return parser.aborted_; }

  void stopIfAborted() {
    if (parser.aborted_) XML_StopParser(expat, XML_FALSE);
  }

  static void startElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    Session& session = of(data);
    if (session.aborted()) return;
    XmlParserDelegate::Attributes pairs;
    for (std::size_t i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2) {
      pairs.emplace_back(attributes[i], attributes[i + 1]);
    }
    session.delegate.parserDidStartElement(session.parser, name, pairs);
    session.stopIfAborted();
  }

  static void endElement(void* data, const XML_Char* name) {
    Session& session = of(data);
    if (session.aborted()) return;
    session.delegate.parserDidEndElement(session.parser, name);
    session.stopIfAborted();
  }

  static void characters(void* data, const XML_Char* text, int length) {
    Session& session = of(data);
    if (length <= 0 || session.aborted()) return;
    session.delegate.parserFoundCharacters(session.parser, std::string(text, static_cast<std::size_t>(length)));
    session.stopIfAborted();
  }
};

XmlParser::XmlParser(std::string data) : data_(std::move(data)) {}

bool XmlParser::parse(XmlParserDelegate& delegate) {
  aborted_ = false;
  error_.reset();
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> expat(XML_ParserCreate("UTF-8"), &XML_ParserFree);
  if (!expat) {
    error_ = "the parser could not be made";
    return false;
  }
  Session session{*this, delegate, expat.get()};
  XML_SetUserData(expat.get(), &session);
  XML_SetElementHandler(expat.get(), &Session::startElement, &Session::endElement);
  XML_SetCharacterDataHandler(expat.get(), &Session::characters);
  // No external-entity handler and no parameter-entity parsing: nothing is fetched or read.
  XML_SetParamEntityParsing(expat.get(), XML_PARAM_ENTITY_PARSING_NEVER);

  delegate.parserDidStartDocument(*this);
  if (aborted_) {
    error_ = "the parse was aborted";
    return false;
  }
  // expat takes the length as an int: feed larger documents in pieces.
  constexpr std::size_t kPiece = static_cast<std::size_t>(std::numeric_limits<int>::max() / 2);
  std::size_t offset = 0;
  XML_Status status = XML_STATUS_OK;
  do {
    const std::size_t length = std::min(kPiece, data_.size() - offset);
    const bool last = offset + length == data_.size();
    status = XML_Parse(expat.get(), data_.data() + offset, static_cast<int>(length), last ? XML_TRUE : XML_FALSE);
    offset += length;
  } while (status == XML_STATUS_OK && offset < data_.size());

  if (aborted_) {
    error_ = "the parse was aborted";
    return false;
  }
  if (status != XML_STATUS_OK) {
    error_ = std::string(XML_ErrorString(XML_GetErrorCode(expat.get()))) + " at line " +
             std::to_string(XML_GetCurrentLineNumber(expat.get()));
    delegate.parserParseErrorOccurred(*this, *error_);
    return false;
  }
  delegate.parserDidEndDocument(*this);
  return true;
}

}  // namespace kit
