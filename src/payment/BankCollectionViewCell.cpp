/*
 * Arranges a bank card's logo, name, branch and number on a coloured tile. The constructor creates
 * and places the views once; filling is left to BankCardFace, so the tile holds no copy of the
 * record.
 */
#include "payment/BankCollectionViewCell.h"

#include "kit/ui/ConstraintMaker.h"
#include "payment/BankCardFace.h"
#include "screen/Lazy.h"

namespace lz {

BankCollectionViewCell::BankCollectionViewCell() {
  setBackgroundColor(kCardColor);
  auto content = contentView();
  // Calling the accessors creates the views, which the constraints below then reach through the
  // fields.
  content->addSubview(logoImageView());
  content->addSubview(bankNameLabel());
  content->addSubview(cardCateLabel());
  content->addSubview(bankNoLabel());
  // The logo covers 20 to 70 points both across and down; the name and branch take their positions
  // from it.
  logoImageView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(50);
    make.left().top().equalTo(content).offset(20);
  });
  // Starts at x 90, which is the logo's right edge at 70 plus 20, and level with the logo's top.
  bankNameLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(logoImageView_->rightAnchor()).offset(20);
    make.top().equalTo(logoImageView_->topAnchor());
  });
  // Shares the name's left edge and ends at the logo's bottom, so the two lines span the logo's
  // height.
  cardCateLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(bankNameLabel_->leftAnchor());
    make.bottom().equalTo(logoImageView_->bottomAnchor());
  });
  // Tied to the bottom right corner, so it moves with the tile's size while the rest stays at the
  // top left.
  bankNoLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(content).offset(-20);
    make.bottom().equalTo(content).offset(-10);
  });
}

const std::shared_ptr<kit::ImageView>& BankCollectionViewCell::logoImageView() {
  return lazy(logoImageView_, [] { return std::make_shared<kit::ImageView>(); });
}

const std::shared_ptr<kit::Label>& BankCollectionViewCell::bankNameLabel() {
  return lazy(bankNameLabel_, [] { return BankCardFace::whiteLabel(16); });
}

const std::shared_ptr<kit::Label>& BankCollectionViewCell::cardCateLabel() {
  return lazy(cardCateLabel_, [] { return BankCardFace::whiteLabel(16); });
}

const std::shared_ptr<kit::Label>& BankCollectionViewCell::bankNoLabel() {
  return lazy(bankNoLabel_, [] { return BankCardFace::whiteLabel(20, true); });
}

// The accessors never give null here, so dereferencing the labels is valid; the branch goes into
// cardCateLabel.
void BankCollectionViewCell::configureForCell(const kit::Json& card) {
  BankCardFace::show(card, logoImageView(), *bankNameLabel(), *cardCateLabel(), *bankNoLabel());
}

}  // namespace lz
