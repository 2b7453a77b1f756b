/*
 * Builds one registration screen as a panel of seven rows, keeps the chosen sex and turns the
 * entries into a RegisterApi request. The view accessors pass their member and a builder to lazy,
 * so setup, layout and actions all work on the same objects. viewDidLoad fills the panel and then
 * has layoutPageSubviews position what was added. A tap on nextButton runs nextAction:
 * firstMissingField stops it at an empty entry with a notice, otherwise RegisterSubmission::send
 * takes over the request and what follows its reply.
 */
#include "account/RegisterStep2ViewController.h"

#include "account/AccountForm.h"
#include "account/RegisterSubmission.h"
#include "api/AccountRequests.h"
#include "app/ObjectHelper.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

#include <utility>

namespace lz {

// Views are added first and laid out last, because the constraints tie them to the root view, the
// panel and one another. A new row needs its views added here and an entry in the rows of
// layoutPageSubviews.
void RegisterStep2ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(stepView());
  view()->addSubview(registerView());
  const auto& panel = registerView();
  // Listed in row order, not by number: icon9 stands in the fourth row and icon4 in the fifth, as
  // in layoutPageSubviews.
  for (const auto& icon : {icon1ImageView(), icon2ImageView(), icon3ImageView(), icon9ImageView(), icon4ImageView(),
                           icon7ImageView(), icon8ImageView()}) {
    panel->addSubview(icon);
  }
  panel->addSubview(realNameTextField());
  panel->addSubview(sexLabel());
  panel->addSubview(manButton());
  panel->addSubview(ladyButton());
  for (const auto& field : {idCardTextField(), idCardAddressTextField(), addressTextField(), wechatTextField(),
                            wechatNameTextField()}) {
    panel->addSubview(field);
  }
  // The reference matters: it stores each new line in lines_, which the layout later hands to
  // placeRows. With a copy, lines_ would keep its null pointers.
  for (auto& line : lines_) {
    line = PageStyle::line();
    panel->addSubview(line);
  }
  layoutPageSubviews();
}

// Runs on each appearance, so the title and background are set again when the user comes back from
// a screen pushed on top, such as the first-order goods.
void RegisterStep2ViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "提交资料");
}

void RegisterStep2ViewController::backAction() {
  // Without a navigation controller there is no stack to pop, and the call does nothing.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::ImageView>& RegisterStep2ViewController::stepView() {
  return lazy(stepView_, [] { return AccountForm::stepImage("zc_lc2"); });
}

const std::shared_ptr<kit::View>& RegisterStep2ViewController::registerView() {
  return lazy(registerView_, [] { return PageStyle::panel(); });
}

const std::shared_ptr<kit::ImageView>& RegisterStep2ViewController::icon1ImageView() {
  return lazy(icon1ImageView_, [] { return PageStyle::icon("图层-77"); });
}

const std::shared_ptr<kit::ImageView>& RegisterStep2ViewController::icon2ImageView() {
  return lazy(icon2ImageView_, [] { return PageStyle::icon("图层-78"); });
}

const std::shared_ptr<kit::ImageView>& RegisterStep2ViewController::icon3ImageView() {
  return lazy(icon3ImageView_, [] { return PageStyle::icon("图层-80"); });
}

const std::shared_ptr<kit::ImageView>& RegisterStep2ViewController::icon9ImageView() {
  return lazy(icon9ImageView_, [] { return PageStyle::icon("图层-81"); });
}

const std::shared_ptr<kit::ImageView>& RegisterStep2ViewController::icon4ImageView() {
  return lazy(icon4ImageView_, [] { return PageStyle::icon("图层-81"); });
}

const std::shared_ptr<kit::ImageView>& RegisterStep2ViewController::icon7ImageView() {
  return lazy(icon7ImageView_, [] { return PageStyle::icon("图层-85"); });
}

const std::shared_ptr<kit::ImageView>& RegisterStep2ViewController::icon8ImageView() {
  return lazy(icon8ImageView_, [] { return PageStyle::icon("图层-85"); });
}

const std::shared_ptr<kit::TextField>& RegisterStep2ViewController::realNameTextField() {
  return lazy(realNameTextField_, [] { return PageStyle::field("请输入真实姓名"); });
}

const std::shared_ptr<kit::Label>& RegisterStep2ViewController::sexLabel() {
  return lazy(sexLabel_, [] { return AccountForm::sexLabel(); });
}

const std::shared_ptr<kit::Button>& RegisterStep2ViewController::manButton() {
  return lazy(manButton_, [this] {
    auto button = AccountForm::sexButton("男");
    button->addTarget(this, &RegisterStep2ViewController::selectMan, kit::ControlEvent::TouchUpInside);
    // Matches the initial gender_ of "1", so the button shown as chosen and the value sent agree
    // before any tap.
    button->setSelected(true);
    return button;
  });
}

