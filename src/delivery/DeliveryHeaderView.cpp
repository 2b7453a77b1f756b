/*
 * Builds a coloured band from two white 14-point labels and a thin line. The constructor only
 * creates and adds the three views; create() then pins them, so a band that is to have a layout
 * must come from create(). Texts are left to the caller, who may also replace the colours.
 */
#include "delivery/DeliveryHeaderView.h"

#include "kit/ui/ConstraintMaker.h"

namespace lz {

namespace {

std::shared_ptr<kit::Label> deliveryBandLabel() {
  auto label = std::make_shared<kit::Label>();
  label->setTextColor(kit::Color::whiteColor());
  label->setFont(kit::Font::systemFontOfSize(14));
  return label;
}

}  // namespace

DeliveryHeaderView::DeliveryHeaderView(kit::Rect frame)
    : kit::View(frame),
      orderNoLabel_(deliveryBandLabel()),
      goodsCountLabel_(deliveryBandLabel()),
      lineView_(std::make_shared<kit::View>()) {
  setBackgroundColor(kBandColor);
  lineView_->setBackgroundColor(kit::Color::rgb(236, 236, 236));
  addSubview(orderNoLabel_);
  addSubview(goodsCountLabel_);
  addSubview(lineView_);
}

// The constraints refer to the superview, so they can only be made once the constructor has added
// the views.
std::shared_ptr<DeliveryHeaderView> DeliveryHeaderView::create(kit::Rect frame) {
  auto band = std::make_shared<DeliveryHeaderView>(frame);
  band->orderNoLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalToSuperview().offset(15);
    make.centerY().equalToSuperview();
  });
  band->goodsCountLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalToSuperview().offset(-15);
    make.centerY().equalToSuperview();
  });
  band->lineView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalToSuperview();
    make.height().equalTo(1);
    // In a 44-point band the line covers 42 to 43.
    make.bottom().equalToSuperview().offset(-1);
  });
  return band;
}

}  // namespace lz
