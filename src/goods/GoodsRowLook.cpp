/*
 * Makes the shared parts of a goods row and places them. The factories return a new view at each
 * call and keep nothing, so a row must hold what it gets; it then adds the parts with addSubviews
 * and pins the line with placeBottomLine.
 */
#include "goods/GoodsRowLook.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Screen.h"
#include "screen/Palette.h"

namespace lz {

std::shared_ptr<kit::ImageView> GoodsRowLook::picture() {
  auto view = std::make_shared<kit::ImageView>(kit::Image::named("default_drugs"));
  view->setBackgroundColor(kit::Color::whiteColor());
  view->setCornerRadius(3);
  // Without clipping the image would be drawn over the rounded corners.
  view->setClipsToBounds(true);
  return view;
}

void GoodsRowLook::loadPicture(const std::shared_ptr<kit::ImageView>& picture, const std::string& url) {
  kit::ImageLoader::shared().setImageWithURL(picture, url, kit::Image::named("default_drugs"));
}

std::shared_ptr<kit::Label> GoodsRowLook::nameLabel() {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(14));
  label->setTextColor(kit::Color::rgb(51, 51, 51));
  label->setNumberOfLines(2);
  label->setLineBreakMode(kit::LineBreakMode::WordWrap);
  return label;
}

std::shared_ptr<kit::Label> GoodsRowLook::detailLabel() {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(12));
  label->setTextColor(palette::kDarkGrey);
  return label;
}

std::shared_ptr<kit::Label> GoodsRowLook::priceLabel() {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(17));
  label->setTextColor(kit::Color::redColor());
  return label;
}

std::shared_ptr<kit::View> GoodsRowLook::bottomLine() {
  auto line = std::make_shared<kit::View>();
  line->setBackgroundColor(kit::Color::rgb(230, 230, 230));
  return line;
}

void GoodsRowLook::placeBottomLine(const std::shared_ptr<kit::View>& line, const std::shared_ptr<kit::View>& row) {
  // The line needs to be inside the row before it is pinned to the row's edges.
  line->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(row);
    // Points divided by the screen's scale: 0.5 at scale 2, a third at scale 3.
    make.height().equalTo(1 / kit::Screen::mainScreen().scale());
  });
}

void GoodsRowLook::addSubviews(const std::shared_ptr<kit::View>& row,
                               std::initializer_list<std::shared_ptr<kit::View>> parts) {
  // The order of the list is the stacking order, with later parts over earlier ones.
  for (const auto& part : parts) row->addSubview(part);
}

}  // namespace lz
