/*
 * Builds a card's subviews once and places them with computed frames. The two buttons leave the
 * constructor with no target, so a tap does nothing until the owner binds one. Reuse strips those
 * bindings again, so they have to be made at each fill, not just when the card is created.
 */
#include "account/CodeCollectionCell.h"

#include "app/ImageExtension.h"
#include "kit/ui/Screen.h"
#include "screen/Palette.h"

namespace lz {

namespace {

std::shared_ptr<kit::Button> cardButton(const char* title) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(kit::Color::whiteColor());
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(13));
  button->setBackgroundImage(ext::image::imageWithColor(palette::kBlue));
  return button;
}

}  // namespace

CodeCollectionCell::CodeCollectionCell() {
  setBackgroundColor(kit::Color::whiteColor());
  codeImageView_ = std::make_shared<kit::ImageView>();
  nameLabel_ = std::make_shared<kit::Label>();
  nameLabel_->setFont(kit::Font::systemFontOfSize(14));
  nameLabel_->setTextAlignment(kit::TextAlignment::Center);
  saveImageButton_ = cardButton("保存图片");
  kcopyButton_ = cardButton("复制文字");
  auto content = contentView();
  content->addSubview(codeImageView_);
  content->addSubview(nameLabel_);
  content->addSubview(saveImageButton_);
  content->addSubview(kcopyButton_);
}

void CodeCollectionCell::prepareForReuse() {
  kit::CollectionViewCell::prepareForReuse();
  saveImageButton_->removeAllTargets();
  kcopyButton_->removeAllTargets();
}

void CodeCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const double width = bounds().width();
  // The image's height comes from the screen and not from the card, so the item size must allow
  // for it. On a screen 390 wide it is 390 / 2 - 30 = 165: the name starts at 165, the buttons at
  // 189, and the card's content ends at 219.
  const double imageHeight = kit::Screen::mainScreen().bounds().width() / 2 - 30;
  codeImageView_->setFrame(kit::Rect(0, 0, width, imageHeight));
  nameLabel_->setFrame(kit::Rect(0, imageHeight, width, kNameHeight));
  const double buttonsTop = imageHeight + kNameHeight;
  saveImageButton_->setFrame(kit::Rect(0, buttonsTop, width / 2, kButtonHeight));
  kcopyButton_->setFrame(kit::Rect(width / 2, buttonsTop, width / 2, kButtonHeight));
}

}  // namespace lz
