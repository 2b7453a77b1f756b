/*
 * Collects feedback text and sends it from either of two controls, the bar item or the button
 * below the text, which share btnClick as their single path. The views are built on first use in
 * viewDidLoad, while the title, bar and bar item are set up again at each appearance. A successful
 * send shows a message and returns to the root of the navigation stack.
 */
#include "content/QestionBackViewController.h"

#include "api/ContentRequests.h"
#include "content/ContentStyle.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

void QestionBackViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(textView());
  view()->addSubview(nextButton());
  setupConstrains();
}

void QestionBackViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupConfigureView();
}

// Runs at every appearance, not just once, so the navigation bar is shown again even if another
// screen had hidden it, and the bar item is replaced by a fresh one each time.
void QestionBackViewController::setupConfigureView() {
  setTitle("问题反馈");
  view()->setBackgroundColor(palette::kPage);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  setupBackButton();
  navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(
      "提交", kit::BarButtonItemStyle::Plain, this, &QestionBackViewController::btnClick));
}

// The button hangs from the bottom of the text view, so changing the text height moves it along.
// The text view spans 20 to 270 from the top of the root, and the button therefore spans 290 to
// 334. On a root 320 wide the button is 280 wide, with 20 left free on each side.
void QestionBackViewController::setupConstrains() {
  auto root = view();
  textView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(root).offset(20);
    make.height().equalTo(250);
  });
  nextButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(20);
    make.top().equalTo(textView()->bottomAnchor()).offset(20);
    make.height().equalTo(44);
  });
}

// The bar item stays tappable above the progress overlay: the guard keeps a second tap from
// sending the text again.
void QestionBackViewController::btnClick() {
  // The text is copied once at the tap, and that same copy is both checked and sent. Empty text
  // ends here with a prompt, before the guard is involved or a request is made.
  const std::string content = textView()->text();
  if (content.empty()) {
    MessageShowView::showMessage("请输入反馈内容");
    return;
  }
  road(*this, std::make_shared<FeekBackApi>(content))
      .progress("提交中...")
      .guardedBy(sendGuard_)
      .onDone([](QestionBackViewController& self, FeekBackApi&) {
        MessageShowView::showMessage("提交成功");
        if (auto navigation = self.navigationController()) navigation->popToRootViewControllerAnimated(true);
      })
      .start();
}

const std::shared_ptr<PlaceholderTextView>& QestionBackViewController::textView() {
  return lazy(textView_, [] {
    auto made = std::make_shared<PlaceholderTextView>();
    made->setBackgroundColor(kit::Color::whiteColor());
    made->setFont(kit::Font::systemFontOfSize(16));
    made->setPlaceholder("请输入产品意见，我们将不断优化体验");
    return made;
  });
}

const std::shared_ptr<kit::Button>& QestionBackViewController::nextButton() {
  return lazy(nextButton_, [&] {
    auto made = std::make_shared<kit::Button>(kit::ButtonType::Custom);
    made->setBackgroundImage(kit::Image::named("btn_click"));
    made->setTitle("提交");
    made->setTitleColor(kit::Color::whiteColor());
    made->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
    // This is the same handler the bar item uses, so the empty check and sendGuard_ cover both
    // controls, and a tap on one while the other's send is running is held back as well.
    made->addTarget(this, &QestionBackViewController::btnClick, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

}  // namespace lz
