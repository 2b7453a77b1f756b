/*
 * Builds a return form as a single column of fields, with a scan button over the first and a
 * submit button at the foot. create first constructs the view, whose constructor adds the parts,
 * and then places them; the two steps are separate because placing needs a shared_ptr to the view
 * itself. Each part is made by its getter on first use and kept, so the constructor, the layout
 * and outside callers work on the same objects.
 */
#include "orders/ReturnGoodsView.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

namespace {

constexpr double kReturnFieldHeight = 44;
constexpr double kReturnFieldMargin = 20;
constexpr double kReturnFontSize = 14;
constexpr double kReturnGap = 20;
constexpr double kReturnReasonHeight = 250;
constexpr double kReturnSubmitTop = 30;
constexpr double kReturnSubmitHeight = 50;
constexpr double kReturnScanRight = 10;

std::shared_ptr<kit::TextField> returnField(const char* placeholder) {
  return PageStyle::paddedField(placeholder, kReturnFieldMargin, kReturnFieldMargin, kReturnFontSize);
}

}  // namespace

std::shared_ptr<ReturnGoodsView> ReturnGoodsView::create(kit::Rect frame) {
  // The constructor is public so that make_shared can call it, but Passkey is private, which
  // leaves create as the way in from outside.
  auto form = std::make_shared<ReturnGoodsView>(Passkey(), frame);
  form->layoutPageSubviews();
  return form;
}

ReturnGoodsView::ReturnGoodsView(Passkey, kit::Rect frame) : kit::View(frame) {
  setBackgroundColor(palette::kPage);
  addSubview(codeTextField());
  // Added after the code field, so it is drawn over it and receives the taps at that end.
  addSubview(scanButton());
  addSubview(goodsContentTextField());
  addSubview(goodsCountTextField());
  addSubview(returnReasonTextView());
  addSubview(submitButton());
}

const std::shared_ptr<kit::TextField>& ReturnGoodsView::codeTextField() {
  return lazy(codeTextField_, [] { return returnField("退货条码"); });
}

const std::shared_ptr<kit::Button>& ReturnGoodsView::scanButton() {
  return lazy(scanButton_, [] {
    auto button = std::make_shared<kit::Button>();
    button->setImage(kit::Image::named("形状-12"));
    return button;
  });
}

const std::shared_ptr<kit::TextField>& ReturnGoodsView::goodsContentTextField() {
  return lazy(goodsContentTextField_, [] {
    auto field = returnField("出货内容 自动生成，无需输入");
    // The user cannot type here, so the text has to be set from code.
    field->setUserInteractionEnabled(false);
    return field;
  });
}

const std::shared_ptr<kit::TextField>& ReturnGoodsView::goodsCountTextField() {
  return lazy(goodsCountTextField_, [] {
    auto field = returnField("退货数量");
    field->setKeyboardType(kit::KeyboardType::NumberPad);
    field->setKeyboardAppearance(kit::KeyboardAppearance::Dark);
    return field;
  });
}

const std::shared_ptr<PlaceholderTextView>& ReturnGoodsView::returnReasonTextView() {
  return lazy(returnReasonTextView_, [] {
    auto reason = std::make_shared<PlaceholderTextView>();
    reason->setFont(kit::Font::systemFontOfSize(kReturnFontSize));
    reason->setPlaceholder("请在此输入退货原因，不多于100字");
    return reason;
  });
}

const std::shared_ptr<kit::Button>& ReturnGoodsView::submitButton() {
  return lazy(submitButton_, [] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("提交");
    button->setTitleColor(kit::Color::whiteColor());
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
    button->setBackgroundColor(kSubmitColor);
    button->setCornerRadius(3);
    return button;
  });
}

void ReturnGoodsView::layoutPageSubviews() {
  auto self = shared_from_this();
  codeTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(self);
    make.height().equalTo(kReturnFieldHeight);
  });
  scanButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(codeTextField());
    // Positive offsets point right, so the minus sign brings the button 10 points in from the
    // edge.
    make.right().equalTo(self).offset(-kReturnScanRight);
  });
  // Carries the previous field down the loop. The code field ends at 44, so the contents run from
  // 64 to 108 and the count from 128 to 172. The reason box hangs from the count field, which must
  // therefore stay last in the loop.
  std::shared_ptr<kit::View> above = codeTextField();
  for (const auto& field : {goodsContentTextField(), goodsCountTextField()}) {
    field->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(self);
      make.top().equalTo(above->bottomAnchor()).offset(kReturnGap);
      make.height().equalTo(kReturnFieldHeight);
    });
    above = field;
  }
  returnReasonTextView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(self);
    // The box starts at 172 + 20 = 192 and ends at 442.
    make.top().equalTo(goodsCountTextField()->bottomAnchor()).offset(kReturnGap);
    make.height().equalTo(kReturnReasonHeight);
  });
  submitButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The button runs from 442 + 30 = 472 to 522, the depth quoted in the header, so a change to
    // any height or vertical gap above changes that figure too.
    make.top().equalTo(returnReasonTextView()->bottomAnchor()).offset(kReturnSubmitTop);
    make.left().right().equalTo(self).inset(kReturnGap);
    make.height().equalTo(kReturnSubmitHeight);
  });
}

}  // namespace lz
