/*
 * Lays out one goods row and fills it from a FirstGoodsModel. The constructor creates the views
 * and ties them together once; configureForCell changes only their contents, so it can run again
 * whenever the cell is reused. The layout hangs on a chain from the right edge: plus, quantity
 * field, minus, and then the two texts, which take the width left over up to the picture.
 */
#include "goods/FirstGoodsTableViewCell.h"

#include "goods/GoodsRowLook.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"

namespace lz {

namespace {

// Sets only the image. The size comes from the constraints in the constructor.
std::shared_ptr<kit::Button> firstGoodsStepButton(const char* image) {
  auto button = std::make_shared<kit::Button>();
  button->setImage(kit::Image::named(image));
  return button;
}

std::shared_ptr<kit::Label> firstGoodsLabel(kit::Color color) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(12));
  label->setTextColor(color);
  return label;
}

}  // namespace

FirstGoodsTableViewCell::FirstGoodsTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)),
      goodsImageView_(std::make_shared<kit::ImageView>()),
      goodsLabel_(firstGoodsLabel(kit::Color::blackColor())),
      priceLabel_(firstGoodsLabel(kit::Color::redColor())),
      minButton_(firstGoodsStepButton("shopCart_min")),
      quantityTextField_(std::make_shared<kit::TextField>()),
      addButton_(firstGoodsStepButton("shopCart_add")) {
  setBackgroundColor(kit::Color::whiteColor());
  setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  goodsLabel_->setNumberOfLines(2);
  // Breaks between characters, so a long name without spaces still fills both lines.
  goodsLabel_->setLineBreakMode(kit::LineBreakMode::CharWrap);
  quantityTextField_->setFont(kit::Font::systemFontOfSize(12));
  quantityTextField_->setTextAlignment(kit::TextAlignment::Center);
  quantityTextField_->setBorderWidth(1);
  quantityTextField_->setBorderColor(kit::Color::rgb(237, 237, 237));
  quantityTextField_->setBackgroundColor(kit::Color::rgb(237, 237, 237));
  auto content = contentView();
  // All six views join the content view before any constraint ties them to it or to one another.
  GoodsRowLook::addSubviews(content,
                            {goodsImageView_, goodsLabel_, priceLabel_, addButton_, quantityTextField_, minButton_});
  goodsImageView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(20);
    make.centerY().equalTo(content);
    make.width().height().equalTo(40);
  });
  // Start of the chain. Measured from the right edge, plus covers 10 to 33, the field 38 to 78 and
  // minus 83 to 106, so the texts end at 116. They begin 70 from the left, which leaves them 134
  // in a content view 320 wide. A wider button or field narrows the texts.
  addButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(content).offset(-10);
    make.centerY().equalTo(goodsImageView_);
    make.width().height().equalTo(23);
  });
  quantityTextField_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(addButton_->leftAnchor()).offset(-5);
    make.top().equalTo(addButton_);
    make.width().equalTo(40);
    make.height().equalTo(24);
  });
  minButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(quantityTextField_->leftAnchor()).offset(-5);
    make.top().equalTo(addButton_);
    make.width().height().equalTo(23);
  });
  goodsLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView_->rightAnchor()).offset(10);
    make.top().equalTo(goodsImageView_);
    make.right().equalTo(minButton_->leftAnchor()).offset(-10);
    // The name takes 30 of the picture's 40 in height. The price starts right below it and has no
    // height of its own set, so its text decides that.
    make.height().equalTo(30);
  });
  priceLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView_->rightAnchor()).offset(10);
    make.top().equalTo(goodsLabel_->bottomAnchor());
    make.right().equalTo(minButton_->leftAnchor()).offset(-10);
  });
}

// Sets every content each time, because a reused cell still shows its earlier goods.
void FirstGoodsTableViewCell::configureForCell(const FirstGoodsModel& goods) {
  kit::ImageLoader::shared().setImageWithURL(goodsImageView_, goods.image);
  goodsLabel_->setText(goods.goodsName);
  // The price is joined on as text, without rounding: "12.50" shows as "￥12.50".
  priceLabel_->setText("￥" + goods.price);
  quantityTextField_->setText(kit::format("%lld", goods.num));
}

}  // namespace lz
