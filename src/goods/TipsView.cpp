/*
 * Builds a notice out of a half-transparent black layer and a white card with text, a dividing
 * line and two buttons. The parts are made on first use by their getters; the constructor puts
 * them into the view tree, and create() then adds the constraints that tie them together. Nothing
 * is wired to the buttons here, so a tap does nothing until the caller adds an action.
 */
#include "goods/TipsView.h"

#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"

namespace lz {

namespace {

constexpr double kTipsFontSize = 14;
constexpr double kTipsButtonHeight = 40;

// True just for a screen exactly 568 points high; there the buttons get narrower.
bool tipsOnCompactScreen() { return kit::Screen::mainScreen().bounds().height() == 568; }

std::shared_ptr<kit::Button> tipsButton(const char* title) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(kTipsFontSize));
  button->setCornerRadius(5);
  return button;
}

}  // namespace

// Layout waits until make_shared has returned, because layoutPageSubviews() calls
// shared_from_this(), which needs an owning shared_ptr and so cannot work inside the constructor.
std::shared_ptr<TipsView> TipsView::create(kit::Rect frame) {
  auto notice = std::make_shared<TipsView>(Passkey(), frame);
  notice->layoutPageSubviews();
  return notice;
}

TipsView::TipsView(Passkey, kit::Rect frame) : kit::View(frame) {
  // The dimming layer goes in first so that the card lies above it. The card is its sibling, not
  // its child, which keeps the 0.4 alpha off the card.
  addSubview(allView());
  addSubview(bgView());
  bgView_->addSubview(tipsLabel());
  bgView_->addSubview(lineView());
  bgView_->addSubview(backButton());
  bgView_->addSubview(payButton());
}

const std::shared_ptr<kit::View>& TipsView::allView() {
  return lazy(allView_, [] {
    auto layer = std::make_shared<kit::View>();
    layer->setBackgroundColor(kit::Color::blackColor());
    layer->setAlpha(0.4);
    return layer;
  });
}

const std::shared_ptr<kit::View>& TipsView::bgView() {
  return lazy(bgView_, [] {
    auto card = std::make_shared<kit::View>();
    card->setBackgroundColor(kit::Color::whiteColor());
    card->setCornerRadius(5);
    return card;
  });
}

const std::shared_ptr<kit::Label>& TipsView::tipsLabel() {
  return lazy(tipsLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    label->setText("抱歉，您购物车的部分商品因库存不足，需和其他商品分开，生成预订单！");
    label->setFont(kit::Font::systemFontOfSize(kTipsFontSize));
    label->setNumberOfLines(2);
    label->setLineBreakMode(kit::LineBreakMode::CharWrap);
    return label;
  });
}

const std::shared_ptr<kit::View>& TipsView::lineView() {
  return lazy(lineView_, [] {
    auto line = std::make_shared<kit::View>();
    line->setBackgroundColor(kit::Color::rgb(224, 224, 224));
    return line;
  });
}

const std::shared_ptr<kit::Button>& TipsView::backButton() {
  return lazy(backButton_, [] {
    auto button = tipsButton("返回");
    button->setTitleColor(kit::Color::blackColor());
    button->setBorderWidth(1);
    button->setBorderColor(palette::kGrey);
    return button;
  });
}

const std::shared_ptr<kit::Button>& TipsView::payButton() {
  return lazy(payButton_, [] {
    auto button = tipsButton("去结算");
    button->setTitleColor(kit::Color::whiteColor());
    button->setBackgroundColor(kit::Color::rgb(236, 41, 41));
    return button;
  });
}

void TipsView::layoutPageSubviews() {
  auto self = shared_from_this();
  // The label, and with it the button row, is 120 narrower than the notice. At a width of 320 that
  // leaves 200: two buttons of 80 fit with 40 between them, while two of 120 would overlap.
  const kit::Size buttonSize{tipsOnCompactScreen() ? 80.0 : 120.0, kTipsButtonHeight};
  allView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });
  bgView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(self).inset(30);
    make.centerY().equalTo(allView_);
    // The card has no height of its own: it ends 30 below the buttons, so it grows with the text.
    // Besides the label it takes 30 + 20 + 1 + 20 + 40 + 30 = 141.
    make.bottom().equalTo(backButton()->bottomAnchor()).offset(30);
  });
  tipsLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(bgView_).inset(30);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(bgView_).inset(10);
    make.top().equalTo(tipsLabel_->bottomAnchor()).offset(20);
    make.height().equalTo(1);
  });
  backButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(lineView_->bottomAnchor()).offset(20);
    make.left().equalTo(tipsLabel_);
    make.size().equalTo(buttonSize);
  });
  payButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(lineView_->bottomAnchor()).offset(20);
    make.right().equalTo(tipsLabel_);
    make.size().equalTo(buttonSize);
  });
}

}  // namespace lz
