#include "payment/signing/Order.h"

namespace lz {

namespace {

struct OrderPiece {
  std::optional<std::string> Order::*field;
  const char* key;
};

constexpr OrderPiece kOrderPieces[] = {
    {&Order::seller, "seller_id"},          {&Order::tradeNO, "out_trade_no"},
    {&Order::productName, "subject"},       {&Order::productDescription, "body"},
    {&Order::amount, "total_fee"},          {&Order::notifyURL, "notify_url"},
    {&Order::service, "service"},           {&Order::paymentType, "payment_type"},
    {&Order::inputCharset, "_input_charset"}, {&Order::itBPay, "it_b_pay"},
    {&Order::showUrl, "show_url"},          {&Order::rsaDate, "sign_date"},
    {&Order::appID, "app_id"},
};

std::string quotedPair(const std::string& key, const std::string& value) { return key + "=\"" + value + "\""; }

// Appended piece by piece: GCC 12 misreads `"&" + quotedPair(...)` at -O2 as an overlapping
// copy (a false -Wrestrict).
void appendPair(std::string& text, const std::string& key, const std::string& value) {
  text += '&';
  text += quotedPair(key, value);
}

}  // namespace

std::string Order::description() const {
  std::string text;
  if (partner) text += quotedPair("partner", *partner);
  for (const OrderPiece& piece : kOrderPieces) {
    if (const auto& value = this->*piece.field) appendPair(text, piece.key, *value);
  }
  for (const auto& [key, value] : extraParams_) appendPair(text, key, value);
  return text;
}

}  // namespace lz
