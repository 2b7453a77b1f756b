/*
 * Sends the agent's reason for changing team, together with the type held in value_, as one
 * request. The page is built once on load, while title, colour and back button are set again on
 * each appearance. A tap on the button runs btnClick(), which checks the text and starts the
 * request under submitGuard_; a success leads back to the first screen. value_ must be set before
 * that tap, because it is read only then.
 */
#include "team/ChangeTeamViewController.h"
#include "screen/Palette.h"

#include "api/TeamRequests.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"

namespace lz {

void ChangeTeamViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(textView());
  view()->addSubview(submitButton());
  setupConstraints();
}

void ChangeTeamViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupConfigureView();
}

void ChangeTeamViewController::setupConfigureView() {
  setTitle("申请更换团队");
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
}

void ChangeTeamViewController::setupConstraints() {
  auto root = view();
  textView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(root).offset(20);
    // Both heights are fixed: the text area covers 20 to 270 from the top, so the button starts at
    // 290 and ends at 334.
    make.height().equalTo(250);
  });
  submitButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(20);
    make.top().equalTo(textView()->bottomAnchor()).offset(20);
    make.height().equalTo(44);
  });
}

// Only the empty text is refused; a reason of spaces goes as typed. One application at a time.
void ChangeTeamViewController::btnClick() {
  const std::string reason = textView()->text();
  if (reason.empty()) {
    MessageShowView::showMessage("请输入内容");
    // Leaves before a request is made, so the form stays open and submitGuard_ is not involved.
    return;
  }
  road(*this, std::make_shared<ChangeTeamApi>(reason, value_))
      .progress("提交中...")
      .guardedBy(submitGuard_)
      .onDone([](ChangeTeamViewController& self, ChangeTeamApi&) {
        NoticeAlert::show("您的团队更换申请已经提交成功！");
        // The page may have left its navigation stack by the time the reply comes; then only the
        // notice is shown.
        if (auto navigation = self.navigationController()) navigation->popToRootViewControllerAnimated(true);
      })
      .start();
}

const std::shared_ptr<kit::PlaceholderTextArea>& ChangeTeamViewController::textView() {
  return lazy(textView_, [] {
    auto made = std::make_shared<kit::PlaceholderTextArea>();
    made->setPlaceholder("请输入更换团的的原因");
    made->setBackgroundColor(kit::Color::whiteColor());
    made->setFont(kit::Font::systemFontOfSize(16));
    return made;
  });
}

const std::shared_ptr<kit::Button>& ChangeTeamViewController::submitButton() {
  return lazy(submitButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setBackgroundImage(kit::Image::named("btn_click"));
    made->setTitle("提交");
    made->setTitleColor(kit::Color::whiteColor());
    made->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
    made->addTarget(this, &ChangeTeamViewController::btnClick, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

}  // namespace lz
