#include "app/PlaceholderTextView.h"

#include "kit/ui/TextMeasure.h"

#include <algorithm>

namespace lz {

namespace {
constexpr double kInset = 8;
constexpr double kPlaceholderFontSize = 16;
}  // namespace

PlaceholderTextView::PlaceholderTextView() : PlaceholderTextView(kit::Rect()) {}

PlaceholderTextView::PlaceholderTextView(kit::Rect frame) : kit::TextView(frame) {
  auto label = std::make_shared<kit::Label>();
  label->setNumberOfLines(0);
  label->setTextColor(placeholderColor_);
  addSubview(label);
  placeholderLabel_ = label;
  setFont(kit::Font::systemFontOfSize(kPlaceholderFontSize));
  // The subscription ends with the view, so `this` is safe in it.
  textChangeSubscription_ = kit::NotificationSubscription(
      kit::kTextViewTextDidChangeNotification, [this](const kit::Notification&) { textDidChange(); }, this);
}

PlaceholderTextView::~PlaceholderTextView() = default;

void PlaceholderTextView::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  if (auto label = placeholderLabel()) label->setText(placeholder_);
  fitPlaceholder();
}

void PlaceholderTextView::setPlaceholderColor(kit::Color color) {
  placeholderColor_ = color;
  if (auto label = placeholderLabel()) label->setTextColor(color);
}

void PlaceholderTextView::setText(std::string text) {
  kit::TextView::setText(std::move(text));
  textDidChange();
}

void PlaceholderTextView::setAttributedText(kit::AttributedString text) {
  kit::TextView::setAttributedText(std::move(text));
  textDidChange();
}

void PlaceholderTextView::setFont(kit::Font font) {
  kit::TextView::setFont(font);
  if (auto label = placeholderLabel()) label->setFont(font);
  fitPlaceholder();
}

void PlaceholderTextView::textDidChange() {
  if (auto label = placeholderLabel()) label->setHidden(!text().empty());
}

void PlaceholderTextView::layoutSubviews() {
  kit::TextView::layoutSubviews();
  fitPlaceholder();
}

void PlaceholderTextView::fitPlaceholder() {
  auto label = placeholderLabel();
  if (!label) return;
  double width = std::max(0.0, frame().width() - 2 * kInset);
  double height = label->sizeThatFits({width, kit::TextMeasure::kUnbounded}).height;
  label->setFrame(kit::Rect(kInset, kInset, width, height));
}

}  // namespace lz
