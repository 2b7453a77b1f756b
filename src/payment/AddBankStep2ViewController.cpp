/*
 * Collects the bank and the phone number and forwards them together with the name and card
 * received from step 1. A tap on the card type row opens the bank list with this page as its
 * delegate; the list answers through selectedCate, which updates the visible label and stores the
 * id. nextAction then checks the stored id and the typed phone before it fills and pushes step 3.
 * The bank therefore travels through cateId_, not through the label's text.
 */
#include "payment/AddBankStep2ViewController.h"

#include "app/ObjectHelper.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/Target.h"
#include "payment/AddBankStep3ViewController.h"
#include "payment/BankBindingForm.h"
#include "payment/BankCateListViewController.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"

namespace lz {

void AddBankStep2ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(titleLabel());
  // This call creates cardTypeView_, which the next two lines and the tap recognizer at the end
  // use directly.
  root->addSubview(cardTypeView());
  cardTypeView_->addSubview(cardTypeLabel());
  cardTypeView_->addSubview(cateLabel());
  root->addSubview(lineView());
  root->addSubview(phoneView());
  phoneView_->addSubview(phoneLabel());
  phoneView_->addSubview(phoneTextField());
  root->addSubview(bankNameView());
  bankNameView_->addSubview(bankNameLabel());
  bankNameView_->addSubview(bankNameTextField());
  root->addSubview(nextButton());
  layoutPageSubviews();
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(this, &AddBankStep2ViewController::openBankList);
  // The recognizer sits on the whole row, so a touch on the caption or on the bank name beside it
  // opens the list as well.
  cardTypeView_->addGestureRecognizer(tap);
}

void AddBankStep2ViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  BankBindingForm::showPage(*this);
}

void AddBankStep2ViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

const std::shared_ptr<kit::Label>& AddBankStep2ViewController::titleLabel() {
  return lazy(titleLabel_, [] { return BankBindingForm::hint("信息加密处理，仅用于银行验证"); });
}

const std::shared_ptr<kit::View>& AddBankStep2ViewController::cardTypeView() {
  return lazy(cardTypeView_, BankBindingForm::row);
}

const std::shared_ptr<kit::Label>& AddBankStep2ViewController::cardTypeLabel() {
  return lazy(cardTypeLabel_, [] { return BankBindingForm::rowLabel("卡类型"); });
}

const std::shared_ptr<kit::Label>& AddBankStep2ViewController::cateLabel() {
  return lazy(cateLabel_, [] {
    // Starts with the same text as the caption and serves as a placeholder until selectedCate
    // replaces it with the bank's name. That is why the label cannot show whether a bank was
    // chosen; cateId_ does.
    auto label = BankBindingForm::rowLabel("卡类型");
    label->setBackgroundColor(kit::Color::clearColor());
    return label;
  });
}

const std::shared_ptr<kit::View>& AddBankStep2ViewController::lineView() {
  return lazy(lineView_, BankBindingForm::separator);
}

const std::shared_ptr<kit::View>& AddBankStep2ViewController::phoneView() {
  return lazy(phoneView_, BankBindingForm::row);
}

const std::shared_ptr<kit::Label>& AddBankStep2ViewController::phoneLabel() {
  return lazy(phoneLabel_, [] { return BankBindingForm::rowLabel("手机号"); });
}

const std::shared_ptr<kit::TextField>& AddBankStep2ViewController::phoneTextField() {
  return lazy(phoneTextField_, [] { return BankBindingForm::rowField("银行预留手机号"); });
}

// The branch row keeps its place but is hidden, and nothing reads it.
const std::shared_ptr<kit::View>& AddBankStep2ViewController::bankNameView() {
  return lazy(bankNameView_, [] {
    auto row = BankBindingForm::row();
    // Hiding does not take the row out of the layout: its constraints still apply, and the button
    // below is placed against it.
    row->setHidden(true);
    return row;
  });
}

const std::shared_ptr<kit::Label>& AddBankStep2ViewController::bankNameLabel() {
  return lazy(bankNameLabel_, [] {
    auto label = BankBindingForm::rowLabel("分行名");
    label->setHidden(true);
    return label;
  });
}

const std::shared_ptr<kit::TextField>& AddBankStep2ViewController::bankNameTextField() {
  return lazy(bankNameTextField_, [] {
    auto field = BankBindingForm::rowField("xx省xx市xx支行");
    field->setHidden(true);
    return field;
  });
}

const std::shared_ptr<kit::Button>& AddBankStep2ViewController::nextButton() {
  return lazy(nextButton_, [this] {
    auto button = BankBindingForm::actionButton();
    button->addTarget(this, &AddBankStep2ViewController::nextAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void AddBankStep2ViewController::layoutPageSubviews() {
  auto root = view();
  BankBindingForm::placeHint(titleLabel(), root, nullptr, 20);
  BankBindingForm::placeRow(cardTypeView(), cardTypeLabel(), cateLabel(), root, titleLabel_, 15);
  BankBindingForm::placeSeparator(lineView(), cardTypeView_, cardTypeLabel_, root, 10);
  BankBindingForm::placeRow(phoneView(), phoneLabel(), phoneTextField(), root, lineView_, 0);
  // The hidden row still takes part in the chain between the phone row and the button. If it is
  // removed, the button has to be anchored to phoneView_ instead, and it then moves up.
  BankBindingForm::placeRow(bankNameView(), bankNameLabel(), bankNameTextField(), root, phoneView_, 10);
  BankBindingForm::placeButton(nextButton(), root, bankNameView_, 20);
}

void AddBankStep2ViewController::openBankList() {
  auto list = std::make_shared<BankCateListViewController>();
  // The list gets a weak reference to this page, so the delegate link by itself does not keep the
  // page alive.
  list->setDelegate(kit::weakFrom(this));
  if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

// Called with the bank's record, from which it takes the name for display and the id for the
// request. Choosing again overwrites both, so the label and the stored id stay in step.
void AddBankStep2ViewController::selectedCate(const kit::Json& cate) {
  cateLabel()->setText(kit::value::description(kit::field(cate, "name")));
  // The id is read as an integer and written back as decimal text, the form step 3 takes: an id of
  // 12 becomes "12". The assignment also gives the optional its value, which is what lets
  // nextAction get past its first check.
  cateId_ = kit::format("%lld", kit::value::integerValue(kit::field(cate, "id")));
}

// The bank is checked before the phone, so with both missing the user is asked for the bank first.
// A failed check returns without creating step 3 and leaves the typed phone in its field.
void AddBankStep2ViewController::nextAction() {
  const std::string phone = phoneTextField()->text();
  if (ObjectHelper::isNullString(cateId_)) {
    MessageShowView::showMessage("请选择卡类型");
    return;
  }
  // Compares the length in UTF-16 units, not in bytes, so a character that takes several bytes in
  // UTF-8 is not counted several times. Length is the only thing tested here; the kind of
  // characters is not.
  if (kit::text::utf16Length(phone) != PageStyle::kPhoneLength) {
    MessageShowView::showMessage("请输入正确的手机号码");
    return;
  }
  auto step3 = std::make_shared<AddBankStep3ViewController>();
  step3->setName(name_);
  step3->setCard(card_);
  step3->setPhone(phone);
  // Dereferencing is allowed here because the check at the top has already returned when no bank
  // was chosen. Moving this above that check would read an empty optional.
  step3->setCateId(*cateId_);
  if (auto navigation = navigationController()) navigation->pushViewController(step3, true);
}

}  // namespace lz
