/*
 * Settles payment notices against the payments kept in SampleState. alipayNotice and weChatNotice
 * each take a trade number out of their own form field and hand it to settle, which looks up the
 * payment, moves the money to its agent and marks it paid. plant adds a payment with agent id 0,
 * which settle accepts without touching a balance.
 */
#include "SamplePaymentDesk.h"

#include "SampleMoney.h"
#include "SamplePages.h"
#include "SampleWalletDesk.h"

namespace lz::test {

namespace {

constexpr const char* kTradeNoKey = "out_trade_no";
constexpr const char* kPrepayPrefix = "wx";

// The value of `key="value"` in an order text of pairs joined by "&" ("" when absent).
std::string paymentOrderField(const std::string& order, const std::string& key) {
  const std::string start = key + "=\"";
  for (std::size_t at = 0; at < order.size();) {
    const std::size_t end = std::min(order.find('&', at), order.size());
    // The length check rejects a bare out_trade_no=" whose opening quote would otherwise pass as
    // the closing one and make the length below wrap round.
    if (order.compare(at, start.size(), start) == 0 && end > at + start.size() && order[end - 1] == '"') {
      return order.substr(at + start.size(), end - 1 - at - start.size());
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

void SamplePaymentDesk::plant(SampleState& state) {
  state.payments.push_back({SamplePages::kCoinTradeNo, 0, SamplePages::kCoinPrice, false});
}

std::string SamplePaymentDesk::alipayNotice(SampleState& state, const TestServer::Request& request) {
  return settle(state, paymentOrderField(request.formValue("order").value_or(""), kTradeNoKey));
}

// The server's prepay ids are "wx" and the trade number.
std::string SamplePaymentDesk::weChatNotice(SampleState& state, const TestServer::Request& request) {
  const std::string prepayId = request.formValue("prepayid").value_or("");
  if (prepayId.rfind(kPrepayPrefix, 0) != 0) return kRefused;
  return settle(state, prepayId.substr(std::string(kPrepayPrefix).size()));
}

std::string SamplePaymentDesk::settle(SampleState& state, const std::string& tradeNo) {
  SamplePayment* payment = tradeNo.empty() ? nullptr : state.payment(tradeNo);
  if (!payment) return kRefused;
  if (payment->paid) return kTaken;
  if (payment->agentId != 0) {
    SampleAgent* agent = state.agent(payment->agentId);
    // Subtracting from the limit avoids forming a sum that could overflow. A refusal leaves the
    // payment unpaid, so a later notice can still succeed.
    if (!agent || agent->balance > SampleWalletDesk::kLargestBalance - payment->amount) return kRefused;
    state.move(*agent, SampleMovement::TopUp, payment->amount);
  }
  payment->paid = true;
  return kTaken;
}

}  // namespace lz::test
