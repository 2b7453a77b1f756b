#pragma once
// An order card for a grid: the order's id and state at the top, one goods row per goods
// line, the totals line and two framed buttons whose titles follow the order's state under
// a numbering of the card's own ("1" awaiting shipment .. "4" awaiting approval). The
// buttons do nothing; nothing uses the card yet. A card may be filled again for another
// order.
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "orders/OrderGoodsInfoView.h"
#include "orders/records/OrderModel.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class OrderCell : public kit::CollectionViewCell {
 public:
  static constexpr kit::Color kGreyTextColor = kit::Color::rgb(117, 117, 117);
  static constexpr kit::Color kLineColor = kit::Color::rgb(212, 212, 212);

  explicit OrderCell(kit::Rect frame = {});

  const std::shared_ptr<kit::ImageView>& iconImageView();
  const std::shared_ptr<kit::Label>& orderNoLabel();
  const std::shared_ptr<kit::Label>& orderStatusLabel();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::View>& goodsView();
  const std::shared_ptr<kit::Label>& totalLabel();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::Button>& cell1Button();
  const std::shared_ptr<kit::Button>& cell2Button();

  // An order an owner may keep on the card; the card reads nothing from it.
  const OrderModel& orderModel() const { return orderModel_; }
  void setOrderModel(OrderModel order) { orderModel_ = std::move(order); }

  // The goods rows shown, in order.
  const std::vector<std::shared_ptr<OrderGoodsInfoView>>& goodsRows() const { return goodsRows_; }

  // Fills the card for one order, replacing the goods rows of an earlier one.
  void configureForCell(const OrderModel& order);
  // Sets the two buttons for a state code (as text) and answers the state's name; a code
  // outside "1" to "4" leaves the buttons as they are and answers "全部".
  std::string checkStatusAndSetButton(const std::string& status);

 private:
  void layoutPageSubviews();
  void placeLowerPart(const std::shared_ptr<kit::View>& above);

  OrderModel orderModel_;
  std::shared_ptr<kit::ImageView> iconImageView_;
  std::shared_ptr<kit::Label> orderNoLabel_;
  std::shared_ptr<kit::Label> orderStatusLabel_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::View> goodsView_;
  std::shared_ptr<kit::Label> totalLabel_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::Button> cell1Button_;
  std::shared_ptr<kit::Button> cell2Button_;
  std::vector<std::shared_ptr<OrderGoodsInfoView>> goodsRows_;
};

}  // namespace lz
