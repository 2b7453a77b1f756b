#include "sdk/AlipayClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AlipayClientTest : public ::testing::Test {
 protected:
  void SetUp() override { client.reset(); }
  void TearDown() override { client.reset(); }
  sdk::AlipayClient& client = sdk::AlipayClient::shared();
};

TEST_F(AlipayClientTest, PaymentWaitsUntilTestReportsThenReportsOnce) {
  std::vector<kit::Json> results;
  client.payOrder("partner=\"1\"&sign=\"x\"", "YX", [&](const kit::Json& r) { results.push_back(r); });
  ASSERT_EQ(client.payments().size(), 1u);
  EXPECT_EQ(client.payments()[0].orderString, "partner=\"1\"&sign=\"x\"");
  EXPECT_EQ(client.payments()[0].scheme, "YX");
  EXPECT_TRUE(results.empty());

  const auto paid = sdk::AlipayClient::resultDictionary("9000", "success=\"true\"&sign_type=\"RSA\"");
  EXPECT_TRUE(client.simulatePaymentResult(paid));
  EXPECT_FALSE(client.simulatePaymentResult(paid)) << "a result is reported once";
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["resultStatus"], "9000");
  EXPECT_EQ(results[0]["result"], "success=\"true\"&sign_type=\"RSA\"");
}

TEST_F(AlipayClientTest, NewPaymentReplacesTheWaitingOne) {
  int first = 0;
  int second = 0;
  client.payOrder("a", "YX", [&](const kit::Json&) { ++first; });
  client.payOrder("b", "YX", [&](const kit::Json&) { ++second; });
  client.simulatePaymentResult(sdk::AlipayClient::resultDictionary("6001", ""));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AlipayClientTest, CallbackMayStartAnotherPayment) {
  int retried = 0;
  client.payOrder("a", "YX", [&](const kit::Json&) {
    client.payOrder("b", "YX", [&](const kit::Json&) { ++retried; });
  });
  EXPECT_TRUE(client.simulatePaymentResult(sdk::AlipayClient::resultDictionary("4000", "")));
  EXPECT_TRUE(client.hasWaitingPayment());
  EXPECT_TRUE(client.simulatePaymentResult(sdk::AlipayClient::resultDictionary("9000", "")));
  EXPECT_EQ(retried, 1);
}

TEST_F(AlipayClientTest, ResultUrlReportsToItsStandbyCallbackNotThePayment) {
  int payment = 0;
  std::vector<std::string> standby;
  client.payOrder("a", "YX", [&](const kit::Json&) { ++payment; });
  client.processOrderWithPaymentResult("YX://safepay/?x=1", [&](const kit::Json& r) {
    standby.push_back(r["resultStatus"].get<std::string>());
  });
  EXPECT_EQ(client.processedUrls(), (std::vector<std::string>{"YX://safepay/?x=1"}));
  EXPECT_TRUE(client.simulateStandbyResult(sdk::AlipayClient::resultDictionary("9000", "")));
  EXPECT_FALSE(client.simulateStandbyResult(sdk::AlipayClient::resultDictionary("9000", "")));
  EXPECT_EQ(standby, (std::vector<std::string>{"9000"}));
  EXPECT_EQ(payment, 0);
  EXPECT_TRUE(client.hasWaitingPayment());
}

TEST_F(AlipayClientTest, ResetDropsWaitingCallbacks) {
  int called = 0;
  client.payOrder("a", "YX", [&](const kit::Json&) { ++called; });
  client.reset();
  EXPECT_FALSE(client.simulatePaymentResult(sdk::AlipayClient::resultDictionary("9000", "")));
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(client.payments().empty());
}

}  // namespace
