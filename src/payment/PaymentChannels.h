#pragma once
// The two payment channels the top-up screens offer, as rows ("text", "paymentId" and, for
// the recharge screen's list, "image"), and the plain row both lists show them in: the
// channel's name over a 1-point grey line at the bottom of the row.
#include "kit/foundation/Json.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class PaymentChannels {
 public:
  static constexpr const char* kAlipay = "alipay";
  static constexpr const char* kWeChat = "weixin";

  // [{"text": "支付宝", "paymentId": "alipay"(, "image": "aliayIcon")}, {"text": "微信", ...}]
  static kit::Json rows(bool withImages);
  // The image of the channel's icon: "wxzf" for WeChat Pay, "aliayIcon" for anything else.
  static std::string iconName(const std::string& paymentId);
  // A row cell of `reuseIdentifier` showing the row's "text".
  static std::shared_ptr<kit::TableViewCell> cell(kit::TableView& table, const std::string& reuseIdentifier,
                                                  const kit::Json& row);
  // A plain list with a clear background, no separators of its own and an empty header.
  static std::shared_ptr<kit::TableView> table();
};

}  // namespace lz
