/*
 * Supplies the channel rows, their icon names, and the table and cells that show them, so that
 * both channel lists look the same.
 */
#include "payment/PaymentChannels.h"

#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"

namespace lz {

kit::Json PaymentChannels::rows(bool withImages) {
  kit::Json alipay = {{"text", "支付宝"}, {"paymentId", kAlipay}};
  kit::Json weChat = {{"text", "微信"}, {"paymentId", kWeChat}};
  // The icon names are written here and again in iconName(), so a renamed image has to be changed
  // in both.
  if (withImages) {
    alipay["image"] = "aliayIcon";
    weChat["image"] = "wxzf";
  }
  return kit::Json::array({alipay, weChat});
}

std::string PaymentChannels::iconName(const std::string& paymentId) {
  return paymentId == kWeChat ? "wxzf" : "aliayIcon";
}

std::shared_ptr<kit::TableViewCell> PaymentChannels::cell(kit::TableView& table, const std::string& reuseIdentifier,
                                                          const kit::Json& row) {
  auto cell = table.dequeueReusableCellWithIdentifier(reuseIdentifier);
  // The separator is added only to a new cell; a reused one already has it and would otherwise
  // gather another each time.
  if (!cell) {
    cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, reuseIdentifier);
    auto separator = std::make_shared<kit::View>();
    separator->setBackgroundColor(kit::Color::rgb(212, 212, 212));
    cell->addSubview(separator);
    separator->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(cell);
      // In a 44-point row the line covers 42 to 43, one point above the edge.
      make.bottom().equalTo(cell).offset(-1);
      make.height().equalTo(1);
    });
  }
  // Set on every call, since a reused cell still carries the text of its former row.
  cell->textLabel()->setText(kit::value::description(kit::field(row, "text")));
  return cell;
}

std::shared_ptr<kit::TableView> PaymentChannels::table() {
  auto table = std::make_shared<kit::TableView>();
  table->setBackgroundColor(kit::Color::clearColor());
  table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
  table->setTableHeaderView(std::make_shared<kit::View>());
  return table;
}

}  // namespace lz
