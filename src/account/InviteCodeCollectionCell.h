#pragma once
// An older form of the invitation-code card that no screen shows: a QR image, the code
// below it, and the buttons "复制" and "保存", which do nothing.
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

namespace lz {

class InviteCodeCollectionCell : public kit::CollectionViewCell {
 public:
  InviteCodeCollectionCell();

  const std::shared_ptr<kit::ImageView>& QRcodeImageView() const { return QRcodeImageView_; }
  const std::shared_ptr<kit::Label>& codeLabel() const { return codeLabel_; }
  const std::shared_ptr<kit::Button>& Copy_Button() const { return Copy_Button_; }
  const std::shared_ptr<kit::Button>& CopyPhotoButton() const { return CopyPhotoButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<kit::ImageView> QRcodeImageView_;
  std::shared_ptr<kit::Label> codeLabel_;
  std::shared_ptr<kit::Button> Copy_Button_;
  std::shared_ptr<kit::Button> CopyPhotoButton_;
};

}  // namespace lz
