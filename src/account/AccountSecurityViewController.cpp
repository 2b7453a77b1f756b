/*
 * Builds a settings page of two tappable rows and opens the matching password screen on a tap. The
 * views come from lazy accessors, so loading, layout and gesture setup all work on the same
 * instances, whichever asks first. viewDidLoad assembles and wires the page once, while
 * viewWillAppear restores the background and the bar on each appearance. Each tap pushes a newly
 * made screen, so nothing typed in an earlier visit is carried over.
 */
#include "account/AccountSecurityViewController.h"

#include "account/UpdatePasswordViewController.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "payment/UpdatePayPasswordViewController.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

namespace {

std::shared_ptr<kit::Label> rowTitle(const char* text) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(15));
  return label;
}

}  // namespace

void AccountSecurityViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Both rows join the page before layout, because their constraints refer to the page's view and
  // to each other.
  view()->addSubview(loginPsdView());
  view()->addSubview(payPsdView());
  layoutPageSubviews();
  // Each row has its own recognizer, so the target method alone tells which row was tapped.
  auto loginTap = std::make_shared<kit::TapGestureRecognizer>();
  loginTap->addTarget(this, &AccountSecurityViewController::openLoginPassword);
  loginPsdView()->addGestureRecognizer(loginTap);
  auto payTap = std::make_shared<kit::TapGestureRecognizer>();
  payTap->addTarget(this, &AccountSecurityViewController::openPayPassword);
  payPsdView()->addGestureRecognizer(payTap);
}

void AccountSecurityViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupConfigureView();
}

void AccountSecurityViewController::setupConfigureView() { PageStyle::showBar(*this, "账户安全"); }

void AccountSecurityViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void AccountSecurityViewController::openLoginPassword() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<UpdatePasswordViewController>(), true);
  }
}

void AccountSecurityViewController::openPayPassword() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<UpdatePayPasswordViewController>(), true);
  }
}

std::shared_ptr<kit::View> AccountSecurityViewController::loginPsdView() {
  return lazy(loginPsdView_, [&] {
    auto made = PageStyle::panel();
    made->addSubview(loginTitleLabel());
    made->addSubview(loginMoreImageView());
    return made;
  });
}

std::shared_ptr<kit::Label> AccountSecurityViewController::loginTitleLabel() {
  return lazy(loginTitleLabel_, [] { return rowTitle("修改登录密码"); });
}

std::shared_ptr<kit::ImageView> AccountSecurityViewController::loginMoreImageView() {
  return lazy(loginMoreImageView_, [&] { return std::make_shared<kit::ImageView>(kit::Image::named("center_back")); });
}

std::shared_ptr<kit::View> AccountSecurityViewController::payPsdView() {
  return lazy(payPsdView_, [&] {
    auto made = PageStyle::panel();
    made->addSubview(payTitleLabel());
    made->addSubview(payMoreImageView());
    return made;
  });
}

std::shared_ptr<kit::Label> AccountSecurityViewController::payTitleLabel() {
  return lazy(payTitleLabel_, [] { return rowTitle("修改支付密码"); });
}

std::shared_ptr<kit::ImageView> AccountSecurityViewController::payMoreImageView() {
  return lazy(payMoreImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("center_back")); });
}

void AccountSecurityViewController::layoutPageSubviews() {
  auto root = view();
  // Pins one full-width row 44 points high at `gap` below `top`, its title 15 points in from the
  // left and its arrow 15 points in from the right, both centred vertically.
  auto placeRow = [&](const std::shared_ptr<kit::View>& row, const std::shared_ptr<kit::Label>& title,
                      const std::shared_ptr<kit::ImageView>& arrow, const kit::LayoutAnchor& top, double gap) {
    row->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(root);
      make.top().equalTo(top).offset(gap);
      make.height().equalTo(44);
    });
    title->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(row).offset(15);
      make.centerY().equalTo(row);
    });
    arrow->makeConstraints([&](kit::ConstraintMaker& make) {
      // The offset is negative because positive offsets run to the right, which would push the
      // arrow out of the row.
      make.right().equalTo(row).offset(-15);
      make.centerY().equalTo(row);
    });
  };
  // The first row covers 20 to 64 points from the top and the second 65 to 109. The one point
  // between them shows the page background and serves as the separator.
  placeRow(loginPsdView(), loginTitleLabel(), loginMoreImageView(), root->topAnchor(), 20);
  placeRow(payPsdView(), payTitleLabel(), payMoreImageView(), loginPsdView()->bottomAnchor(), 1);
}

}  // namespace lz
