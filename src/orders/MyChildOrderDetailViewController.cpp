/*
 * Builds the two-button bar at the foot of the page and gives the base page its contact title and
 * action. The bar and its buttons are made on first use and then kept in their members, so asking
 * for the bar creates the buttons too, and later calls return the same views.
 */
#include "orders/MyChildOrderDetailViewController.h"

#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"

namespace lz {

namespace {

std::shared_ptr<kit::Button> childDetailBarButton(const char* title, kit::Color color) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(kit::Color::whiteColor());
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
  button->setBackgroundColor(color);
  return button;
}

}  // namespace

MyChildOrderDetailViewController::MyChildOrderDetailViewController() : OrderDetailPage("联系下单人") {}

void MyChildOrderDetailViewController::contactAction() { offerCall(detailText("consignee_mobile")); }

const std::shared_ptr<kit::View>& MyChildOrderDetailViewController::bottomView() {
  return lazy(bottomView_, [this] {
    auto bar = std::make_shared<kit::View>();
    bar->makeConstraints([](kit::ConstraintMaker& make) { make.height().equalTo(kBottomBarHeight); });
    bar->addSubview(upButton());
    bar->addSubview(auditButton());
    // Both buttons are already in the bar when they are tied to it. The left one takes half the
    // width and the right one fills the rest from its edge: on a bar 375 points wide each gets
    // 187.5, without a gap.
    upButton()->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().top().bottom().equalTo(bar);
      make.width().equalTo(bar).multipliedBy(0.5);
    });
    auditButton()->makeConstraints([&](kit::ConstraintMaker& make) {
      make.right().top().bottom().equalTo(bar);
      make.left().equalTo(upButton()->rightAnchor());
    });
    return bar;
  });
}

const std::shared_ptr<kit::Button>& MyChildOrderDetailViewController::upButton() {
  return lazy(upButton_, [] { return childDetailBarButton("申请代发", kApplyColor); });
}

const std::shared_ptr<kit::Button>& MyChildOrderDetailViewController::auditButton() {
  return lazy(auditButton_, [] { return childDetailBarButton("审核通过", kAuditColor); });
}

}  // namespace lz
