/*
 * Gathers character runs into one buffer between tags and files the buffer under the element's
 * name when that element ends.
 */
#include "payment/signing/XMLHelper.h"

#include "kit/foundation/XmlParser.h"

namespace lz {

void XMLHelper::startParse(const std::string& data) {
  dictionary_.clear();
  contentString_.clear();
  kit::XmlParser parser(data);
  // Elements stored before the error are dropped, so no half-read reply is seen.
  if (!parser.parse(*this)) dictionary_.clear();
}

void XMLHelper::parserDidStartDocument(kit::XmlParser&) {
  dictionary_.clear();
  contentString_.clear();
}

void XMLHelper::parserDidStartElement(kit::XmlParser&, const std::string&, const Attributes&) {
  contentString_.clear();
}

void XMLHelper::parserFoundCharacters(kit::XmlParser&, const std::string& characters) {
  contentString_ += characters;
}

void XMLHelper::parserDidEndElement(kit::XmlParser&, const std::string& elementName) {
  if (contentString_ != "\n" && elementName != "root") dictionary_[elementName] = contentString_;
  // Without this, an outer element closing right after its child would take the child's text too.
  contentString_.clear();
}

}  // namespace lz
