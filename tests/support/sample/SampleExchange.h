#pragma once
// One request as a desk of the sample server sees it: its values wherever the client put
// them (form body, multipart fields, query), its session, and the envelope of the reply.
#include "SampleState.h"
#include "kit/foundation/Json.h"
#include "support/TestServer.h"

#include <optional>
#include <string>
#include <string_view>

namespace lz::test {

class SampleExchange {
 public:
  SampleExchange(SampleState& state, const TestServer::Request& request) : state_(state), request_(request) {}

  SampleState& state() const { return state_; }
  const TestServer::Request& request() const { return request_; }

  // The value of `key` from the form body, a multipart field or the query, in that order;
  // "" when the request has none.
  std::string value(const std::string& key) const;
  bool has(const std::string& key) const;
  // The value read as a whole number (0 when it is none; a number too large for one reads as
  // the largest): for ids, which then name nothing.
  long long number(const std::string& key) const;
  // The value as a whole number from `least` to `most` (decimal digits, a minus sign allowed);
  // nothing when it is missing, anything else, or out of that range.
  std::optional<long long> whole(const std::string& key, long long least, long long most) const;
  static std::optional<long long> wholeNumber(std::string_view text, long long least, long long most);
  // The page a list asks for: 1 when it names none; nothing for one from outside 1 to kMostPage.
  std::optional<long long> page() const;
  static constexpr long long kMostPage = 100000;
  static constexpr const char* kBadPage = "页码不正确";
  static constexpr const char* kBadNumber = "数量不正确";
  // A file part of a multipart body.
  const TestServer::Part* file(const std::string& name) const;
  // Whether a value (not a file) is longer than any text the server keeps: such a request
  // is refused with kOverlongText before a desk sees it.
  bool carriesOverlongText() const;
  static constexpr std::size_t kLongestText = 8 * 1024;
  static constexpr const char* kOverlongText = "内容过长";
  // The session token wherever it travels: query or argument.
  std::string token() const { return value("token"); }

  // The agent of the session; set for every route that needs one before its desk runs.
  SampleAgent& me() const { return *agent_; }
  void setAgent(SampleAgent* agent) { agent_ = agent; }

  // A reply that is not the JSON envelope (a picture, a page); the desk then returns null.
  void replyRaw(TestServer::Reply reply) { raw_ = std::move(reply); }
  const std::optional<TestServer::Reply>& raw() const { return raw_; }

  // The envelope: carried out with `result`, or refused with the words to show.
  static kit::Json done(kit::Json result = nullptr);
  static kit::Json refused(const std::string& message, kit::Json result = nullptr, const std::string& type = "");

 private:
  SampleState& state_;
  const TestServer::Request& request_;
  SampleAgent* agent_ = nullptr;
  std::optional<TestServer::Reply> raw_;
};

}  // namespace lz::test
