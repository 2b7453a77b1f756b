/*
 * Builds a catalogue row from the pieces GoodsRowLook supplies and fills it straight from a JSON
 * object. The constructor sets the layout once: the picture stands at the left, and the three
 * texts beside it are placed at the top, middle and bottom. configureForCell then replaces every
 * content, which lets a cell be reused for other goods.
 */
#include "goods/GoodsCell.h"

#include "goods/GoodsRowLook.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Money.h"

namespace lz {

GoodsCell::GoodsCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)),
      goodsImage_(GoodsRowLook::picture()),
      goodsNameLabel_(GoodsRowLook::nameLabel()),
      goodsBrandLabel_(GoodsRowLook::detailLabel()),
      goodsPriceLabel_(GoodsRowLook::priceLabel()),
      bottomLine_(GoodsRowLook::bottomLine()) {
  setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  auto content = contentView();
  GoodsRowLook::addSubviews(content, {goodsImage_, goodsNameLabel_, goodsBrandLabel_, goodsPriceLabel_, bottomLine_});
  // The picture covers 10 to 100 from the left, so the texts begin at 110.
  goodsImage_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(10);
    make.centerY().equalTo(content);
    make.width().height().equalTo(90);
  });
  goodsNameLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    // Measured from the row's top, not the picture's. The two tops meet only in a row 110 high,
    // where the centred picture also starts at 10.
    make.top().equalTo(content).offset(10);
    make.left().equalTo(goodsImage_->rightAnchor()).offset(10);
    make.right().equalTo(content).offset(-10);
  });
  goodsBrandLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsNameLabel_);
    make.centerY().equalTo(goodsImage_);
  });
  goodsPriceLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImage_->rightAnchor()).offset(10);
    make.bottom().equalTo(goodsImage_);
  });
  GoodsRowLook::placeBottomLine(bottomLine_, content);
}

void GoodsCell::configureForCell(const kit::Json& goods) {
  using kit::value::description;
  GoodsRowLook::loadPicture(goodsImage_, description(kit::field(goods, "goods_img")));
  goodsNameLabel_->setText(description(kit::field(goods, "name")));
  goodsBrandLabel_->setText("品牌：" + description(kit::field(goods, "category_name")));
  // The price goes through Money, unlike the other fields, which are shown as their plain
  // description.
  goodsPriceLabel_->setText("￥" + Money::of(kit::field(goods, "user_price")).text());
}

}  // namespace lz
