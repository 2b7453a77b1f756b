/*
 * Builds a two-row header, each row a caption with a choice button, above one wide blue button.
 * The constructor creates and adds the views; layoutSubviews gives them frames, so a change of
 * width is followed at the next layout pass.
 */
#include "account/InviteCodeHeadView.h"
#include "screen/Palette.h"

namespace lz {

namespace {

// Shared by both rows and the button below, so changing it moves and resizes all three together.
constexpr double kHeadRowHeight = 44;

std::shared_ptr<kit::Label> caption(const char* text) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(15));
  return label;
}

std::shared_ptr<kit::Button> choice(const char* title) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(kit::Color::darkGrayColor());
  button->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);
  return button;
}

}  // namespace

InviteCodeHeadView::InviteCodeHeadView(kit::Rect frame) : kit::View(frame) {
  setBackgroundColor(kit::Color::whiteColor());
  levelLabel_ = caption("等           级");
  levelButton_ = choice("请选择");
  brandLabel_ = caption("代 理 品 牌");
  brandButton_ = choice("全部");
  getButton_ = std::make_shared<kit::Button>();
  getButton_->setTitle("获 取");
  getButton_->setTitleColor(kit::Color::whiteColor());
  getButton_->setBackgroundColor(palette::kBlue);
  getButton_->setCornerRadius(5);
  addSubview(levelLabel_);
  addSubview(levelButton_);
  addSubview(brandLabel_);
  addSubview(brandButton_);
  addSubview(getButton_);
}

void InviteCodeHeadView::layoutSubviews() {
  kit::View::layoutSubviews();
  const double width = bounds().width();
  levelLabel_->setFrame(kit::Rect(20, 0, 100, kHeadRowHeight));
  // Starts where the 100-point caption ends and leaves 20 points on the right: at a width of 320
  // it is 180 wide and ends at 300.
  levelButton_->setFrame(kit::Rect(120, 0, width - 140, kHeadRowHeight));
  brandLabel_->setFrame(kit::Rect(20, kHeadRowHeight, 100, kHeadRowHeight));
  brandButton_->setFrame(kit::Rect(120, kHeadRowHeight, width - 140, kHeadRowHeight));
  // Two rows of 44 and a gap of 20 put the button at 108, so the content ends at 152; a frame
  // shorter than that does not contain it.
  getButton_->setFrame(kit::Rect(20, 2 * kHeadRowHeight + 20, width - 40, kHeadRowHeight));
}

}  // namespace lz
