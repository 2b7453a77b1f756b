/*
 * Shows one card record, dict_, and can delete that card on the server. The record has to be in
 * place before the view loads, since viewDidLoad() fills the labels from it, and its "id" later
 * names the card to delete. After a successful delete the screen only shows a message and pops
 * itself; it leaves updating to the card list, which loads anew when it appears.
 */
#include "payment/GetBankDetailViewController.h"

#include "api/PaymentRequests.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "payment/BankCardFace.h"
#include "payment/BankCollectionViewCell.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

void GetBankDetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // cardView() creates cardView_, so it has to come before the lines that add the labels to that
  // member.
  view()->addSubview(cardView());
  cardView_->addSubview(logoImageView());
  cardView_->addSubview(bankNameLabel());
  cardView_->addSubview(cardCateLabel());
  cardView_->addSubview(bankNoLabel());
  view()->addSubview(deleteButton());
  // Parents and neighbours must be in the tree before constraints refer to them, so this follows
  // the last addSubview.
  layoutPageSubviews();
  configureForCell(dict_);
}

void GetBankDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupConfigureView();
}

void GetBankDetailViewController::setupConfigureView() { PageStyle::showBar(*this, "我的银行卡", true); }

void GetBankDetailViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void GetBankDetailViewController::configureForCell(const kit::Json& card) {
  // Goes through the getters, not the members, so a view that does not exist yet is created
  // instead of being dereferenced as null. BankCardFace does the filling and also makes this
  // screen's labels.
  BankCardFace::show(card, logoImageView(), *bankNameLabel(), *cardCateLabel(), *bankNoLabel());
}

const std::shared_ptr<kit::View>& GetBankDetailViewController::cardView() {
  return lazy(cardView_, [] {
    auto card = std::make_shared<kit::View>();
    // Takes the colour from the list's cell, so the card looks the same here as its tile and a
    // change there reaches both.
    card->setBackgroundColor(BankCollectionViewCell::kCardColor);
    return card;
  });
}

const std::shared_ptr<kit::ImageView>& GetBankDetailViewController::logoImageView() {
  return lazy(logoImageView_, [] { return std::make_shared<kit::ImageView>(); });
}

const std::shared_ptr<kit::Label>& GetBankDetailViewController::bankNameLabel() {
  return lazy(bankNameLabel_, [] { return BankCardFace::whiteLabel(16); });
}

const std::shared_ptr<kit::Label>& GetBankDetailViewController::cardCateLabel() {
  return lazy(cardCateLabel_, [] { return BankCardFace::whiteLabel(16); });
}

const std::shared_ptr<kit::Label>& GetBankDetailViewController::bankNoLabel() {
  return lazy(bankNoLabel_, [] { return BankCardFace::whiteLabel(16, true); });
}

const std::shared_ptr<kit::Button>& GetBankDetailViewController::deleteButton() {
  return lazy(deleteButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("删 除");
    button->setTitleColor(kit::Color::rgb(230, 0, 19));
    button->setBackgroundColor(kit::Color::whiteColor());
    button->setCornerRadius(5);
    button->addTarget(this, &GetBankDetailViewController::deleteAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

// Places everything from the card's corner. The card is 80 high and the logo covers 20 to 70 both
// ways, leaving 10 below it. The bank name starts at x = 20 + 50 + 20 = 90, level with the logo's
// top, and the delete button runs from 100 to 144.
void GetBankDetailViewController::layoutPageSubviews() {
  auto root = view();
  cardView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(80);
  });
  logoImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(50);
    make.left().top().equalTo(cardView_).offset(20);
  });
  bankNameLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(logoImageView_->rightAnchor()).offset(20);
    make.top().equalTo(logoImageView_->topAnchor());
  });
  cardCateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Lined up with the name above and the logo's bottom edge, so the two texts span exactly the
    // logo's height from 20 to 70.
    make.left().equalTo(bankNameLabel_->leftAnchor());
    make.bottom().equalTo(logoImageView_->bottomAnchor());
  });
  bankNoLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(cardView_).offset(-20);
    // Offsets grow downwards, so -10 lifts the number: its bottom is at 60 while the category
    // label's is at 70.
    make.bottom().equalTo(cardCateLabel_->bottomAnchor()).offset(-10);
  });
  deleteButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(cardView_->bottomAnchor()).offset(20);
    make.height().equalTo(44);
  });
}

void GetBankDetailViewController::deleteAction() {
  // The id is read from the record at the tap and sent as text. deleteGuard_ is shared by repeated
  // taps, so a second delete of the same card is not started while the first is under way.
  road(*this, std::make_shared<DeleteBankCardApi>(kit::value::description(kit::field(dict_, "id"))))
      .guardedBy(deleteGuard_)
      .onDone([](GetBankDetailViewController& self, DeleteBankCardApi&) {
        MessageShowView::showMessage("删除成功！");
        // Only a successful delete closes the screen; after a failure it stays open with the card
        // still shown, and the button can be tapped again. The null test covers a screen that is
        // no longer in a navigation stack.
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

}  // namespace lz
