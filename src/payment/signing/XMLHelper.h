#pragma once
// Reads a flat XML reply (the WeChat Pay interface's) into element name -> text. The text of
// an element is everything between its start and its end (several runs when it holds entity
// references, line breaks or CDATA); for an element that holds others, what follows the last
// of them. Nesting is not kept; a later element of the same name replaces an earlier one. An
// element named "root", and one whose text is exactly a line feed, is left out. A document
// that is not well-formed gives an empty dictionary.
#include "kit/foundation/XmlParserDelegate.h"

#include <map>
#include <string>

namespace lz {

class XMLHelper : public kit::XmlParserDelegate {
 public:
  void startParse(const std::string& data);
  const std::map<std::string, std::string>& getDict() const { return dictionary_; }

  void parserDidStartDocument(kit::XmlParser& parser) override;
  void parserDidStartElement(kit::XmlParser& parser, const std::string& elementName,
                             const Attributes& attributes) override;
  void parserFoundCharacters(kit::XmlParser& parser, const std::string& characters) override;
  void parserDidEndElement(kit::XmlParser& parser, const std::string& elementName) override;

 private:
  std::map<std::string, std::string> dictionary_;
  std::string contentString_;
};

}  // namespace lz
