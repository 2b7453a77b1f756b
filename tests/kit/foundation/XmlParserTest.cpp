/*
 * Feeds short documents to kit::XmlParser and compares the callbacks it makes with an expected
 * list. A logging delegate turns each callback into one line of text, so that order, content and
 * the point where reporting ends are checked together. The same delegate can abort the parse from
 * inside a callback, at a line the test chooses beforehand. Results are read from three places:
 * the value parse returns, the log, and parserError.
 */
#include "kit/foundation/XmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every event down as one line.
class XmlEventLog : public kit::XmlParserDelegate {
 public:
  void parserDidStartDocument(kit::XmlParser& parser) override { note(parser, "start document"); }
  void parserDidEndDocument(kit::XmlParser& parser) override { note(parser, "end document"); }
  void parserDidStartElement(kit::XmlParser& parser, const std::string& name, const Attributes& attributes) override {
    std::string line = "<" + name;
    for (const auto& [key, value] : attributes) line += " " + key + "=" + value;
    note(parser, line + ">");
  }
  void parserDidEndElement(kit::XmlParser& parser, const std::string& name) override { note(parser, "</" + name + ">"); }
  void parserFoundCharacters(kit::XmlParser& parser, const std::string& text) override { note(parser, "'" + text + "'"); }
  // The message is left out of the log, so the tests depend on an error being reported but not on
  // its wording.
  void parserParseErrorOccurred(kit::XmlParser& parser, const std::string&) override { note(parser, "error"); }

  std::vector<std::string> events;
  // The event (as written down) at which the delegate aborts the parse.
  std::string abortAt;

 private:
  // Aborts before writing the line down, so the event that caused the abort is still the last one
  // in the log. Anything logged after it was reported by the parser despite the abort.
  void note(kit::XmlParser& parser, std::string event) {
    if (event == abortAt) parser.abortParsing();
    events.push_back(std::move(event));
  }
};

using XmlEvents = std::vector<std::string>;

// The mark after each event keeps a search from matching across two neighbouring events.
std::string joined(const XmlEvents& events) {
  std::string text;
  for (const auto& event : events) text += event + "|";
  return text;
}

// Text may come in pieces: "x&amp;y" arrives as three runs, so a delegate that wants the whole
// text must join them. CDATA arrives as ordinary characters, its angle brackets untouched.
TEST(XmlParserTest, ReportsElementsAttributesAndEveryRunOfText) {
  kit::XmlParser parser("<xml a=\"1\"><b>x&amp;y</b><c><![CDATA[<SUCCESS>]]></c></xml>");
  XmlEventLog log;
  ASSERT_TRUE(parser.parse(log));
  EXPECT_EQ(log.events, (XmlEvents{"start document", "<xml a=1>", "<b>", "'x'", "'&'", "'y'", "</b>", "<c>",
                                   "'<SUCCESS>'", "</c>", "</xml>", "end document"}));
  EXPECT_FALSE(parser.parserError());
}

TEST(XmlParserTest, MalformedDocumentsStopWithAnError) {
  // Besides the empty document these are a wrong closing tag, an undefined entity, text without a
  // root element and a second root element.
  for (const char* document : {"", "<xml><a>1</xml>", "<xml>&unknown;</xml>", "not xml", "<a/><b/>"}) {
    SCOPED_TRACE(document);
    kit::XmlParser parser(document);
    XmlEventLog log;
    EXPECT_FALSE(parser.parse(log));
    // Must stop the test here, because back() on an empty vector is undefined.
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
  // The return value is left unchecked: whether the reference is skipped or refused does not
  // matter here, only that no file content reaches the delegate.
  parser.parse(log);
  EXPECT_EQ(joined(log.events).find("root:"), std::string::npos);
  for (const auto& event : log.events) EXPECT_EQ(event.find("/bin/"), std::string::npos) << event;
}

// After an abort the delegate hears nothing more: not the rest of the token expat was in (the
// end of an empty element, the rest of a run of text), not an error further on, not the end.
TEST(XmlParserTest, NothingIsReportedAfterAnAbort) {
  struct AbortCase {
    const char* document;
    const char* abortAt;
    XmlEvents events;
  };
  // An empty element such as <b/> yields two events from one token, so aborting at "<b>" must
  // suppress "</b>". In "<a><b/></c>" the wrong closing tag comes after the abort and must add no
  // "error" line.
  const AbortCase cases[] = {
      {"<xml><a>1</a><b>2</b></xml>", "<a>", {"start document", "<xml>", "<a>"}},
      {"<a><b/></a>", "<b>", {"start document", "<a>", "<b>"}},
      {"<a><b/><c/></a>", "</b>", {"start document", "<a>", "<b>", "</b>"}},
      {"<a>x&amp;y</a>", "'x'", {"start document", "<a>", "'x'"}},
      {"<a>x&amp;y</a>", "'&'", {"start document", "<a>", "'x'", "'&'"}},
      {"<a><![CDATA[x]]>y</a>", "'x'", {"start document", "<a>", "'x'"}},
      {"<a><b/>&unknown;</a>", "<b>", {"start document", "<a>", "<b>"}},
      {"<a><b/></c>", "</b>", {"start document", "<a>", "<b>", "</b>"}},
      {"<a/>", "</a>", {"start document", "<a>", "</a>"}},
      {"<a/>", "start document", {"start document"}},
  };
  for (const auto& [document, abortAt, events] : cases) {
    SCOPED_TRACE(std::string(document) + " aborted at " + abortAt);
    kit::XmlParser parser(document);
    XmlEventLog log;
    log.abortAt = abortAt;
    EXPECT_FALSE(parser.parse(log));
    EXPECT_EQ(log.events, events);
    // An abort leaves the parser with an error set, although the delegate was never told of one.
    EXPECT_TRUE(parser.parserError());
  }
}

}  // namespace
