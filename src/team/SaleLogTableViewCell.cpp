/*
 * Shows one sale record as a row: the goods picture, the name above the count, and the time at the
 * right. The constructor adds the views and then constrains them, and configureForCell fills them
 * from the record's JSON. The three labels share one style through saleLogLabel and differ in
 * alignment and line breaking.
 */
#include "team/SaleLogTableViewCell.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "screen/Lazy.h"

namespace lz {

namespace {

// Returns a new label on each call, so a getter can go on to adjust its own, as goodsCountLabel()
// does with the line break mode.
std::shared_ptr<kit::Label> saleLogLabel(kit::TextAlignment alignment) {
  auto made = std::make_shared<kit::Label>();
  made->setFont(kit::Font::systemFontOfSize(12));
  made->setTextColor(kit::Color::blackColor());
  made->setTextAlignment(alignment);
  return made;
}

}  // namespace

SaleLogTableViewCell::SaleLogTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(kit::Color::whiteColor());
  auto content = contentView();
  content->addSubview(goodsImageView());
  content->addSubview(goodsLabel());
  content->addSubview(goodsCountLabel());
  content->addSubview(dateLabel());
  layoutPageSubviews();
}

void SaleLogTableViewCell::configureForCell(const kit::Json& record) {
  // The picture and the name come from the nested goods object, while number and created_at are
  // read from the record itself.
  const kit::Json& goods = kit::field(record, "goods");
  kit::ImageLoader::shared().setImageWithURL(goodsImageView(),
                                             kit::value::description(kit::field(goods, "goods_images")));
  goodsLabel()->setText(kit::value::description(kit::field(goods, "name")));
  // The number is read as an integer and put behind its caption, so 3 is shown as "数量：3". The time
  // below is shown as the record gives it, with no date formatting.
  goodsCountLabel()->setText(
      kit::format("数量：%ld", static_cast<long>(kit::value::integerValue(kit::field(record, "number")))));
  dateLabel()->setText(kit::value::description(kit::field(record, "created_at")));
}

void SaleLogTableViewCell::layoutPageSubviews() {
  auto content = contentView();
  goodsImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.size().equalTo(kit::Size{40, 40});
    make.left().equalTo(content).offset(20);
    make.centerY().equalTo(content);
  });
  // The name hangs 10 below the top and the count stands 10 above the bottom, so the space between
  // them grows with the row height. The count takes its left edge from the name, which starts at
  // 20 + 40 + 10 = 70.
  goodsLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView()->rightAnchor()).offset(10);
    make.top().equalTo(content).offset(10);
  });
  goodsCountLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsLabel());
    make.bottom().equalTo(content).offset(-10);
  });
  dateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(content).offset(-10);
    make.centerY().equalTo(content);
  });
}

const std::shared_ptr<kit::ImageView>& SaleLogTableViewCell::goodsImageView() {
  // This named picture is what the view holds until configureForCell asks the image loader for the
  // goods' own.
  return lazy(goodsImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("矩形-4")); });
}

const std::shared_ptr<kit::Label>& SaleLogTableViewCell::goodsLabel() {
  return lazy(goodsLabel_, [] { return saleLogLabel(kit::TextAlignment::Left); });
}

const std::shared_ptr<kit::Label>& SaleLogTableViewCell::goodsCountLabel() {
  return lazy(goodsCountLabel_, [] {
    auto made = saleLogLabel(kit::TextAlignment::Left);
    made->setLineBreakMode(kit::LineBreakMode::CharWrap);
    return made;
  });
}

const std::shared_ptr<kit::Label>& SaleLogTableViewCell::dateLabel() {
  return lazy(dateLabel_, [] { return saleLogLabel(kit::TextAlignment::Right); });
}

}  // namespace lz
