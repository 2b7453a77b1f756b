/*
 * Sends blocking requests to a local test server and checks both directions: what the server
 * received and what the caller gets back. The result is an optional that is empty only when no
 * response came, so callers must check it before reading the status.
 */
#include "kit/net/SynchronousRequest.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

namespace {

using kit::SynchronousRequest;
using lz::test::TestServer;

TEST(SynchronousRequestTest, SendsMethodHeadersAndBodyAndAnswersTheReply) {
  TestServer server;
  server.reply("POST", "/pay/unifiedorder", TestServer::Reply{200, "text/json", R"({"prepayid":"wx1"})", 0});
  auto response = SynchronousRequest::send(server.url("/pay/unifiedorder?access_token=a"), "POST",
                                           {{"Content-Type", "text/json"}, {"charset", "UTF-8"}},
                                           R"({"body":"商品"})", 5);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  // The parsed body is itself optional, so it is checked before it is dereferenced.
  ASSERT_TRUE(response->json);
  EXPECT_EQ((*response->json)["prepayid"], "wx1");
  auto seen = server.lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->method, "POST");
  EXPECT_EQ(seen->queryValue("access_token"), "a");
  EXPECT_EQ(seen->header("Content-Type"), "text/json");
  EXPECT_EQ(seen->header("charset"), "UTF-8");
  EXPECT_EQ(seen->body, R"({"body":"商品"})");
}

TEST(SynchronousRequestTest, AnyStatusIsAReplyButNoResponseIsNothing) {
  TestServer server;
  // The reply is held back for 3, far beyond the limit of 0.2 given below, so that request runs
  // out of time.
  server.reply("GET", "/slow", TestServer::Reply{200, "text/xml", "<xml/>", 3});
  auto notFound = SynchronousRequest::send(server.url("/missing"), "GET", {}, "", 30);
  ASSERT_TRUE(notFound);
  EXPECT_EQ(notFound->status, 404);
  EXPECT_FALSE(SynchronousRequest::send(server.url("/slow"), "GET", {}, "", 0.2));
  // Names under .example are reserved and do not resolve, so no server is reached.
  EXPECT_FALSE(SynchronousRequest::send("http://api.mch.example/pay", "POST", {}, "x", 5));
  EXPECT_FALSE(SynchronousRequest::send("not a url", "GET", {}, "", 5));
}

}  // namespace
