#include "kit/foundation/XmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every event down as one line.
class XmlEventLog : public kit::XmlParserDelegate {
 public:
  void parserDidStartDocument(kit::XmlParser&) override { events.push_back("start document"); }
  void parserDidEndDocument(kit::XmlParser&) override { events.push_back("end document"); }
  void parserDidStartElement(kit::XmlParser& parser, const std::string& name, const Attributes& attributes) override {
    std::string line = "<" + name;
    for (const auto& [key, value] : attributes) line += " " + key + "=" + value;
    events.push_back(line + ">");
    if (name == abortAt) parser.abortParsing();
  }
  void parserDidEndElement(kit::XmlParser&, const std::string& name) override { events.push_back("</" + name + ">"); }
  void parserFoundCharacters(kit::XmlParser&, const std::string& text) override { events.push_back("'" + text + "'"); }
  void parserParseErrorOccurred(kit::XmlParser&, const std::string&) override { events.push_back("error"); }

  std::vector<std::string> events;
  std::string abortAt;
};

using XmlEvents = std::vector<std::string>;

std::string joined(const XmlEvents& events) {
  std::string text;
  for (const auto& event : events) text += event + "|";
  return text;
}

TEST(XmlParserTest, ReportsElementsAttributesAndEveryRunOfText) {
  kit::XmlParser parser("<xml a=\"1\"><b>x&amp;y</b><c><![CDATA[<SUCCESS>]]></c></xml>");
  XmlEventLog log;
  ASSERT_TRUE(parser.parse(log));
  EXPECT_EQ(log.events, (XmlEvents{"start document", "<xml a=1>", "<b>", "'x'", "'&'", "'y'", "</b>", "<c>",
                                   "'<SUCCESS>'", "</c>", "</xml>", "end document"}));
  EXPECT_FALSE(parser.parserError());
}

TEST(XmlParserTest, MalformedDocumentsStopWithAnError) {
  for (const char* document : {"", "<xml><a>1</xml>", "<xml>&unknown;</xml>", "not xml", "<a/><b/>"}) {
    SCOPED_TRACE(document);
    kit::XmlParser parser(document);
    XmlEventLog log;
    EXPECT_FALSE(parser.parse(log));
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), "error");
    EXPECT_TRUE(parser.parserError());
  }
}

TEST(XmlParserTest, NoExternalEntityIsRead) {
  kit::XmlParser parser(
      "<!DOCTYPE xml [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
      "<xml><a>&secret;</a></xml>");
  XmlEventLog log;
  parser.parse(log);
  EXPECT_EQ(joined(log.events).find("root:"), std::string::npos);
  for (const auto& event : log.events) EXPECT_EQ(event.find("/bin/"), std::string::npos) << event;
}

TEST(XmlParserTest, ADelegateCanAbortTheParse) {
  kit::XmlParser parser("<xml><a>1</a><b>2</b></xml>");
  XmlEventLog log;
  log.abortAt = "a";
  EXPECT_FALSE(parser.parse(log));
  EXPECT_EQ(log.events, (XmlEvents{"start document", "<xml>", "<a>"}));
}

}  // namespace
