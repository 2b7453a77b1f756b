#pragma once
// What the rows of the two order lists share: a head with the order number and the state
// (and, for an order linked to a drop-shipping request, a second line under the number), one
// goods row per goods line, the totals line "共%@件商品  合计：%@（含运费￥%@）", a row of
// framed buttons standing from the right, and a grey gap to the next row. A row only shows:
// its list titles, shows or hides the buttons and gives them their actions, and attaches the
// tap on the head.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "orders/OrderGoodsInfoView.h"
#include "orders/records/OrderModel.h"
#include "screen/Palette.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class OrderRowCell : public kit::TableViewCell {
 public:
  static constexpr double kHeadHeight = 44;
  static constexpr double kBareHeight = 170;
  static constexpr double kButtonHeight = 30;
  static constexpr kit::Color kGreyTextColor = kit::Color::rgb(117, 117, 117);
  static constexpr kit::Color kLineColor = kit::Color::rgb(212, 212, 212);
  static constexpr kit::Color kGapColor = palette::kPage;

  struct Look {
    std::size_t buttonCount = 2;
    double buttonWidth = 90;
    OrderGoodsInfoView::Look goods;
  };

  // The list's row height for an order: 170 plus 120 for each goods line.
  static double heightFor(const OrderModel& order);

  OrderRowCell(const Look& look, std::string reuseIdentifier);

  const OrderModel& orderModel() const { return orderModel_; }
  void setOrderModel(OrderModel order) { orderModel_ = std::move(order); }

  const std::shared_ptr<kit::View>& headView() const { return headView_; }
  const std::shared_ptr<kit::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<kit::Label>& orderNoLabel() const { return orderNoLabel_; }
  // The drop-shipping line under the order number (empty and 0 high for other orders).
  const std::shared_ptr<kit::Label>& applyOrderLabel() const { return applyOrderLabel_; }
  const std::shared_ptr<kit::ImageView>& moreImageView() const { return moreImageView_; }
  const std::shared_ptr<kit::Label>& orderStatusLabel() const { return orderStatusLabel_; }
  const std::shared_ptr<kit::View>& lineView() const { return lineView_; }
  const std::shared_ptr<kit::Label>& totalLabel() const { return totalLabel_; }
  const std::shared_ptr<kit::View>& line2View() const { return line2View_; }
  const std::shared_ptr<kit::View>& lastView() const { return lastView_; }
  // The goods rows of the order shown, in order.
  const std::vector<std::shared_ptr<OrderGoodsInfoView>>& goodsRows() const { return goodsRows_; }
  // The action buttons, counted from the right (0 is the rightmost); null past the last.
  std::shared_ptr<kit::Button> buttonFromRight(std::size_t position) const;

 protected:
  // How the head shows an order: the number's text, the drop-shipping line (none for an
  // ordinary order), and whether the number moves up to make room for that line.
  struct Head {
    std::string orderNumber;
    std::optional<std::string> agentLine;
    bool numberMovesUp = false;
  };
  // Keeps the order, fills the head, builds the goods rows and places the lower part under
  // the last of them. A row is filled once, right after it is made.
  void fill(const OrderModel& order, const Head& head);

 private:
  void layoutHead();
  void placeLowerPart(const std::shared_ptr<kit::View>& above);

  Look look_;
  OrderModel orderModel_;
  std::shared_ptr<kit::View> headView_;
  std::shared_ptr<kit::ImageView> iconImageView_;
  std::shared_ptr<kit::Label> orderNoLabel_;
  std::shared_ptr<kit::Label> applyOrderLabel_;
  std::shared_ptr<kit::ImageView> moreImageView_;
  std::shared_ptr<kit::Label> orderStatusLabel_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::Label> totalLabel_;
  std::shared_ptr<kit::View> line2View_;
  std::vector<std::shared_ptr<kit::Button>> buttons_;
  std::shared_ptr<kit::View> lastView_;
  std::vector<std::shared_ptr<OrderGoodsInfoView>> goodsRows_;
};

}  // namespace lz