const std::shared_ptr<kit::Button>& RegisterStep2ViewController::ladyButton() {
  return lazy(ladyButton_, [this] {
    auto button = AccountForm::sexButton("女");
    button->addTarget(this, &RegisterStep2ViewController::selectLady, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::TextField>& RegisterStep2ViewController::idCardTextField() {
  return lazy(idCardTextField_, [] { return PageStyle::field("请输入身份证号码"); });
}

const std::shared_ptr<kit::TextField>& RegisterStep2ViewController::idCardAddressTextField() {
  return lazy(idCardAddressTextField_, [] { return PageStyle::field("请输入身份证地址"); });
}

const std::shared_ptr<kit::TextField>& RegisterStep2ViewController::addressTextField() {
  return lazy(addressTextField_, [] { return PageStyle::field("请输入现居地址"); });
}

const std::shared_ptr<kit::TextField>& RegisterStep2ViewController::wechatTextField() {
  return lazy(wechatTextField_, [] { return PageStyle::field("请输入微信号"); });
}

const std::shared_ptr<kit::TextField>& RegisterStep2ViewController::wechatNameTextField() {
  return lazy(wechatNameTextField_, [] { return PageStyle::field("请输入微信名"); });
}

// viewDidLoad does not add this button itself; layoutPageSubviews asks for it and passes it to
// placeActionButton along with the root view.
const std::shared_ptr<kit::Button>& RegisterStep2ViewController::nextButton() {
  return lazy(nextButton_, [this] {
    auto button = PageStyle::actionButton("下一步");
    button->addTarget(this, &RegisterStep2ViewController::nextAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void RegisterStep2ViewController::layoutPageSubviews() {
  auto root = view();
  auto step = stepView();
  auto panel = registerView();
  auto firstIcon = icon1ImageView();
  auto sexIcon = icon2ImageView();
  step->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(root).offset(5);
    make.left().right().equalTo(root);
  });
  // The panel has no height of its own: its bottom follows the last field, so it grows with the
  // rows. A row added below the WeChat name must take over this anchor.
  panel->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(step->bottomAnchor());
    make.left().right().equalTo(root);
    make.bottom().equalTo(wechatNameTextField());
  });
  firstIcon->makeConstraints([&](kit::ConstraintMaker& make) { make.size().equalTo(kit::Size{14, 15}); });

  // Rows top to bottom: the sex row (index 1) has no field; its height comes from its icon.
  const std::vector<AccountForm::FormRow> rows{
      {firstIcon, realNameTextField()},          {sexIcon, nullptr},
      {icon3ImageView(), idCardTextField()},     {icon9ImageView(), idCardAddressTextField()},
      {icon4ImageView(), addressTextField()},    {icon7ImageView(), wechatTextField()},
      {icon8ImageView(), wechatNameTextField()}};
  // Seven rows go with six lines, one between each pair of neighbours. Adding a row therefore also
  // means raising kRows, which sizes lines_.
  AccountForm::placeRows(panel, rows, {lines_.begin(), lines_.end()});
  // Index 1 is the sex row, the one whose field is null. Moving that row in the list means
  // changing this index too.
  AccountForm::placeSexChoice(rows[1], firstIcon, sexLabel(), manButton(), ladyButton());
  PageStyle::placeActionButton(nextButton(), root, panel);
}

// --- Actions ----------------------------------------------------------------------------

void RegisterStep2ViewController::selectMan() {
  gender_ = "1";
  manButton()->setSelected(true);
  ladyButton()->setSelected(false);
}

// Mirror of selectMan: the value and both buttons change together, so exactly one button ends up
// selected. If manButton were first built by this call, its builder would select it and the line
// below would still clear it.
void RegisterStep2ViewController::selectLady() {
  gender_ = "2";
  ladyButton()->setSelected(true);
  manButton()->setSelected(false);
}

// Walks the entries from top to bottom and returns the message of the first empty one, or nullopt
// when all six are filled. Sex needs no check, as gender_ starts at "1" and is only ever set to
// "1" or "2". Being const, it reads the members instead of the building accessors, so viewDidLoad
// must have created the fields before.
std::optional<std::string> RegisterStep2ViewController::firstMissingField() const {
  // Holds pointers to the members, so no shared pointer is copied just to read a text.
  const std::pair<const std::shared_ptr<kit::TextField>*, const char*> checks[] = {
      {&realNameTextField_, "姓名不能为空"},     {&idCardTextField_, "身份证不能为空"},
      {&idCardAddressTextField_, "身份证地址不能为空"}, {&addressTextField_, "地址不能为空"},
      {&wechatTextField_, "微信号不能为空"},     {&wechatNameTextField_, "微信名不能为空"},
  };
  for (const auto& [field, message] : checks) {
    if (ObjectHelper::isNullString((*field)->text())) return std::string(message);
  }
  return std::nullopt;
}

void RegisterStep2ViewController::nextAction() {
  // One notice at a time: with name and address both empty, only the name is reported, and the
  // address comes up on the next tap.
  if (auto missing = firstMissingField()) {
    NoticeAlert::show(*missing, "提示");
    return;
  }
  // Arguments go by position: five values handed over from the first step, then this screen's own
  // in row order, with gender_ between name and card number. Many are plain texts, so two swapped
  // ones could still compile.
  auto api = std::make_shared<RegisterApi>(phone(), verifyCode(), password(), payPassword(), inviteCode(),
                                           realNameTextField()->text(), gender_, idCardTextField()->text(),
                                           idCardAddressTextField()->text(), addressTextField()->text(),
                                           wechatTextField()->text(), wechatNameTextField()->text());
  RegisterSubmission::send(*this, registerGuard_, std::move(api));
}

}  // namespace lz
