/*
 * Shows a single text field and sends its content as the profile's WeChat id. The getters make the
 * views on first use, and viewDidLoad attaches them before setting constraints. The bar is set up
 * at each appearance, and its right item is what starts saveWeChat. An accepted reply closes the
 * screen; a refused one leaves it open.
 */
#include "account/EditWechatViewController.h"

#include "api/AccountRequests.h"
#include "app/ObjectHelper.h"
#include "kit/foundation/Text.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

void EditWechatViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The white band goes in first so that the label and the field are drawn over it. They are its
  // siblings, not its children, and follow it just through the shared centre line.
  view()->addSubview(wechatView());
  view()->addSubview(wechatLabel());
  view()->addSubview(wechatTextField());
  layoutPageSubviews();
}

void EditWechatViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupConfigureView();
}

void EditWechatViewController::setupConfigureView() {
  PageStyle::showBar(*this, "修改微信号", true);
  // The item is made anew at each appearance and replaces the one before it, so repeated calls do
  // not pile up buttons.
  navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(
      std::string("保存"), kit::BarButtonItemStyle::Plain, this, &EditWechatViewController::saveWeChat));
}

void EditWechatViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::shared_ptr<kit::View> EditWechatViewController::wechatView() {
  return lazy(wechatView_, [] {
    auto made = std::make_shared<kit::View>();
    made->setBackgroundColor(kit::Color::whiteColor());
    made->setUserInteractionEnabled(true);
    return made;
  });
}

std::shared_ptr<kit::Label> EditWechatViewController::wechatLabel() {
  return lazy(wechatLabel_, [] {
    auto made = std::make_shared<kit::Label>();
    made->setText("微信号：");
    made->setFont(kit::Font::systemFontOfSize(14));
    return made;
  });
}

std::shared_ptr<kit::TextField> EditWechatViewController::wechatTextField() {
  return lazy(wechatTextField_, [] {
    auto made = std::make_shared<kit::TextField>();
    made->setFont(kit::Font::systemFontOfSize(14));
    made->setTag(kWechatFieldTag);
    // An empty left view serves as padding: it keeps the text 10 points away from the field's
    // edge.
    made->setLeftView(std::make_shared<kit::View>(kit::Rect(0, 0, 10, 30)));
    made->setLeftViewMode(kit::TextFieldViewMode::Always);
    return made;
  });
}

void EditWechatViewController::layoutPageSubviews() {
  auto root = view();
  auto band = wechatView();
  band->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(60);
  });
  wechatLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(root).offset(20);
    make.width().equalTo(70);
    make.centerY().equalTo(band);
  });
  wechatTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The label takes 20 to 90, so the field starts at 90 and its text at 100. On a screen 375
    // wide the field ends at 355 and is 265 wide.
    make.left().equalTo(wechatLabel()->rightAnchor());
    make.right().equalTo(root).offset(-20);
    make.centerY().equalTo(band);
    make.height().equalTo(40);
  });
}

// The id travels escaped for a URL: the escaped text is what is tested and sent (and the
// form encoding escapes it once more on the way).
void EditWechatViewController::saveWeChat() {
  const std::string wechatId = kit::text::percentEncodeLenient(wechatTextField()->text());
  if (ObjectHelper::isNullString(wechatId)) {
    MessageShowView::showMessage("请填写微信号");
    return;
  }
  // The values go by position, so the id must stay first. The other arguments are the profile
  // values this form has no field for.
  road(*this, std::make_shared<UpdateInformationApi>(wechatId, "", "", "", "", std::nullopt, "", "", ""))
      .progress("修改中...")
      .onReply([](EditWechatViewController& self, UpdateInformationApi& api) {
        // One alert serves both outcomes: the success text, or the reply's own message, with an
        // empty text standing in when it has none. It is shown before done() is tested, so a
        // refusal is told too and the typed id stays in the field.
        const std::string message = api.done() ? "修改成功！" : api.errorMsg().value_or("");
        NoticeAlert::show(message, "提示");
        if (!api.done()) return;
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .failureMessage("")
      .start();
}

}  // namespace lz
