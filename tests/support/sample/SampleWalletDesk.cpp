/*
 * Answers the wallet requests: top-ups, the balance log, withdrawals, bank cards and the pay
 * password. addTo ties each handler to a method and path; a handler reads its fields from the
 * exchange, refuses with a message at the first check that fails, and changes the shared state
 * only after the last one. Binding a card and setting the pay password each take two requests, the
 * first sending a text message code and the second presenting it. Both requests must use the same
 * mobile and the same purpose, "bank" or "payPassword".
 */
#include "SampleWalletDesk.h"

#include "SampleAccountDesk.h"
#include "SampleMoney.h"
#include "SampleViews.h"
#include "kit/foundation/Crypto.h"
#include "kit/foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace lz::test {

namespace {

using Exchange = SampleExchange;

// The empty text is refused explicitly, since all_of is true for an empty range. The unsigned char
// parameter matters because isdigit is undefined for negative values, which bytes of non-ASCII
// text can have.
bool walletAllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The pay request the server signs for the channel. The balance grows only when the payment
// provider says the payer confirmed it (SamplePaymentDesk).
kit::Json walletTopUp(Exchange& exchange) {
  SampleState& state = exchange.state();
  const std::string channel = exchange.value("type");
  if (channel != "alipay" && channel != "weixin") return Exchange::refused("请选择支付方式");
  const auto amount = SampleMoney::parse(exchange.value("money"));
  if (!amount || *amount <= 0 || *amount > SampleWalletDesk::kLargestTopUp) return Exchange::refused("请输入正确的金额");
  // Written as a subtraction so that balance plus amount can't overflow. With a balance 100 below
  // the limit, an amount of 100 passes and 101 is refused.
  if (exchange.me().balance > SampleWalletDesk::kLargestBalance - *amount) return Exchange::refused("余额超出上限");
  const std::string tradeNo = "TU" + std::to_string(state.nextId());
  // Stores the agent and the amount under the trade number that the reply also carries, so the
  // payment can be matched by that number later. The balance is not touched here.
  state.payments.push_back({tradeNo, exchange.me().id, *amount, false});
  // The two channels differ in shape: this one takes a single string of quoted key="value" pairs,
  // the other an object with separate fields.
  if (channel == "alipay") {
    const std::string order = "partner=\"2088000000000000\"&seller_id=\"pay@lanzhi.example\"&out_trade_no=\"" + tradeNo +
                              "\"&subject=\"余额充值\"&total_fee=\"" + SampleMoney::text(*amount) +
                              "\"&service=\"mobile.securitypay.pay\"&sign_type=\"RSA\"&sign=\"sample\"";
    return Exchange::done({{"pay", order}, {"out_trade_no", tradeNo}});
  }
  return Exchange::done({{"pay",
                          {{"appid", "wx0000000000000000"},
                           {"partnerid", "1900000000"},
                           {"prepayid", "wx" + tradeNo},
                           {"noncestr", kit::crypto::toHex(state.drawBytes(8))},
                           {"timestamp", std::to_string(static_cast<long long>(state.now))},
                           {"packagename", "Sign=WXPay"},
                           {"sign", "sample"}}},
                         {"out_trade_no", tradeNo}});
}

// Works on positions in state.balanceEntries rather than on copies of the entries; `keep` and
// `row` both look the entry up by its position.
kit::Json walletBalanceLog(Exchange& exchange) {
  SampleState& state = exchange.state();
  const auto page = exchange.page();
  if (!page) return Exchange::refused(Exchange::kBadPage);
  const std::string kind = exchange.value("type");
  // Type "1" drops negative amounts and "2" drops positive ones: an entry of -500 is left out
  // under "1" and kept under "2". An amount of zero passes both.
  const auto keep = [&](std::size_t at) {
    const long long amount = state.balanceEntries[at].amount;
    return !(kind == "1" && amount < 0) && !(kind == "2" && amount > 0);
  };
  // The sign travels in its own field and the amount goes out without it: -1250 becomes "-" and
  // "12.50". The balance is the one recorded with the entry, not recalculated.
  const auto row = [&](std::size_t at) -> kit::Json {
    const SampleBalanceEntry& entry = state.balanceEntries[at];
    return {{"id", entry.id},
            {"type_name", SampleWalletDesk::movementName(entry.kind)},
            {"symbol", entry.amount > 0 ? "+" : "-"},
            {"money", SampleMoney::text(entry.amount > 0 ? entry.amount : SampleMoney::times(entry.amount, -1))},
            {"balance", SampleMoney::text(entry.balanceAfter)},
            {"created_at", SampleState::timeText(entry.createdAt)}};
  };
  // The view holds a reference to the list of positions, so that list has to outlive the paging
  // below.
  const auto newestFirst = SampleViews::newestFirst(state.entriesOf(exchange.me().id, exchange.value("month")));
  // Without a filter, the total is the list's size and only one page is visited. With one, every
  // entry has to be asked, because the total must count just the accepted ones.
  if (kind != "1" && kind != "2") return Exchange::done(SampleViews::pageOf(newestFirst, *page, row));
  return Exchange::done(SampleViews::pageOf(newestFirst, *page, keep, row));
}

// Gives null both for an unknown id and for another agent's card, so callers answer the two cases
// alike. The pointer leads into state.bankCards and is invalid once cards are added or removed.
SampleBankCard* walletCard(SampleState& state, long long agentId, long long id) {
  for (auto& card : state.bankCards) {
    if (card.id == id && card.agentId == agentId) return &card;
  }
  return nullptr;
}

kit::Json walletWithdraw(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleAgent& me = exchange.me();
  if (!walletCard(state, me.id, exchange.number("bank_id"))) return Exchange::refused("请选择银行卡");
  const auto amount = SampleMoney::parse(exchange.value("money"));
  if (!amount || *amount <= 0) return Exchange::refused("请输入正确的金额");
  // The field is compared with the stored digest as it arrives, so a withdrawal carries the MD5
  // hex text, while walletSetPayPassword receives the six digits themselves.
  if (exchange.value("pay_password") != me.payPasswordDigest) return Exchange::refused("支付密码错误");
  if (*amount > me.balance) return Exchange::refused("余额不足");
  // The amount goes in negative because it leaves the balance; the check above keeps the result
  // from falling below zero.
  state.move(me, SampleMovement::Withdrawal, -*amount);
  return Exchange::done("ok");
}

kit::Json walletCards(Exchange& exchange) {
  SampleState& state = exchange.state();
  kit::Json cards = kit::Json::array();
  for (const auto& card : state.bankCards) {
    if (card.agentId == exchange.me().id) cards.push_back(SampleViews::bankCard(state, card));
  }
  return Exchange::done(cards);
}

kit::Json walletBanks(Exchange& exchange) {
  SampleState& state = exchange.state();
  kit::Json banks = kit::Json::array();
  for (const auto& bank : state.banks) {
    banks.push_back({{"id", bank.id}, {"name", bank.name}, {"logo", SampleViews::pictureUrl(state, bank.logo)}});
  }
  return Exchange::done(banks);
}

// The code may go to any valid mobile, not just the account's own. walletBindCard must then
// receive the same mobile, there under the key "phone_number".
kit::Json walletSendCardCode(Exchange& exchange) {
  const std::string mobile = exchange.value("mobile");
  if (!SampleAccountDesk::isMobile(mobile)) return Exchange::refused("请输入正确的手机号");
  return Exchange::done(exchange.state().sendSms(mobile, "bank", exchange.me().id));
}

kit::Json walletBindCard(Exchange& exchange) {
  SampleState& state = exchange.state();
  std::string number = exchange.value("card_number");
  std::erase(number, ' ');  // "6222 0200 ..." as printed on the card
  const std::string mobile = exchange.value("phone_number");
  const long long bankId = exchange.number("bank_group_id");
  if (kit::text::isBlank(exchange.value("name"))) return Exchange::refused("请输入持卡人姓名");
  // Length and digits are checked after the spaces are gone, so "6222 0200 1234 5678" counts as 16
  // digits.
  if (!walletAllDigits(number) || number.size() < 12 || number.size() > 19) return Exchange::refused("请输入正确的银行卡号");
  if (std::none_of(state.banks.begin(), state.banks.end(), [&](const SampleBank& bank) { return bank.id == bankId; })) {
    return Exchange::refused("请选择银行");
  }
  // Searches the cards of all agents, so a number can be bound only once on the whole server. The
  // comparison works because numbers are stored without spaces.
  if (std::any_of(state.bankCards.begin(), state.bankCards.end(),
                  [&](const SampleBankCard& card) { return card.number == number; })) {
    return Exchange::refused("该银行卡已绑定");
  }
  // Asked last, so a mistake in another field is refused before the code is presented. The full
  // number is stored; masking happens when the card is shown.
  if (!state.takeSms(mobile, "bank", exchange.value("mobile_code"))) return Exchange::refused("验证码错误");
  state.bankCards.push_back({state.nextId(), exchange.me().id, bankId, exchange.value("name"), number, mobile});
  return Exchange::done("ok");
}

kit::Json walletUnbindCard(Exchange& exchange) {
  SampleState& state = exchange.state();
  const long long id = exchange.number("id");
  // The ownership check has to come first, since the removal below goes by id alone and would take
  // another agent's card too.
  if (!walletCard(state, exchange.me().id, id)) return Exchange::refused("银行卡不存在");
  std::erase_if(state.bankCards, [&](const SampleBankCard& card) { return card.id == id; });
  return Exchange::done("ok");
}

kit::Json walletSendPayPasswordCode(Exchange& exchange) {
  if (exchange.value("mobile") != exchange.me().mobile) return Exchange::refused("请使用账号绑定的手机号");
  return Exchange::done(exchange.state().sendSms(exchange.me().mobile, "payPassword", exchange.me().id));
}

kit::Json walletSetPayPassword(Exchange& exchange) {
  SampleAgent& me = exchange.me();
  const std::string password = exchange.value("pay_password");
  // The password stays text, so leading zeros count: "001234" is accepted and "1234" is not.
  if (password.size() != 6 || !walletAllDigits(password)) return Exchange::refused("支付密码由6位数字组成");
  // The code is checked against the account's mobile, the one walletSendPayPasswordCode sent it
  // to; no mobile is read from this request.
  if (!exchange.state().takeSms(me.mobile, "payPassword", exchange.value("mobile_code"))) return Exchange::refused("验证码错误");
  me.payPasswordDigest = kit::crypto::md5Hex(password);
  return Exchange::done("ok");
}

}  // namespace

