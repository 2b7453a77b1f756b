/*
 * Builds the balance-payment sheet from parts made on first use, lays them out by constraints and
 * slides the whole sheet in and out. create() constructs the object and then runs the layout; the
 * constructor calls every accessor, so the layout and the animations can read the fields behind
 * them directly. The rows of the panel hang from one another, so a change of height in one moves
 * those below it. showAnimated() and hideAnimated() work on the same transforms: hiding leaves the
 * sheet and its dimming displaced, and showing sets both afresh.
 */
#include "payment/PayPasswordView.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"

namespace lz {

namespace {

const kit::Color kSheetLineColor = palette::kDarkGrey;
constexpr double kSheetFontSize = 14;
// The side margin inside the panel. inset() applies it to both sides, while a right edge on its
// own takes it as a negative offset, because positive offsets point to the right.
constexpr double kSheetMargin = 20;

// Texts made here share one font, which keeps the rows of the sheet alike; the two buttons with
// titles style themselves.
std::shared_ptr<kit::Label> sheetLabel(const char* text, kit::TextAlignment alignment = kit::TextAlignment::Left) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(kSheetFontSize));
  label->setTextAlignment(alignment);
  return label;
}

std::shared_ptr<kit::View> sheetLine() {
  auto line = std::make_shared<kit::View>();
  line->setBackgroundColor(kSheetLineColor);
  return line;
}

}  // namespace

// The constructor is public so that make_shared can reach it, but its Passkey argument can be
// named only inside the class, so sheets are made through this function and come out already laid
// out.
std::shared_ptr<PayPasswordView> PayPasswordView::create() {
  auto sheet = std::make_shared<PayPasswordView>(Passkey());
  // The rules refer to the sheet itself, which must be owned first.
  sheet->layoutPageSubviews();
  return sheet;
}

// Each accessor call creates its part and fills the field, so bgView() has to come before the
// lines that use bgView_ directly. The dimming is added before the panel, which puts the panel on
// top where the two overlap.
PayPasswordView::PayPasswordView(Passkey) {
  addSubview(bgTopView());
  addSubview(bgView());
  bgView_->addSubview(titleLabel());
  bgView_->addSubview(cancelButton());
  bgView_->addSubview(lineView());
  bgView_->addSubview(payMoneyTitleLabel());
  bgView_->addSubview(payMoneyLabel());
  bgView_->addSubview(line2View());
  bgView_->addSubview(myMoneyLabel());
  bgView_->addSubview(payPasswordTipsLabel());
  bgView_->addSubview(codePasswordView());
  bgView_->addSubview(forgotButton());
  bgView_->addSubview(confirmButton());
  // While up, the sheet takes the touches that would reach the screen beneath it.
  setUserInteractionEnabled(true);
}

const std::shared_ptr<kit::View>& PayPasswordView::bgTopView() {
  return lazy(bgTopView_, [] {
    auto view = std::make_shared<kit::View>();
    view->setBackgroundColor(kit::Color::blackColor());
    // The resting darkness; showAnimated() fades up to the same constant, so both must keep using
    // it.
    view->setAlpha(kDimmingAlpha);
    return view;
  });
}

const std::shared_ptr<kit::View>& PayPasswordView::bgView() {
  return lazy(bgView_, [] {
    auto view = std::make_shared<kit::View>();
    view->setBackgroundColor(kit::Color::whiteColor());
    return view;
  });
}

const std::shared_ptr<kit::Label>& PayPasswordView::titleLabel() {
  return lazy(titleLabel_, [] { return sheetLabel("余额支付", kit::TextAlignment::Center); });
}

const std::shared_ptr<kit::Button>& PayPasswordView::cancelButton() {
  return lazy(cancelButton_, [] {
    auto button = std::make_shared<kit::Button>();
    button->setImage(kit::Image::named("cancelIcon"));
    return button;
  });
}

const std::shared_ptr<kit::View>& PayPasswordView::lineView() { return lazy(lineView_, sheetLine); }

const std::shared_ptr<kit::Label>& PayPasswordView::payMoneyTitleLabel() {
  return lazy(payMoneyTitleLabel_, [] { return sheetLabel("需付款"); });
}

const std::shared_ptr<kit::Label>& PayPasswordView::payMoneyLabel() {
  // A starting text that stays on the sheet until the owner sets the amount due.
  return lazy(payMoneyLabel_, [] { return sheetLabel("￥201.11", kit::TextAlignment::Right); });
}

const std::shared_ptr<kit::View>& PayPasswordView::line2View() { return lazy(line2View_, sheetLine); }

const std::shared_ptr<kit::Label>& PayPasswordView::myMoneyLabel() {
  return lazy(myMoneyLabel_, [] { return sheetLabel("", kit::TextAlignment::Right); });
}

const std::shared_ptr<kit::Label>& PayPasswordView::payPasswordTipsLabel() {
  return lazy(payPasswordTipsLabel_, [] { return sheetLabel("支付密码"); });
}

const std::shared_ptr<CorePasswordView>& PayPasswordView::codePasswordView() {
  return lazy(codePasswordView_, [] { return CorePasswordView::create(); });
}

