/*
 * Shows one goods line in a cell whose parts come from GoodsRowLook. The constructor places them
 * once, and configureForCell() only exchanges picture and texts, so a reused cell keeps its views
 * and rules. The brand text and the bottom line are set at construction and do not depend on the
 * goods.
 */
#include "goods/OrderShopListTableViewCell.h"

#include "goods/GoodsRowLook.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"

namespace lz {

OrderShopListTableViewCell::OrderShopListTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)),
      goodsImage_(GoodsRowLook::picture()),
      goodsNameLabel_(GoodsRowLook::nameLabel()),
      goodsBrandLabel_(GoodsRowLook::detailLabel()),
      goodsReserveLabel_(GoodsRowLook::detailLabel()),
      goodsPriceLabel_(GoodsRowLook::priceLabel()),
      bottomLine_(GoodsRowLook::bottomLine()) {
  setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  goodsBrandLabel_->setText("品牌：芸汐");
  auto content = contentView();
  GoodsRowLook::addSubviews(content, {goodsImage_, goodsNameLabel_, goodsBrandLabel_, goodsReserveLabel_, goodsPriceLabel_,
                                       bottomLine_});
  goodsImage_->makeConstraints([&](kit::ConstraintMaker& make) {
    // The inset of 10 at top and bottom makes the picture's height follow the row: 90 points in a
    // row of 110, at a fixed width of 70.
    make.left().top().bottom().equalTo(content).inset(10);
    make.width().equalTo(70);
  });
  goodsNameLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(content).offset(10);
    make.left().equalTo(goodsImage_->rightAnchor()).offset(10);
    make.right().equalTo(content).offset(-10);
  });
  goodsBrandLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsNameLabel_);
    // Brand and quantity share the picture's middle line, between the name at the top and the
    // price at the bottom.
    make.centerY().equalTo(goodsImage_);
  });
  goodsReserveLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    // Tied to the end of the brand text, so the quantity shifts if that text changes length.
    make.left().equalTo(goodsBrandLabel_->rightAnchor()).offset(15);
    make.centerY().equalTo(goodsImage_);
  });
  goodsPriceLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImage_->rightAnchor()).offset(10);
    make.bottom().equalTo(goodsImage_);
  });
  GoodsRowLook::placeBottomLine(bottomLine_, content);
}

void OrderShopListTableViewCell::configureForCell(const kit::Json& goods) {
  using kit::value::description;
  // Each call writes all four goods-dependent parts, as a reused cell still holds those of its
  // former row. goodsReserveLabel_ shows the ordered quantity: a number of 2 reads "数量：2".
  GoodsRowLook::loadPicture(goodsImage_, description(kit::field(goods, "goods_img")));
  goodsReserveLabel_->setText("数量：" + description(kit::field(goods, "number")));
  goodsNameLabel_->setText(description(kit::field(goods, "name")));
  goodsPriceLabel_->setText("￥" + description(kit::field(goods, "user_price")));
}

}  // namespace lz
