/*
 * Lays out a cart line once in the constructor and refills it from a ShopCartModel in configure().
 * The constraints form a chain from the select mark through the picture to the texts, with the
 * quantity controls chained back from the right edge. The cell holds no line data of its own and
 * handles no taps; it only displays what it was last given.
 */
#include "goods/ShopCartCollectionViewCell.h"

#include "goods/GoodsRowLook.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Money.h"
#include "screen/Palette.h"

namespace lz {

namespace {

std::shared_ptr<kit::Button> cartImageButton(const char* image) {
  auto button = std::make_shared<kit::Button>();
  button->setImage(kit::Image::named(image));
  return button;
}

std::shared_ptr<kit::Label> cartLabel(double fontSize, kit::Color color) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(fontSize));
  label->setTextColor(color);
  return label;
}

}  // namespace

ShopCartCollectionViewCell::ShopCartCollectionViewCell()
    : selectButton_(cartImageButton("shopCart_selectNormal")),
      goodsImageView_(std::make_shared<kit::ImageView>()),
      goodsLabel_(cartLabel(16, kit::Color::blackColor())),
      goodsSizeLabel_(cartLabel(14, palette::kDarkGrey)),
      goodsPriceLabel_(cartLabel(14, kit::Color::rgb(232, 59, 52))),
      minButton_(cartImageButton("shopCart_min")),
      quantityLabel_(cartLabel(12, kit::Color::blackColor())),
      addButton_(cartImageButton("shopCart_add")) {
  setBackgroundColor(kit::Color::whiteColor());
  // With a picture for each state, setSelected() alone switches the mark, and nobody has to swap
  // images.
  selectButton_->setImage(kit::Image::named("shopCart_select"), kit::ControlState::Selected);
  goodsLabel_->setNumberOfLines(2);
  // Lets a long name break between any two characters, which suits names written without spaces;
  // the rest of two full lines is cut.
  goodsLabel_->setLineBreakMode(kit::LineBreakMode::CharWrap);
  goodsPriceLabel_->setTextAlignment(kit::TextAlignment::Right);
  quantityLabel_->setTextAlignment(kit::TextAlignment::Center);
  quantityLabel_->setBorderWidth(1);
  quantityLabel_->setBorderColor(kit::Color::rgb(237, 237, 237));
  quantityLabel_->setBackgroundColor(kit::Color::rgb(237, 237, 237));
  auto content = contentView();
  GoodsRowLook::addSubviews(content, {selectButton_, goodsImageView_, goodsLabel_, goodsSizeLabel_, goodsPriceLabel_,
                                      addButton_, quantityLabel_, minButton_});
  // Measured from the left edge, the mark takes 15 to 38, the picture 48 to 148, and the texts
  // start at 158. Resizing the mark or the picture shifts everything to its right.
  selectButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(15);
    make.centerY().equalTo(content);
    make.width().height().equalTo(23);
  });
  goodsImageView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(selectButton_->rightAnchor()).offset(10);
    make.centerY().equalTo(selectButton_);
    make.width().height().equalTo(100);
  });
  goodsLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView_->rightAnchor()).offset(10);
    make.top().equalTo(goodsImageView_);
    make.right().equalTo(content).offset(-10);
  });
  goodsSizeLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView_->rightAnchor()).offset(10);
    make.top().equalTo(goodsLabel_->bottomAnchor()).offset(20);
  });
  goodsPriceLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView_->rightAnchor()).offset(10);
    // The price sits level with the picture's bottom, independent of how many lines the name
    // takes. The plus button is centred on it, so the quantity controls follow the price.
    make.bottom().equalTo(goodsImageView_);
  });
  addButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(content).offset(-10);
    make.centerY().equalTo(goodsPriceLabel_);
  });
  quantityLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    // Placed from the right: plus, then the number 5 before it, then minus 5 before that. The
    // fixed width of 40 keeps minus in place when the number gains a digit.
    make.right().equalTo(addButton_->leftAnchor()).offset(-5);
    make.top().equalTo(addButton_);
    make.width().equalTo(40);
    make.height().equalTo(24);
  });
  minButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(quantityLabel_->leftAnchor()).offset(-5);
    make.top().equalTo(addButton_);
  });
}

// Writes every field that varies between lines, because a reused cell still shows its previous
// line.
void ShopCartCollectionViewCell::configure(const ShopCartModel& line) {
  using kit::value::description;
  const kit::Json& goods = line.goodsModel;
  kit::ImageLoader::shared().setImageWithURL(goodsImageView_, description(kit::field(goods, "goods_img")));
  goodsLabel_->setText(description(kit::field(goods, "name")));
  // The size label carries the weight: a weight of 500 reads "500g".
  goodsSizeLabel_->setText(description(kit::field(goods, "weight")) + "g");
  goodsPriceLabel_->setText(Money::of(kit::field(goods, "user_price")).text());
  quantityLabel_->setText(kit::format("%lld", line.num));
  // Set for unselected lines too; otherwise a reused cell would keep the mark of the line it
  // showed before.
  selectButton_->setSelected(line.isSelect);
}

}  // namespace lz
