#pragma once
// What an XML parser reports while it reads a document, in document order. Every operation
// has an empty default, so a delegate overrides only what it needs.
#include <string>
#include <utility>
#include <vector>

namespace kit {

class XmlParser;

class XmlParserDelegate {
 public:
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  virtual ~XmlParserDelegate() = default;
  virtual void parserDidStartDocument(XmlParser& parser) { (void)parser; }
  // Only after a document that was read to its end without an error.
  virtual void parserDidEndDocument(XmlParser& parser) { (void)parser; }
  virtual void parserDidStartElement(XmlParser& parser, const std::string& elementName, const Attributes& attributes) {
    (void)parser, (void)elementName, (void)attributes;
  }
  virtual void parserDidEndElement(XmlParser& parser, const std::string& elementName) {
    (void)parser, (void)elementName;
  }
  // One run of text: the text of one element may come in several runs (around entity
  // references, line breaks and CDATA sections).
  virtual void parserFoundCharacters(XmlParser& parser, const std::string& characters) {
    (void)parser, (void)characters;
  }
  // The document is not well-formed; nothing more is reported after this.
  virtual void parserParseErrorOccurred(XmlParser& parser, const std::string& error) { (void)parser, (void)error; }
};

}  // namespace kit
