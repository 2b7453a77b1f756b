/*
 * Builds a goods row with a picture, a name and a quantity between two buttons, and fills it from
 * a SaleGoodsModel. The constructor creates the views through their getters, adds them to the
 * content view and then constrains them; configureForCell later changes only the picture and the
 * two texts. The buttons get no action here, so whoever uses the cell attaches one through
 * addButton() and minButton().
 */
#include "team/SaleGoodsTableViewCell.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "screen/Lazy.h"

namespace lz {

namespace {

constexpr kit::Color kSaleQuantityColor = kit::Color::rgb(237, 237, 237);

}  // namespace

SaleGoodsTableViewCell::SaleGoodsTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(kit::Color::whiteColor());
  auto content = contentView();
  content->addSubview(goodsImageView());
  content->addSubview(goodsLabel());
  content->addSubview(addButton());
  content->addSubview(quantityLabel());
  content->addSubview(minButton());
  // Comes last because the constraints relate the views to the content view and to one another.
  layoutPageSubviews();
}

// Sets the picture, name and quantity on each call, so a reused cell does not keep those of its
// earlier goods. A num of 3 is shown as "3".
void SaleGoodsTableViewCell::configureForCell(const SaleGoodsModel& model) {
  kit::ImageLoader::shared().setImageWithURL(goodsImageView(), model.image);
  goodsLabel()->setText(model.goodsName);
  quantityLabel()->setText(kit::format("%ld", static_cast<long>(model.num)));
}

void SaleGoodsTableViewCell::layoutPageSubviews() {
  auto content = contentView();
  goodsImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.size().equalTo(kit::Size{40, 40});
    make.left().equalTo(content).offset(20);
    make.centerY().equalTo(content);
  });
  // The right side is chained inwards from this button, and the name takes what is left. In a
  // content view 320 wide, the + spans 287 to 310, the quantity 242 to 282, the − 214 to 237 and
  // the name 70 to 204. A wider button or quantity therefore narrows the name.
  addButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.size().equalTo(kit::Size{23, 23});
    make.right().equalTo(content).offset(-10);
    make.centerY().equalTo(goodsImageView());
  });
  quantityLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.size().equalTo(kit::Size{40, 24});
    make.top().equalTo(addButton());
    make.right().equalTo(addButton()->leftAnchor()).offset(-5);
  });
  minButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.size().equalTo(kit::Size{23, 23});
    make.top().equalTo(addButton());
    make.right().equalTo(quantityLabel()->leftAnchor()).offset(-5);
  });
  goodsLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView()->rightAnchor()).offset(10);
    make.centerY().equalTo(goodsImageView());
    make.right().equalTo(minButton()->leftAnchor()).offset(-10);
  });
}

const std::shared_ptr<kit::ImageView>& SaleGoodsTableViewCell::goodsImageView() {
  return lazy(goodsImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("矩形-4")); });
}

const std::shared_ptr<kit::Label>& SaleGoodsTableViewCell::goodsLabel() {
  return lazy(goodsLabel_, [] {
    auto made = std::make_shared<kit::Label>();
    made->setFont(kit::Font::systemFontOfSize(14));
    made->setTextColor(kit::Color::blackColor());
    made->setTextAlignment(kit::TextAlignment::Left);
    made->setNumberOfLines(2);
    made->setLineBreakMode(kit::LineBreakMode::CharWrap);
    // Placeholder text, replaced by configureForCell; the quantity's "1" is one as well.
    made->setText("商品名称");
    return made;
  });
}

const std::shared_ptr<kit::Button>& SaleGoodsTableViewCell::addButton() {
  return lazy(addButton_, [] {
    auto made = std::make_shared<kit::Button>();
    made->setImage(kit::Image::named("shopCart_add"));
    return made;
  });
}

const std::shared_ptr<kit::Label>& SaleGoodsTableViewCell::quantityLabel() {
  return lazy(quantityLabel_, [] {
    auto made = std::make_shared<kit::Label>();
    made->setFont(kit::Font::systemFontOfSize(12));
    made->setTextAlignment(kit::TextAlignment::Center);
    made->setBackgroundColor(kSaleQuantityColor);
    made->setBorderWidth(1);
    // Same colour as the background, so the border does not stand out as a line.
    made->setBorderColor(kSaleQuantityColor);
    made->setText("1");
    return made;
  });
}

const std::shared_ptr<kit::Button>& SaleGoodsTableViewCell::minButton() {
  return lazy(minButton_, [] {
    auto made = std::make_shared<kit::Button>();
    made->setImage(kit::Image::named("shopCart_min"));
    return made;
  });
}

}  // namespace lz
