#pragma once
// One invitation-code card: the code's QR image across the card, the level name under it,
// and the buttons "保存图片" and "复制文字". The screen binds the buttons to the record the
// card shows each time it fills the card.
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

namespace lz {

class CodeCollectionCell : public kit::CollectionViewCell {
 public:
  static constexpr double kNameHeight = 24;
  static constexpr double kButtonHeight = 30;

  CodeCollectionCell();

  const std::shared_ptr<kit::ImageView>& codeImageView() const { return codeImageView_; }
  const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<kit::Button>& saveImageButton() const { return saveImageButton_; }
  const std::shared_ptr<kit::Button>& kcopyButton() const { return kcopyButton_; }

  // Drops the buttons' actions, so a reused card never acts for its earlier record.
  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<kit::ImageView> codeImageView_;
  std::shared_ptr<kit::Label> nameLabel_;
  std::shared_ptr<kit::Button> saveImageButton_;
  std::shared_ptr<kit::Button> kcopyButton_;
};

}  // namespace lz
