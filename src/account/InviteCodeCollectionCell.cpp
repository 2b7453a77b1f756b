/*
 * Builds a card of a square picture, a centred code and two half-width buttons, and places them by
 * frame. The views are made once in the constructor, while their sizes wait for layoutSubviews,
 * where the card's width is known.
 */
#include "account/InviteCodeCollectionCell.h"
#include "screen/Palette.h"

namespace lz {

namespace {

std::shared_ptr<kit::Button> plainButton(const char* title) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(palette::kBlue);
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(13));
  return button;
}

}  // namespace

InviteCodeCollectionCell::InviteCodeCollectionCell() {
  QRcodeImageView_ = std::make_shared<kit::ImageView>();
  codeLabel_ = std::make_shared<kit::Label>();
  codeLabel_->setFont(kit::Font::systemFontOfSize(14));
  codeLabel_->setTextAlignment(kit::TextAlignment::Center);
  Copy_Button_ = plainButton("复制");
  CopyPhotoButton_ = plainButton("保存");
  auto content = contentView();
  content->addSubview(QRcodeImageView_);
  content->addSubview(codeLabel_);
  content->addSubview(Copy_Button_);
  content->addSubview(CopyPhotoButton_);
}

void InviteCodeCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const double width = bounds().width();
  // Everything follows from the width: at 160 the picture is 160 by 160, the label starts at 160,
  // and the buttons start at 184, each 80 wide, ending at 214.
  QRcodeImageView_->setFrame(kit::Rect(0, 0, width, width));
  codeLabel_->setFrame(kit::Rect(0, width, width, 24));
  Copy_Button_->setFrame(kit::Rect(0, width + 24, width / 2, 30));
  CopyPhotoButton_->setFrame(kit::Rect(width / 2, width + 24, width / 2, 30));
}

}  // namespace lz
