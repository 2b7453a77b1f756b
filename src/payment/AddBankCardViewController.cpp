/*
 * Builds the first page of the card binding flow and passes what it collects to the next one.
 * viewDidLoad puts the lazily built views into the tree and then constrains them, with
 * BankBindingForm supplying the shared look and placement. The button leads to nextAction, which
 * reads both fields, stops with a message at the first missing value, and otherwise pushes an
 * AddBankStep2ViewController carrying the name and the card number.
 */
#include "payment/AddBankCardViewController.h"

#include "app/ObjectHelper.h"
#include "app/records/SessionStore.h"
#include "kit/ui/NavigationController.h"
#include "payment/AddBankStep2ViewController.h"
#include "payment/BankBindingForm.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"

namespace lz {

void AddBankCardViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(titleLabel());
  // The accessor has to run before the next line, because it is what fills nameView_; the member
  // is null until then. The card row below depends on the same order.
  root->addSubview(nameView());
  nameView_->addSubview(nameLabel());
  nameView_->addSubview(nameTextField());
  root->addSubview(lineView());
  root->addSubview(cardView());
  cardView_->addSubview(cardLabel());
  cardView_->addSubview(cardTextField());
  root->addSubview(tipLabel());
  root->addSubview(nextButton());
  // Comes after every addSubview, since the constraints relate views to root and to each other and
  // so need them in one tree.
  layoutPageSubviews();
}

void AddBankCardViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  BankBindingForm::showPage(*this);
}

void AddBankCardViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

const std::shared_ptr<kit::Label>& AddBankCardViewController::titleLabel() {
  return lazy(titleLabel_, [] { return BankBindingForm::hint("请绑定持卡人本人的银行卡"); });
}

const std::shared_ptr<kit::View>& AddBankCardViewController::nameView() { return lazy(nameView_, BankBindingForm::row); }

const std::shared_ptr<kit::Label>& AddBankCardViewController::nameLabel() {
  return lazy(nameLabel_, [] { return BankBindingForm::rowLabel("持卡人"); });
}

const std::shared_ptr<kit::TextField>& AddBankCardViewController::nameTextField() {
  return lazy(nameTextField_, [] {
    auto field = BankBindingForm::rowField("持卡人姓名");
    // The session's name is read once, when the field is first built, so a later change of the
    // session does not reach a page already open.
    field->setText(SessionStore::text(SessionStore::shared().userName()));
    field->setUserInteractionEnabled(false);  // the holder is the account's own name
    return field;
  });
}

const std::shared_ptr<kit::View>& AddBankCardViewController::lineView() {
  return lazy(lineView_, BankBindingForm::separator);
}

const std::shared_ptr<kit::View>& AddBankCardViewController::cardView() { return lazy(cardView_, BankBindingForm::row); }

const std::shared_ptr<kit::Label>& AddBankCardViewController::cardLabel() {
  return lazy(cardLabel_, [] { return BankBindingForm::rowLabel("卡号"); });
}

const std::shared_ptr<kit::TextField>& AddBankCardViewController::cardTextField() {
  return lazy(cardTextField_, [] { return BankBindingForm::rowField("银行卡号"); });
}

const std::shared_ptr<kit::Label>& AddBankCardViewController::tipLabel() {
  return lazy(tipLabel_, [] { return BankBindingForm::hint("只能加密，保障你的用卡安全"); });
}

const std::shared_ptr<kit::Button>& AddBankCardViewController::nextButton() {
  return lazy(nextButton_, [this] {
    auto button = BankBindingForm::actionButton();
    button->addTarget(this, &AddBankCardViewController::nextAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void AddBankCardViewController::layoutPageSubviews() {
  auto root = view();
  // The rows form a chain from top to bottom: each call names the view it hangs under, and nullptr
  // marks the first one, which has nothing above it. Inserting or removing a row means changing
  // the anchor of the row after it.
  BankBindingForm::placeHint(titleLabel(), root, nullptr, 20);
  BankBindingForm::placeRow(nameView(), nameLabel(), nameTextField(), root, titleLabel_, 15);
  BankBindingForm::placeSeparator(lineView(), nameView_, nameLabel_, root, 1);
  BankBindingForm::placeRow(cardView(), cardLabel(), cardTextField(), root, lineView_, 0);
  BankBindingForm::placeHint(tipLabel(), root, cardView_, 10);
  BankBindingForm::placeButton(nextButton(), root, tipLabel_, 20);
}

// Checks the name before the card, so with both missing only the message about the name appears.
// The name is checked although its field takes no input, because the session may have none to
// offer.
void AddBankCardViewController::nextAction() {
  const std::string name = nameTextField()->text();
  const std::string card = cardTextField()->text();
  if (ObjectHelper::isNullString(name)) {
    MessageShowView::showMessage("请输入持卡人姓名");
    return;
  }
  if (ObjectHelper::isNullString(card)) {
    MessageShowView::showMessage("请输入银行卡号");
    return;
  }
  auto step2 = std::make_shared<AddBankStep2ViewController>();
  // Both values are set before the push, so step 2 already holds them when it appears.
  step2->setName(name);
  step2->setCard(card);
  if (auto navigation = navigationController()) navigation->pushViewController(step2, true);
}

}  // namespace lz
