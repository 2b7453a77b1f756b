/*
 * Builds two tappable rows and stacks them from the top of the page; a tap on either pushes a
 * newly made page onto the navigation stack. Both rows come from one builder, which is handed the
 * member function that a tap should call. viewDidLoad adds and places them once, while the title
 * bar and the background are set again at every appearance.
 */
#include "orders/OrderListViewController.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "orders/MyChildOrderViewController.h"
#include "orders/MyOrderViewController.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

namespace {

constexpr double kHubInset = 20;
constexpr double kHubGap = 10;
constexpr double kHubTitleSize = 16;

}  // namespace

// Both rows share this layout and differ only in icon, title and action. The icon stands 20 in
// from the left, the title 20 after the icon's right edge, and the arrow 20 in from the right. The
// row gets no size or place of its own here, so the caller must constrain it.
std::shared_ptr<kit::View> OrderListViewController::makeEntryRow(const char* iconName, const char* title,
                                                           void (OrderListViewController::*action)()) {
  auto row = std::make_shared<kit::View>();
  row->setBackgroundColor(kit::Color::whiteColor());
  auto icon = std::make_shared<kit::ImageView>(kit::Image::named(iconName));
  auto label = std::make_shared<kit::Label>();
  label->setText(title);
  label->setFont(kit::Font::systemFontOfSize(kHubTitleSize));
  auto arrow = std::make_shared<kit::ImageView>(kit::Image::named("more"));
  row->addSubview(icon);
  row->addSubview(label);
  row->addSubview(arrow);
  icon->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(row).offset(kHubInset);
    make.centerY().equalTo(row);
  });
  label->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(icon->rightAnchor()).offset(kHubInset);
    make.centerY().equalTo(row);
  });
  arrow->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(row).offset(-kHubInset);
    make.centerY().equalTo(row);
  });
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(this, action);
  row->addGestureRecognizer(tap);
  return row;
}

// Repeated calls have to answer the same view: viewDidLoad uses this to add the row, to constrain
// it and to hang the second row from it.
const std::shared_ptr<kit::View>& OrderListViewController::myOrderView() {
  return lazy(myOrderView_,
              [this] { return makeEntryRow("order_myOrder", "我的订单", &OrderListViewController::myOrderAction); });
}

const std::shared_ptr<kit::View>& OrderListViewController::myChildOrderView() {
  return lazy(myChildOrderView_, [this] {
    return makeEntryRow("order_myChild", "我的下级订单", &OrderListViewController::myChildOrderAction);
  });
}

void OrderListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(myOrderView());
  root->addSubview(myChildOrderView());
  myOrderView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(root).offset(kHubGap);
    make.height().equalTo(kRowHeight);
  });
  // With gaps of 10 and rows 50 high, the first row covers 10 to 60 and this one 70 to 120.
  myChildOrderView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(myOrderView()->bottomAnchor()).offset(kHubGap);
    make.height().equalTo(kRowHeight);
  });
}

void OrderListViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "订单管理", true);
}

void OrderListViewController::myOrderAction() {
  // Without a navigation controller the tap does nothing, and no list page is made.
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<MyOrderViewController>(), true);
  }
}

void OrderListViewController::myChildOrderAction() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<MyChildOrderViewController>(), true);
  }
}

}  // namespace lz
