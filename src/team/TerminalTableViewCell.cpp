/*
 * Builds a goods row once and refills it from a goods dictionary. The constructor adds the six
 * parts to the content view and then lays them out, since the rules tie the parts to one another
 * and to that view. Positions hang in a chain: the picture fixes the name's left edge, the name
 * fixes the brand's left and the price's top, and the price fixes the quantity. configureForCell()
 * then writes only the texts and the picture, and sets no rules of its own.
 */
#include "team/TerminalTableViewCell.h"
#include "screen/Palette.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"
#include "team/TeamStyle.h"

#include <initializer_list>

namespace lz {

namespace {

constexpr kit::Color kTerminalGreyText = palette::kDarkGrey;

std::shared_ptr<kit::Label> terminalLabel(const char* text, double size, kit::Color color) {
  auto made = TeamStyle::label(text, size);
  made->setTextColor(color);
  return made;
}

// The format must hold exactly one %s, which takes the value's text: "x%s" with a goodsNum of 3
// gives "x3". The temporary string behind c_str() lives until the call returns.
std::string terminalText(const char* format, const kit::Json& goods, const char* key) {
  return kit::format(format, kit::value::description(kit::field(goods, key)).c_str());
}

}  // namespace

TerminalTableViewCell::TerminalTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
           goodsImage(), goodsNameLabel(), goodsBrandLabel(), goodsReserveLabel(), goodsPriceLabel(),
           goodsNumLabel()}) {
    contentView()->addSubview(part);
  }
  // The rules refer to the content view and the parts, not to the cell itself, so they can be made
  // inside the constructor, without a separate create() step.
  layoutPageSubviews();
}

// A reused row still holds its former goods, so each of the five visible parts is written on every
// call.
void TerminalTableViewCell::configureForCell(const kit::Json& goods) {
  kit::ImageLoader::shared().setImageWithURL(goodsImage(), kit::value::description(kit::field(goods, "imgurl")));
  goodsNameLabel()->setText(kit::value::description(kit::field(goods, "name")));
  goodsBrandLabel()->setText(terminalText("品牌：%s", goods, "brandname"));
  goodsPriceLabel()->setText(terminalText("￥%s", goods, "price"));
  goodsNumLabel()->setText(terminalText("x%s", goods, "goodsNum"));
}

void TerminalTableViewCell::layoutPageSubviews() {
  auto content = contentView();
  goodsImage()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.size().equalTo(kit::Size{90, 90});
    make.left().equalTo(content).offset(10);
    make.centerY().equalTo(content);
  });
  goodsNameLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(content).offset(10);
    make.left().equalTo(goodsImage()->rightAnchor()).offset(10);
    // Both sides are fixed so that the two-line wrap has a width: in a content view 375 wide the
    // name runs from 110 to 315.
    make.right().equalTo(content).offset(-60);
  });
  goodsBrandLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsNameLabel());
    make.centerY().equalTo(goodsImage());
  });
  goodsReserveLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsBrandLabel()->rightAnchor()).offset(15);
    make.centerY().equalTo(goodsImage());
  });
  goodsPriceLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(content).offset(-20);
    make.top().equalTo(goodsNameLabel());
  });
  goodsNumLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(goodsPriceLabel());
    make.top().equalTo(goodsPriceLabel()->bottomAnchor()).offset(10);
  });
  // The separator is kept in no field, and each run of this method adds another one, so the method
  // belongs to construction only.
  auto separator = TeamStyle::line(kit::Color::rgb(230, 230, 230));
  content->addSubview(separator);
  separator->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(content);
    // One physical pixel: 0.5 points at scale 2.
    make.height().equalTo(1 / kit::Screen::mainScreen().scale());
  });
}

const std::shared_ptr<kit::ImageView>& TerminalTableViewCell::goodsImage() {
  return lazy(goodsImage_, [] {
    auto made = std::make_shared<kit::ImageView>(kit::Image::named("default_drugs"));
    made->setBackgroundColor(kit::Color::whiteColor());
    made->setCornerRadius(3);
    // Without clipping, the picture's own corners would show past the rounded ones.
    made->setClipsToBounds(true);
    return made;
  });
}

const std::shared_ptr<kit::Label>& TerminalTableViewCell::goodsNameLabel() {
  return lazy(goodsNameLabel_, [] {
    auto made = terminalLabel("", 14, kit::Color::rgb(51, 51, 51));
    made->setLineBreakMode(kit::LineBreakMode::WordWrap);
    made->setNumberOfLines(2);
    return made;
  });
}

const std::shared_ptr<kit::Label>& TerminalTableViewCell::goodsBrandLabel() {
  return lazy(goodsBrandLabel_, [] { return terminalLabel("品牌：芸汐", 12, kTerminalGreyText); });
}

const std::shared_ptr<kit::Label>& TerminalTableViewCell::goodsReserveLabel() {
  return lazy(goodsReserveLabel_, [] {
    auto made = terminalLabel("库存：2000", 12, kTerminalGreyText);
    // configureForCell() never writes the stock text, so hiding the label keeps this sample figure
    // off the row.
    made->setHidden(true);
    return made;
  });
}

const std::shared_ptr<kit::Label>& TerminalTableViewCell::goodsPriceLabel() {
  return lazy(goodsPriceLabel_, [] {
    auto made = terminalLabel("", 17, kit::Color::redColor());
    made->setTextAlignment(kit::TextAlignment::Right);
    return made;
  });
}

const std::shared_ptr<kit::Label>& TerminalTableViewCell::goodsNumLabel() {
  return lazy(goodsNumLabel_, [] {
    auto made = terminalLabel("x1", 12, kTerminalGreyText);
    made->setTextAlignment(kit::TextAlignment::Right);
    return made;
  });
}

}  // namespace lz
