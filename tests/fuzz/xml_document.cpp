// An XML document of any bytes, read as the pay service's replies are read. Whatever the
// document, its elements are reported properly nested (each end names the element that
// started last), a parse answers true exactly when the document's end was reported and false
// exactly when an error was (with its reason), nothing is reported after an error or an
// abort, an abort stops the parse at once, and a document that is not well-formed leaves the
// reply reader with nothing.
#include "fuzz/FuzzCheck.h"

#include "kit/foundation/XmlParser.h"
#include "payment/signing/XMLHelper.h"

#include <vector>

namespace {

class RecordingDelegate : public kit::XmlParserDelegate {
 public:
  // Aborts at the event of this number (counting from 1); 0 never.
  explicit RecordingDelegate(std::size_t abortAt = 0) : abortAt_(abortAt) {}

  void parserDidStartDocument(kit::XmlParser&) override {
    FUZZ_CHECK(events_ == 0);
    started_ = true;
  }
  void parserDidEndDocument(kit::XmlParser&) override {
    noteEvent();
    FUZZ_CHECK(open_.empty());
    ended_ = true;
  }
  void parserDidStartElement(kit::XmlParser& parser, const std::string& name, const Attributes&) override {
    noteEvent();
    FUZZ_CHECK(!name.empty());
    open_.push_back(name);
    abortIfDue(parser);
  }
  void parserDidEndElement(kit::XmlParser& parser, const std::string& name) override {
    noteEvent();
    FUZZ_CHECK(!open_.empty() && open_.back() == name);
    open_.pop_back();
    abortIfDue(parser);
  }
  void parserFoundCharacters(kit::XmlParser& parser, const std::string& characters) override {
    noteEvent();
    FUZZ_CHECK(!characters.empty());
    abortIfDue(parser);
  }
  void parserParseErrorOccurred(kit::XmlParser&, const std::string& error) override {
    noteEvent();
    FUZZ_CHECK(!error.empty());
    failed_ = true;
  }

  std::size_t events() const { return events_; }
  bool ended() const { return ended_; }
  bool failed() const { return failed_; }
  bool aborted() const { return abortAt_ != 0 && events_ >= abortAt_; }

 private:
  void noteEvent() {
    FUZZ_CHECK(started_);
    FUZZ_CHECK(!ended_ && !failed_);
    FUZZ_CHECK(!aborted());
    ++events_;
  }
  void abortIfDue(kit::XmlParser& parser) {
    if (events_ == abortAt_) parser.abortParsing();
  }

  std::size_t abortAt_;
  std::size_t events_ = 0;
  std::vector<std::string> open_;
  bool started_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string document = fuzz::textOf(data, size);

  kit::XmlParser parser(document);
  RecordingDelegate whole;
  const bool wellFormed = parser.parse(whole);
  FUZZ_CHECK(wellFormed == whole.ended());
  FUZZ_CHECK(wellFormed != whole.failed());
  FUZZ_CHECK(wellFormed != parser.parserError().has_value());

  // Stopped halfway through its events, the same document reports nothing more.
  if (whole.events() >= 2) {
    kit::XmlParser again(document);
    RecordingDelegate halfway(whole.events() / 2);
    FUZZ_CHECK(!again.parse(halfway));
    FUZZ_CHECK(halfway.events() == whole.events() / 2);
    FUZZ_CHECK(!halfway.failed() && !halfway.ended());
    FUZZ_CHECK(again.parserError().has_value());
  }

  lz::XMLHelper reply;
  reply.startParse(document);
  if (!wellFormed) FUZZ_CHECK(reply.getDict().empty());
  return 0;
}
