/*
 * Checks how the shared Alipay client holds a payment and reports its result. A test starts a
 * payment with payOrder and then plays the outside answer through simulatePaymentResult, or
 * through simulateStandbyResult for a result that came by URL; the last test answers through a
 * presenter instead. The client outlives each test, so the fixture resets it on both sides.
 */
#include "sdk/AlipayClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The reset afterwards matters as much as the one before: the callbacks capture locals of the test
// by reference and must not stay waiting in the shared client once the test has returned.
class AlipayClientTest : public ::testing::Test {
 protected:
  void SetUp() override { client.reset(); }
  void TearDown() override { client.reset(); }
  sdk::AlipayClient& client = sdk::AlipayClient::shared();
};

// The first result uses up the waiting callback, so the second identical call finds nothing to
// report to and answers false.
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

// Only one payment waits at a time: the result after orders a and b goes to b alone, and a's
// callback is dropped without being told.
TEST_F(AlipayClientTest, NewPaymentReplacesTheWaitingOne) {
  int first = 0;
  int second = 0;
  client.payOrder("a", "YX", [&](const kit::Json&) { ++first; });
  client.payOrder("b", "YX", [&](const kit::Json&) { ++second; });
  client.simulatePaymentResult(sdk::AlipayClient::resultDictionary("6001", ""));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// The client must release the waiting callback before running it. Here 4000 ends payment a, whose
// callback starts b; clearing the slot after the call would lose b, and the 9000 that follows
// would reach no one.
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

// The standby callback and the payment callback are separate: a result from a URL uses up the
// first, once, and leaves the payment waiting.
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

namespace {

// With a presenter the person's answer becomes the client's result; an answer for a payment
// that a later one replaced reaches no one. No provider address: a confirmed payment is taken.
TEST_F(AlipayClientTest, ThePersonsAnswerIsReportedAsTheClientReportsIt) {
  std::vector<sdk::ServicePrompt> prompts;
  std::vector<sdk::ServiceAnswerCallback> answers;
  // The answers are stored instead of called, so the test can give them later and in an order of
  // its own, even for a payment already replaced.
  client.setPresenter([&](const sdk::ServicePrompt& prompt, sdk::ServiceAnswerCallback answer) {
    prompts.push_back(prompt);
    answers.push_back(std::move(answer));
  });
  std::vector<std::string> statuses;
  const auto record = [&](const kit::Json& r) { statuses.push_back(r["resultStatus"].get<std::string>()); };
  const std::string order = "subject=\"余额充值\"&total_fee=\"0.01\"&out_trade_no=\"T\"";
  client.payOrder(order, "YX", record);
  client.payOrder("out_trade_no=\"U\"", "YX", record);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(prompts[0].subject, "余额充值");
  EXPECT_EQ(prompts[0].amount, "¥0.01");
  EXPECT_EQ(prompts[1].amount, "") << "an order that names no fee shows no amount";
  answers[0](sdk::ServiceAnswer::Confirmed);
  EXPECT_TRUE(statuses.empty()) << "the first payment was replaced";
  answers[1](sdk::ServiceAnswer::Cancelled);
  EXPECT_EQ(statuses, std::vector<std::string>{"6001"});

  // Each case starts a new payment, so answers.back() is the callback belonging to it; the earlier
  // entries are for payments that are over.
  const std::pair<sdk::ServiceAnswer, const char*> cases[] = {{sdk::ServiceAnswer::Failed, "4000"},
                                                              {sdk::ServiceAnswer::Confirmed, "9000"}};
  for (const auto& [answer, status] : cases) {
    kit::Json result;
    client.payOrder(order, "YX", [&](const kit::Json& r) { result = r; });
    answers.back()(answer);
    EXPECT_EQ(result["resultStatus"], status);
    if (answer == sdk::ServiceAnswer::Confirmed) {
      EXPECT_EQ(result["result"], order + "&success=\"true\"") << "the order, as the client signs a paid one";
    }
  }
}

}  // namespace
