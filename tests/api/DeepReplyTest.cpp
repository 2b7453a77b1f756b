// Replies whose lists nest far deeper than anything the server sends, through the real client:
// up to the nesting limit they are read, mapped, printed and kept like any other reply;
// beyond it the exchange fails as a malformed reply. Never a crash.
#include "account/records/InformationModel.h"
#include "api/AccountRequests.h"
#include "api/ApiTest.h"
#include "kit/foundation/Value.h"

namespace lz::test {
namespace {

std::string deepLists(std::size_t depth) { return std::string(depth, '[') + "7" + std::string(depth, ']'); }

// The depth of the whole reply (the envelope object counts as one level) and whether it is read.
struct DeepReplyCase {
  std::size_t depth;
  bool read;
};
constexpr DeepReplyCase kDeepReplyCases[] = {{100, true}, {256, true}, {257, false}, {100000, false}};

class DeepReplyTest : public ApiTest {
 protected:
  // Runs the request: a reply within the limit reaches the success callback, one beyond it
  // fails as malformed.
  void runExpecting(const std::shared_ptr<BaseAPI>& api, bool read) {
    const Outcome outcome = run(api);
    EXPECT_EQ(outcome.succeeded, read);
    EXPECT_EQ(outcome.failed, !read);
    if (!read) {
      EXPECT_EQ(api->response().failure, kit::HttpResponse::Failure::Malformed);
      EXPECT_EQ(api->responseJSONObject(), nullptr);
    }
  }
};

TEST_F(DeepReplyTest, AWholeReplyOfNestedListsIsReadUpToTheLimit) {
  for (const auto& c : kDeepReplyCases) {
    SCOPED_TRACE(c.depth);
    server_.reply("GET", "/api/user/information", {200, "application/json", deepLists(c.depth)});
    auto api = std::make_shared<GetInformationApi>();
    runExpecting(api, c.read);
    EXPECT_FALSE(api->done());
    EXPECT_FALSE(api->infomationModel().has_value());
    if (c.read) {
      EXPECT_EQ(kit::value::description(api->reply()).size(), 2 * c.depth + 1);
    }
  }
}

TEST_F(DeepReplyTest, ARecordWithADeepFieldIsMappedPrintedAndKeptUpToTheLimit) {
  for (const auto& c : kDeepReplyCases) {
    SCOPED_TRACE(c.depth);
    // Envelope and result object are two levels; the field holds the rest.
    const std::string body = R"({"done":true,"result":{"cid_name":)" + deepLists(c.depth - 2) + "}}";
    server_.reply("GET", "/api/user/information", {200, "application/json", body});
    auto api = std::make_shared<GetInformationApi>();
    runExpecting(api, c.read);
    auto record = api->infomationModel();
    ASSERT_EQ(record.has_value(), c.read);
    if (!c.read) continue;
    EXPECT_EQ(kit::value::description(record->userName), deepLists(c.depth - 2));
    record->copyIntoSession();
    kit::UserDefaults::standard().reload();
    EXPECT_EQ(SessionStore::shared().userName(), SessionStore::Value(record->userName))
        << "kept in the session file and read back";
  }
}

TEST_F(DeepReplyTest, APlainResultIsCopiedAndPrintedUpToTheLimit) {
  for (const auto& c : kDeepReplyCases) {
    SCOPED_TRACE(c.depth);
    const std::string body = R"({"done":true,"result":)" + deepLists(c.depth - 1) + "}";
    server_.reply("POST", "/api/sendRegCode", {200, "application/json", body});
    auto api = std::make_shared<GetVerifyCodeApi>("13800000000");
    runExpecting(api, c.read);
    auto code = api->verifyVode();
    ASSERT_EQ(code.has_value(), c.read);
    if (c.read) {
      EXPECT_EQ(kit::value::description(*code), deepLists(c.depth - 1));
    }
  }
}

}  // namespace
}  // namespace lz::test
