/*
 * Builds two choice fields, a button and three hairlines, and turns touches into calls on a weakly
 * held delegate. A tap on a field starts editing, which is ended at once and passed on by the
 * field's tag; the button reports through getCode. Nothing reaches a listener before setDelegate,
 * which stores it and also connects the fields to the header.
 */
#include "account/CodeHerderView.h"

#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "screen/Palette.h"

namespace lz {

namespace {

std::shared_ptr<kit::View> hairline() {
  auto line = std::make_shared<kit::View>();
  line->setBackgroundColor(kit::Color::rgb(221, 221, 221));
  return line;
}

}  // namespace

CodeHerderView::CodeHerderView() : CodeHerderView(kit::Rect()) {}

CodeHerderView::CodeHerderView(kit::Rect frame) : kit::CollectionReusableView(frame) {
  topLineView_ = hairline();
  levelTextField_ = choiceField("等\u3000\u3000级", kLevelFieldTag);
  centerLineView_ = hairline();
  brandTextField_ = choiceField("代理品牌", kBrandFieldTag);
  bottomLineView_ = hairline();
  button_ = std::make_shared<kit::Button>();
  button_->setTitle("获取");
  button_->setTitleColor(kit::Color::whiteColor());
  button_->setBackgroundColor(palette::kBlue);
  button_->setCornerRadius(5);
  button_->addTarget(this, &CodeHerderView::getCode, kit::ControlEvent::TouchUpInside);
  for (const auto& view : std::vector<std::shared_ptr<kit::View>>{topLineView_, levelTextField_, centerLineView_,
                                                                  brandTextField_, bottomLineView_, button_}) {
    addSubview(view);
  }
}

std::shared_ptr<kit::TextField> CodeHerderView::choiceField(const char* caption, long tag) {
  auto field = std::make_shared<kit::TextField>();
  field->setTag(tag);
  field->setPlaceholder("请选择");
  field->setFont(kit::Font::systemFontOfSize(15));
  auto label = std::make_shared<kit::Label>(kit::Rect(0, 0, 90, kFieldHeight));
  label->setText(caption);
  label->setFont(kit::Font::systemFontOfSize(15));
  field->setLeftView(label);
  field->setLeftViewMode(kit::TextFieldViewMode::Always);
  return field;
}

void CodeHerderView::setDelegate(std::weak_ptr<CodeHerderViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  levelTextField_->setDelegate(kit::weakFrom(this));
  brandTextField_->setDelegate(kit::weakFrom(this));
}

void CodeHerderView::textFieldDidBeginEditing(kit::TextField& textField) {
  // Focus is given up before the delegate is looked up, so the field acts as a button even when
  // nobody listens.
  textField.resignFirstResponder();
  // The local shared_ptr keeps the listener alive for the length of the call.
  auto listener = delegate();
  if (!listener) return;
  if (textField.tag() == kLevelFieldTag) {
    listener->selectedLevel(textField);
  } else {
    listener->selectedBrand(textField);
  }
}

void CodeHerderView::getCode() {
  if (auto listener = delegate()) listener->getCodeAction(*button_);
}

void CodeHerderView::layoutSubviews() {
  kit::CollectionReusableView::layoutSubviews();
  // One device pixel: at scale 3 a hairline is a third of a point high.
  const double hairlineHeight = 1.0 / kit::Screen::mainScreen().scale();
  const double width = bounds().width();
  const double inset = 20;
  double y = kFieldsTop;
  // Puts a view at the running y and moves y below it, so the order of the calls is the order on
  // screen. The fields and gaps give 20 + 44 + 44 + 20 + 44 = 172, which is kHeight; at scale 2
  // the hairlines add 1.5 and the button ends at 173.5.
  auto place = [&](const std::shared_ptr<kit::View>& view, double left, double height) {
    view->setFrame(kit::Rect(left, y, width - 2 * left, height));
    y += height;
  };
  place(topLineView_, 0, hairlineHeight);
  place(levelTextField_, inset, kFieldHeight);
  place(centerLineView_, 0, hairlineHeight);
  place(brandTextField_, inset, kFieldHeight);
  place(bottomLineView_, 0, hairlineHeight);
  y += kButtonGap;
  place(button_, inset, kFieldHeight);
}

}  // namespace lz