// The names shown in the balance log; a value outside the enumerators gives an empty text.
std::string SampleWalletDesk::movementName(SampleMovement kind) {
  switch (kind) {
    case SampleMovement::TopUp: return "余额充值";
    case SampleMovement::OrderPayment: return "订单支付";
    case SampleMovement::Refund: return "订单退款";
    case SampleMovement::Withdrawal: return "余额提现";
    case SampleMovement::RebatePaid: return "下级返利";
    case SampleMovement::RebateReceived: return "返利奖金";
  }
  return "";
}

// The paths are what clients call, so they stay fixed even where they differ from the handler's
// name: "payOrder" starts a top-up and does not pay an order.
void SampleWalletDesk::addTo(SampleRoutes& routes) {
  routes.add("POST", "payOrder", walletTopUp);
  routes.add("GET", "balanceList", walletBalanceLog);
  routes.add("POST", "user/withdraw", walletWithdraw);
  routes.add("GET", "userBank", walletCards);
  routes.add("GET", "bankGroup", walletBanks);
  routes.add("POST", "sendBankCode", walletSendCardCode);
  routes.add("POST", "userBank/add", walletBindCard);
  routes.add("POST", "userBank/del", walletUnbindCard);
  routes.add("POST", "sendPayPasswordCode", walletSendPayPasswordCode);
  routes.add("POST", "user/payPassword", walletSetPayPassword);
}

}  // namespace lz::test
