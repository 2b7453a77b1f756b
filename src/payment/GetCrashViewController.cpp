/*
 * Collects a card, an amount and a pay password, then sends them in one withdrawal request. A tap
 * on the card row pushes the card list, which answers through selectBankCard and so fills cardId_.
 * The confirm button checks card and amount before it shows the password sheet, and the sheet's
 * own confirm button sends the request. The amount is not stored: it is read from the text field
 * when the sheet opens and again when the request is built. Views are created by their accessors,
 * so an accessor must have run before its member is used directly.
 */
#include "payment/GetCrashViewController.h"

#include "api/PaymentRequests.h"
#include "app/ObjectHelper.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/Target.h"
#include "payment/GetBankCardViewController.h"
#include "payment/UpdatePayPasswordViewController.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

#include <algorithm>

namespace lz {

void GetCrashViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  auto root = view();
  // The row goes in before its title and arrow, which are siblings laid over it; in the other
  // order its white background would cover them. These calls also create the views, which is why
  // bankCardView_ can be used directly further down.
  root->addSubview(bankCardView());
  root->addSubview(bankTitleView());
  root->addSubview(moreView());
  root->addSubview(crashTF());
  root->addSubview(getCrashButton());
  root->addSubview(payPasswordView());  // last: above everything when it slides in
  setNaviStyle();
  layoutPagesubviews();
  // The row is a plain view and not a button, so it needs a recognizer to react to a tap.
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(this, &GetCrashViewController::chooseBankCard);
  bankCardView_->addGestureRecognizer(tap);
  // The sheet brings its own buttons, but what they do is decided here: cancel hides it, confirm
  // sends, and forgot opens another screen.
  auto sheet = payPasswordView();
  sheet->cancelButton()->addTarget(this, &GetCrashViewController::closePayView, kit::ControlEvent::TouchUpInside);
  sheet->confirmButton()->addTarget(this, &GetCrashViewController::getCrashAction, kit::ControlEvent::TouchUpInside);
  sheet->forgotButton()->addTarget(this, &GetCrashViewController::forgotPasswordAction,
                                   kit::ControlEvent::TouchUpInside);
  // With an action set, the keyboard goes when the sixth digit is typed; "确认支付" sends.
  sheet->codePasswordView()->setPasswordCompeleteBlock([](const std::string&) {});
}

void GetCrashViewController::setNaviStyle() {
  setTitle("提现");
  view()->setBackgroundColor(palette::kPage);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(
      kit::Image::named("back"), kit::BarButtonItemStyle::Plain, this, &GetCrashViewController::backAction));
}

void GetCrashViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& GetCrashViewController::bankCardView() {
  return lazy(bankCardView_, [] {
    auto row = std::make_shared<kit::View>();
    row->setBackgroundColor(kit::Color::whiteColor());
    return row;
  });
}

const std::shared_ptr<kit::Label>& GetCrashViewController::bankTitleView() {
  // The member behind this accessor is bankTitleLabel_. The prompt set here stays until
  // selectBankCard replaces it with the card number.
  return lazy(bankTitleLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    label->setText("选择银行卡");
    label->setFont(kit::Font::systemFontOfSize(14));
    return label;
  });
}

const std::shared_ptr<kit::ImageView>& GetCrashViewController::moreView() {
  return lazy(moreView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("more")); });
}

const std::shared_ptr<kit::TextField>& GetCrashViewController::crashTF() {
  return lazy(crashTF_, [] {
    auto field = std::make_shared<kit::TextField>();
    field->setBorderStyle(kit::TextBorderStyle::None);
    field->setBackgroundColor(kit::Color::whiteColor());
    field->setPlaceholder("建议提现100元以上金额");
    field->setFont(kit::Font::systemFontOfSize(12));
    // The number pad does not keep other characters from being pasted in, so showPayViewAction
    // still checks the text.
    field->setKeyboardType(kit::KeyboardType::NumberPad);
    auto caption = std::make_shared<kit::Label>(kit::Rect(0, 0, 100, 20));
    caption->setText("提现金额");
    caption->setTextColor(kit::Color::grayColor());
    caption->setTextAlignment(kit::TextAlignment::Center);
    caption->setFont(kit::Font::systemFontOfSize(12));
    // The caption is the field's left view in Always mode, so unlike the placeholder it stays
    // visible while an amount is typed.
    field->setLeftView(caption);
    field->setLeftViewMode(kit::TextFieldViewMode::Always);
    return field;
  });
}

