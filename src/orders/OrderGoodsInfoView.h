#pragma once
// One goods line of an order as a row 120 points high: the goods picture, the name, the unit
// price "￥%@", the quantity "x%@", the brand "品牌：%@" and a line along the bottom. The order
// card of a grid uses it as it is; the order lists' rows and the order details use it with
// their own look (name and price fonts, the line's reach).
//
//   auto row = OrderGoodsInfoView::create();
//   row->showGoods(line);
//   auto rows = OrderGoodsInfoView::stack(parent, order.items, below, 0, look);
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "orders/records/OrderGoodsModel.h"
#include "screen/Palette.h"

#include <memory>
#include <vector>

namespace lz {

class OrderGoodsInfoView : public kit::View {
 public:
  static constexpr double kHeight = 120;
  static constexpr double kImageSize = 100;
  static constexpr double kNameLeft = 115;
  static constexpr kit::Color kCountColor = palette::kDarkGrey;
  static constexpr kit::Color kBrandColor = kit::Color::rgb(116, 116, 116);
  static constexpr kit::Color kLineColor = kit::Color::rgb(224, 224, 224);

  struct Look {
    kit::Font nameFont;
    int nameLines = 1;               // 0: as many as the name needs
    double nameGapToPrice = 10;      // between the name's right edge and the price
    kit::Font priceFont;
    double priceWidth = 0;           // 0: as wide as the price's text
    bool lineFromName = true;        // the bottom line starts under the name (else full width)
    bool white = false;              // a white row (else no background of its own)
  };

  // The grid card's rows: 12-point names on up to three lines, 14-point prices.
  static Look cardLook();
  // The own-orders rows: default-font names on up to three lines, 80-point-wide 12-point
  // prices, the line across the whole row.
  static Look ownListLook();
  // The subordinates' orders rows: as the own list, one line of name, the line from the name.
  static Look childListLook();
  // The order details: default-font names on one line, 14-point prices.
  static Look detailLook();

  // A row with its six parts added and placed.
  static std::shared_ptr<OrderGoodsInfoView> create(const Look& look = cardLook(), kit::Rect frame = {});

  // Rows for `lines` in `parent`, full width and 120 high, the first `offset` below `above`'s
  // bottom and each next one right under the one before; answers the rows in order.
  static std::vector<std::shared_ptr<OrderGoodsInfoView>> stack(const std::shared_ptr<kit::View>& parent,
                                                   const std::vector<OrderGoodsModel>& lines,
                                                   const std::shared_ptr<kit::View>& above, double offset,
                                                   const Look& look);

 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  OrderGoodsInfoView(Passkey, const Look& look, kit::Rect frame);

  const std::shared_ptr<kit::ImageView>& goodsImageView() const { return goodsImageView_; }
  const std::shared_ptr<kit::Label>& goodsNameLabel() const { return goodsNameLabel_; }
  const std::shared_ptr<kit::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<kit::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<kit::Label>& brandLabel() const { return brandLabel_; }
  const std::shared_ptr<kit::View>& lineView() const { return lineView_; }

  // Shows one goods line: the picture loaded from `pic`, and the four texts.
  void showGoods(const OrderGoodsModel& line);

 private:
  void layoutPageSubviews();

  Look look_;
  std::shared_ptr<kit::ImageView> goodsImageView_;
  std::shared_ptr<kit::Label> goodsNameLabel_;
  std::shared_ptr<kit::Label> priceLabel_;
  std::shared_ptr<kit::Label> countLabel_;
  std::shared_ptr<kit::Label> brandLabel_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
