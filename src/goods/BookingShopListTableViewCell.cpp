/*
 * Draws a booked cart line as a cell with its own "预订单" heading above the goods. The constructor
 * builds the fixed parts and a chain of constraints: heading, line, then the picture, which the
 * button, quantity and price align to. configureForCell writes the values of one BookingOrderModel
 * and can be called again when the cell is reused.
 */
#include "goods/BookingShopListTableViewCell.h"

#include "goods/GoodsRowLook.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Palette.h"

namespace lz {

BookingShopListTableViewCell::BookingShopListTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)),
      headView_(std::make_shared<kit::View>()),
      titleLabel_(std::make_shared<kit::Label>()),
      lineView_(std::make_shared<kit::View>()),
      selectButton_(std::make_shared<kit::Button>()),
      goodsImage_(GoodsRowLook::picture()),
      goodsNameLabel_(GoodsRowLook::nameLabel()),
      goodsReserveLabel_(GoodsRowLook::detailLabel()),
      goodsPriceLabel_(GoodsRowLook::priceLabel()),
      bottomLine_(GoodsRowLook::bottomLine()) {
  setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  headView_->setBackgroundColor(kit::Color::whiteColor());
  titleLabel_->setText("预订单");
  titleLabel_->setFont(kit::Font::systemFontOfSize(14));
  lineView_->setBackgroundColor(palette::kPage);
  selectButton_->setImage(kit::Image::named("shopCart_selectNormal"));
  // The button holds both pictures, so configureForCell only has to switch its selected state.
  selectButton_->setImage(kit::Image::named("shopCart_select"), kit::ControlState::Selected);
  auto content = contentView();
  // The views join the content view before any constraint is made, because the constraints relate
  // them to it and to each other.
  GoodsRowLook::addSubviews(content, {headView_, lineView_, selectButton_, goodsImage_, goodsNameLabel_,
                                      goodsReserveLabel_, goodsPriceLabel_, bottomLine_});
  headView_->addSubview(titleLabel_);
  headView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(content);
    make.height().equalTo(44);
  });
  titleLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(headView_).offset(10);
    make.centerY().equalTo(headView_);
  });
  lineView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content);
    make.top().equalTo(headView_->bottomAnchor());
    make.height().equalTo(1);
  });
  selectButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(10);
    // Centred on the picture, not on the cell, since the heading takes the top 45 points and would
    // put the cell's centre too high for the goods.
    make.centerY().equalTo(goodsImage_);
    make.width().height().equalTo(23);
  });
  // The picture's height follows the cell's: it starts at 44 + 1 + 10 = 55 and ends 10 above the
  // bottom. A cell of 135 points thus gives 135 - 65 = 70, a square with the fixed width of 70.
  goodsImage_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(selectButton_->rightAnchor()).offset(10);
    make.top().equalTo(lineView_->bottomAnchor()).offset(10);
    make.bottom().equalTo(content).offset(-10);
    make.width().equalTo(70);
  });
  goodsNameLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    // The text column starts at 10 + 23 + 10 + 70 + 10 = 123 points from the left.
    make.left().equalTo(goodsImage_->rightAnchor()).offset(10);
    make.top().equalTo(lineView_->bottomAnchor()).offset(10);
    make.right().equalTo(content).offset(-10);
  });
  goodsReserveLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsNameLabel_);
    // Name, quantity and price line up with the picture's top, middle and bottom, so they spread
    // out as the cell grows.
    make.centerY().equalTo(goodsImage_);
  });
  goodsPriceLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImage_->rightAnchor()).offset(10);
    make.bottom().equalTo(goodsImage_);
  });
  GoodsRowLook::placeBottomLine(bottomLine_, content);
}

void BookingShopListTableViewCell::configureForCell(const BookingOrderModel& line) {
  GoodsRowLook::loadPicture(goodsImage_, line.pic);
  goodsNameLabel_->setText(line.name);
  goodsReserveLabel_->setText("数量：" + kit::value::description(line.number));
  goodsPriceLabel_->setText("￥" + line.price);
  // Set from the line on each call, whether true or false, so a reused cell does not keep the tick
  // of its former line.
  selectButton_->setSelected(line.isSelected);
}

}  // namespace lz