const std::shared_ptr<kit::Button>& GetCrashViewController::getCrashButton() {
  return lazy(getCrashButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("确认提现");
    button->setBackgroundImage(kit::Image::named("btn_click"));
    // This button only opens the password sheet; the request leaves from getCrashAction.
    button->addTarget(this, &GetCrashViewController::showPayViewAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<PayPasswordView>& GetCrashViewController::payPasswordView() {
  return lazy(payPasswordView_, [] { return PayPasswordView::create(); });
}

// Stacks the controls from the top: the card row covers 0 to 44, the amount field starts 20 lower
// and covers 64 to 114, and the button starts 30 below that and covers 144 to 189. Each block
// refers to the member of the view above it, so the order of the blocks follows the stack.
void GetCrashViewController::layoutPagesubviews() {
  auto root = view();
  bankCardView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(44);
  });
  bankTitleView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(bankCardView_).offset(20);
    make.centerY().equalTo(bankCardView_);
  });
  moreView()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Offsets grow to the right, so -20 puts the arrow 20 inside the row's right edge.
    make.right().equalTo(bankCardView_).offset(-20);
    make.centerY().equalTo(bankCardView_);
  });
  crashTF()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(bankCardView_->bottomAnchor()).offset(20);
    make.height().equalTo(50);
  });
  getCrashButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(20);
    make.top().equalTo(crashTF_->bottomAnchor()).offset(30);
    make.height().equalTo(45);
  });
}

// --- The card ---------------------------------------------------------------------------

void GetCrashViewController::chooseBankCard() {
  // A new list is made for each tap. Delegate and select mode are set before the push, so both are
  // in place when the list comes on screen.
  auto list = std::make_shared<GetBankCardViewController>();
  list->setDelegate(kit::weakFrom(this).lock());
  list->setIsSelected(true);
  if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void GetCrashViewController::selectBankCard(const kit::Json& card) {
  // The id is read as an integer and printed in decimal, so 17 is kept as "17". Once this is set,
  // the card check in showPayViewAction lets the user through.
  cardId_ = kit::format("%lld", kit::value::integerValue(kit::field(card, "id")));
  bankTitleView()->setText(kit::value::description(kit::field(card, "card_number")));
}

// --- Withdrawing ------------------------------------------------------------------------

bool GetCrashViewController::validateNumber(const std::string& text) {
  // Comparing with '0' and '9' accepts "100" but turns down "12.5" and "-3", because '.' and '-'
  // lie outside the range. Full-width digits fail too, since their UTF-8 bytes are not ASCII.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Static, so the completion handler in getCrashAction can call it without capturing the screen.
void GetCrashViewController::showAlert(const char* message) {
  NoticeAlert::show(message, "提示");
}

void GetCrashViewController::showPayViewAction() {
  // The card is checked before the amount, so when both are wrong the user sees only the message
  // about the card.
  if (ObjectHelper::isNullString(cardId_)) return showAlert("请选择银行");
  const std::string money = crashTF()->text();
  if (!validateNumber(money)) return showAlert("只能输入整数数字");
  // The same sheet is reused each time, so both labels are filled again before it slides in. The
  // balance comes from the session; nothing is fetched here.
  payPasswordView()->payMoneyLabel()->setText(money);
  payPasswordView()->myMoneyLabel()->setText("当前余额：" + SessionStore::text(SessionStore::shared().money()));
  payPasswordAction();
}

void GetCrashViewController::payPasswordAction() { payPasswordView()->showAnimated(); }

// Only hides the sheet; the typed amount and the picked card stay as they are for another try.
void GetCrashViewController::closePayView() { payPasswordView()->hideAnimated(); }

void GetCrashViewController::forgotPasswordAction() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<UpdatePayPasswordViewController>(), true);
  }
}

void GetCrashViewController::getCrashAction() {
  const std::string password = payPasswordView()->codePasswordView()->password();
  const std::string money = crashTF()->text();
  // The password goes out as its MD5 text, not as typed. The empty fallback covers a call made
  // before any card was picked, when cardId_ holds nothing and could not be dereferenced.
  road(*this, std::make_shared<GetCashApi>(cardId_.value_or(""), money, ObjectHelper::md5StringForString(password)))
      .progress("处理中...")
      .guardedBy(cashGuard_)
      .onDone([](GetCrashViewController& self, GetCashApi&) {
        showAlert("提现成功");
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .failureMessage("")
      .start();
}

}  // namespace lz
