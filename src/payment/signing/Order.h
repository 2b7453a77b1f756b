#pragma once
// One Alipay order as the client-side signing path writes it: each field is either unset,
// and then left out of the order text, or set (possibly to the empty text).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lz {

struct Order {
  std::optional<std::string> partner;
  std::optional<std::string> seller;
  std::optional<std::string> tradeNO;
  std::optional<std::string> productName;
  std::optional<std::string> productDescription;
  std::optional<std::string> amount;
  std::optional<std::string> notifyURL;
  std::optional<std::string> service;
  std::optional<std::string> paymentType;
  std::optional<std::string> inputCharset;
  std::optional<std::string> itBPay;
  std::optional<std::string> showUrl;
  std::optional<std::string> enablePaymethod;  // never written into the order text
  std::optional<std::string> rsaDate;
  std::optional<std::string> appID;

  // Further pairs, written after the fields in their own order. Nothing fills it.
  const std::vector<std::pair<std::string, std::string>>& extraParams() const { return extraParams_; }
  std::vector<std::pair<std::string, std::string>>& extraParams() { return extraParams_; }

  // The order-info text: key="value" for every set field, in a fixed order, joined by "&"
  // (the partner piece, first, has no "&" before it). Values are written as they are.
  std::string description() const;

 private:
  std::vector<std::pair<std::string, std::string>> extraParams_;
};

}  // namespace lz
