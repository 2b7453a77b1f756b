/*
 * Lays out a bar of sort buttons and passes taps on to a delegate. The constructor adds the
 * buttons and create lays them out afterwards; the bar sorts nothing itself and does not change
 * priceDown or salesUp on a tap.
 */
#include "goods/GoodsSelectedView.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"

namespace lz {

namespace {

std::shared_ptr<kit::Button> sortButton(const char* title) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
  button->setTitleColor(GoodsSelectedView::kTitleColor);
  button->setTitleColor(GoodsSelectedView::kSelectedTitleColor, kit::ControlState::Selected);
  // The negative left inset pulls the title to the left, away from the arrow that scoreButton
  // pushes to the right with sortArrowInset.
  button->setTitleEdgeInsets(kit::EdgeInsets{0, -33, 0, 0});
  return button;
}

double sortArrowInset() {
  const double height = kit::Screen::mainScreen().bounds().height();
  // Exact heights are compared: 667 and 736 give 60, while any other, such as 568 or 812, gives
  // 50.
  return height == 667 || height == 736 ? 60 : 50;
}

}  // namespace

// Layout is a separate step because shared_from_this works only once a shared pointer owns the
// bar, which is not yet so inside the constructor. The private Passkey keeps outside code from
// building a bar without this step.
std::shared_ptr<GoodsSelectedView> GoodsSelectedView::create() {
  auto bar = std::make_shared<GoodsSelectedView>(Passkey());
  bar->layoutPageSubviews();
  return bar;
}

GoodsSelectedView::GoodsSelectedView(Passkey) {
  setBackgroundColor(kit::Color::whiteColor());
  addSubview(defaultButton());
  addSubview(scoreButton());
  addSubview(salesButton());
  addSubview(lineView());
}

const std::shared_ptr<kit::Button>& GoodsSelectedView::defaultButton() {
  return lazy(defaultButton_, [this] {
    auto button = sortButton("全部品牌");
    button->addTarget(this, &GoodsSelectedView::defaultAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& GoodsSelectedView::scoreButton() {
  return lazy(scoreButton_, [this] {
    auto button = sortButton("价格");
    button->setImage(kit::Image::named("orderbydown@2x"));
    button->setImageEdgeInsets(kit::EdgeInsets{0, sortArrowInset(), 0, 0});
    button->addTarget(this, &GoodsSelectedView::priceAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& GoodsSelectedView::salesButton() {
  // No target is attached and layoutPageSubviews gives it no constraints, so showing this button
  // takes more than clearing its hidden flag.
  return lazy(salesButton_, [] {
    auto button = sortButton("库存");
    button->setImage(kit::Image::named("orderbyUp@2x"));
    button->setHidden(true);
    return button;
  });
}

const std::shared_ptr<kit::View>& GoodsSelectedView::lineView() {
  return lazy(lineView_, [] {
    auto line = std::make_shared<kit::View>();
    line->setBackgroundColor(kit::Color::rgb(224, 224, 224));
    return line;
  });
}

void GoodsSelectedView::layoutPageSubviews() {
  auto self = shared_from_this();
  // Half of the screen, not of the bar: 187.5 points each at a width of 375, which fits a bar as
  // wide as the screen.
  const double half = kit::Screen::mainScreen().bounds().width() / 2;
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(self);
    make.height().equalTo(2);
  });
  defaultButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().equalTo(self);
    make.bottom().equalTo(lineView_->topAnchor());
    make.width().equalTo(half);
  });
  scoreButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().top().equalTo(self);
    make.bottom().equalTo(lineView_->topAnchor());
    make.width().equalTo(half);
  });
}

void GoodsSelectedView::defaultAction() {
  // The delegate is held weakly, so a tap after it is gone is dropped.
  if (auto listener = delegate()) listener->defaultGoodsAction();
}

void GoodsSelectedView::priceAction() {
  if (auto listener = delegate()) listener->priceSelectedGoodsAction();
}

}  // namespace lz
