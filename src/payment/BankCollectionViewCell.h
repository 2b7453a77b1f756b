#pragma once
// A bound bank card as a red tile: the bank's logo, name and branch, and the card number
// exactly as the server sends it.
#include "kit/foundation/Json.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

namespace lz {

class BankCollectionViewCell : public kit::CollectionViewCell {
 public:
  static constexpr kit::Color kCardColor = kit::Color::rgb(197, 81, 84);

  BankCollectionViewCell();

  const std::shared_ptr<kit::ImageView>& logoImageView();
  const std::shared_ptr<kit::Label>& bankNameLabel();
  const std::shared_ptr<kit::Label>& cardCateLabel();
  const std::shared_ptr<kit::Label>& bankNoLabel();

  void configureForCell(const kit::Json& card);

 private:
  std::shared_ptr<kit::ImageView> logoImageView_;
  std::shared_ptr<kit::Label> bankNameLabel_;
  std::shared_ptr<kit::Label> cardCateLabel_;
  std::shared_ptr<kit::Label> bankNoLabel_;
};

}  // namespace lz