const std::shared_ptr<kit::Button>& PayPasswordView::forgotButton() {
  return lazy(forgotButton_, [] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("忘记密码？");
    button->setTitleColor(kit::Color::blackColor());
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(12));
    button->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Right);
    return button;
  });
}

const std::shared_ptr<kit::Button>& PayPasswordView::confirmButton() {
  return lazy(confirmButton_, [] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("确认支付");
    button->setTitleColor(kit::Color::whiteColor());
    button->setBackgroundColor(kit::Color::rgb(40, 151, 237));
    button->setCornerRadius(5);
    return button;
  });
}

// Below the close button the gaps and fixed heights add up to 155 points (65 of gaps, two 1-point
// lines, two 44-point rows). Of the panel's 300 points that leaves 145 for the title row with its
// top gap, the amount, the balance, the tip and the forgot button; a taller row or larger font has
// to fit in there, since nothing scrolls.
void PayPasswordView::layoutPageSubviews() {
  auto self = std::static_pointer_cast<PayPasswordView>(shared_from_this());
  const double screenHeight = kit::Screen::mainScreen().bounds().size.height;
  bgTopView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(self);
    // On a 667-point screen the dimming is 667 - 300 = 367 points high, while the shown sheet is
    // 603 points high and its panel starts at 303. The 64 points they share are covered by the
    // panel.
    make.height().equalTo(screenHeight - kPanelHeight);
  });
  bgView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(self);
    make.height().equalTo(kPanelHeight);
  });
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(bgView_);
    make.top().equalTo(bgView_).offset(10);
  });
  cancelButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(titleLabel_);
    make.right().equalTo(bgView_).offset(-kSheetMargin);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(bgView_).inset(kSheetMargin);
    // Hung from the close button and not from the title, so the height of the icon decides where
    // the rows below begin.
    make.top().equalTo(cancelButton_->bottomAnchor()).offset(10);
    make.height().equalTo(1);
  });
  payMoneyTitleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(bgView_).offset(kSheetMargin);
    make.top().equalTo(lineView_->bottomAnchor()).offset(10);
  });
  payMoneyLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(payMoneyTitleLabel_);
    make.right().equalTo(bgView_).offset(-kSheetMargin);
  });
  line2View()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(bgView_).inset(kSheetMargin);
    // Follows the amount label, so the line moves down if the owner gives the amount a larger
    // font.
    make.top().equalTo(payMoneyLabel_->bottomAnchor()).offset(10);
    make.height().equalTo(1);
  });
  myMoneyLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(line2View_->bottomAnchor()).offset(10);
    // Tied to the amount's right edge and not to the panel, so the two figures stay aligned if the
    // margin changes.
    make.right().equalTo(payMoneyLabel_->rightAnchor());
  });
  payPasswordTipsLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(bgView_).offset(kSheetMargin);
    make.top().equalTo(myMoneyLabel_->bottomAnchor()).offset(10);
  });
  codePasswordView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(bgView_).inset(kSheetMargin);
    make.top().equalTo(payPasswordTipsLabel_->bottomAnchor()).offset(10);
    make.height().equalTo(44);
  });
  forgotButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(codePasswordView_->bottomAnchor());
    make.right().equalTo(codePasswordView_->rightAnchor());
  });
  confirmButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(bgView_).offset(kSheetMargin);
    make.right().equalTo(codePasswordView_->rightAnchor());
    make.top().equalTo(forgotButton_->bottomAnchor()).offset(5);
    make.height().equalTo(44);
  });
  codePasswordView()->endInput();
}

// The panel slides while the dimming fades in place: the dimming moves against the sheet by
// as much as the sheet moves, in the same animation, so on the screen it stays where it rests.
void PayPasswordView::showAnimated() {
  const kit::Size screen = kit::Screen::mainScreen().bounds().size;
  const double height = screen.height - kTopInset;
  // A previous hideAnimated() leaves the sheet translated. The transform is cleared before the
  // frame is set, or the old shift would be added to the new position.
  setTransform(kit::Transform());
  setFrame(kit::Rect(0, screen.height, screen.width, height));
  // On a 667-point screen the sheet starts at 667 and the dimming at -667 within it, so the
  // dimming shows at 0. Both run to 0 over the same time and cancel out at every step.
  bgTopView()->setTransform(kit::Transform::translation(0, -screen.height));
  bgTopView_->setAlpha(0);
  kit::View::animateWithDuration(kSlideDuration, [this, screen, height] {
    setFrame(kit::Rect(0, 0, screen.width, height));
    bgTopView_->setTransform(kit::Transform());
    bgTopView_->setAlpha(kDimmingAlpha);
  });
}

// Moves the sheet by transform and leaves its frame alone. On a 667-point screen the shift is 667
// - 64 = 603, the height showAnimated() gave the frame.
void PayPasswordView::hideAnimated() {
  const double shift = kit::Screen::mainScreen().bounds().size.height - kTopInset;
  kit::View::animateWithDuration(kSlideDuration, [this, shift] {
    // The shift is added to the transform already there, so hiding twice without showing in
    // between moves the sheet and the dimming twice as far; the next showAnimated() resets both.
    setTransform(transform().translatedBy(0, shift));
    bgTopView_->setTransform(bgTopView_->transform().translatedBy(0, -shift));
    bgTopView_->setAlpha(0);
  });
}

}  // namespace lz
