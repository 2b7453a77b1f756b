/*
 * Builds the heading in two steps: the constructor styles and adds the title and the bottom line,
 * then create() attaches their constraints. Only create() gives a heading its layout.
 */
#include "delivery/ShippingHeadView.h"

#include "kit/ui/ConstraintMaker.h"

namespace lz {

ShippingHeadView::ShippingHeadView(kit::Rect frame)
    : kit::View(frame), titleLabel_(std::make_shared<kit::Label>()), lineView_(std::make_shared<kit::View>()) {
  setBackgroundColor(kit::Color::whiteColor());
  titleLabel_->setText("物流跟踪");
  titleLabel_->setFont(kit::Font::systemFontOfSize(14));
  lineView_->setBackgroundColor(kit::Color::rgb(236, 236, 236));
  addSubview(titleLabel_);
  addSubview(lineView_);
}

std::shared_ptr<ShippingHeadView> ShippingHeadView::create(kit::Rect frame) {
  auto head = std::make_shared<ShippingHeadView>(frame);
  // These constraints refer to the superview, so they depend on the constructor having added both
  // views already.
  head->titleLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalToSuperview().offset(20);
    make.centerY().equalToSuperview();
  });
  head->lineView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalToSuperview();
    make.height().equalTo(1);
  });
  return head;
}

}  // namespace lz
