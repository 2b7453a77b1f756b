/*
 * Shows a count in a view whose frame is worked out rather than set directly: circle_ keeps the
 * rectangle asked for, and fitToText derives the frame from it, the label's text and the label's
 * font. setCircleFrame, setKeepsLeftEdge and setCount lead there, so the badge narrows again when
 * the number gets shorter. The label then fills the bounds on the layout pass.
 */
#include "kit/ui/CountBadge.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace kit {

CountBadge::CountBadge() : View(Rect(0, 0, 20, 20)) {
  setUserInteractionEnabled(false);
  setBackgroundColor(Color::redColor());
  setClipsToBounds(true);
  label_ = std::make_shared<Label>();
  label_->setTextAlignment(TextAlignment::Center);
  label_->setTextColor(Color::whiteColor());
  addSubview(label_);
  // Needs label_ in place, since it sets the label's font and measures its text.
  setCircleFrame(frame());
  setCount(0);
}

std::shared_ptr<CountBadge> CountBadge::attach(const std::shared_ptr<View>& view) {
  auto badge = std::make_shared<CountBadge>();
  if (view) view->addSubview(badge);
  return badge;
}

void CountBadge::setCircleFrame(Rect frame) {
  circle_ = frame;
  setCornerRadius(std::min(frame.width(), frame.height()) / 2);
  label_->setFont(Font::systemFontOfSize(std::max(8.0, frame.height() * 0.6)));
  fitToText();
}

// The number keeps a quarter of the height clear on either side.
void CountBadge::fitToText() {
  const double textWidth = label_->text().empty() ? 0 : TextMeasure::size(label_->text(), label_->font()).width;
  // With a 15 by 15 circle at x 35 and text 20 wide, the width is ceil(20 + 7.5) = 28 and the
  // centred left edge is 42.5 - 14 = 28.5.
  const double width = std::max(circle_.width(), std::ceil(textWidth + circle_.height() / 2));
  const double left = keepsLeftEdge_ ? circle_.x() : circle_.midX() - width / 2;
  setFrame(Rect(left, circle_.y(), width, circle_.height()));
  setNeedsLayout();
}

void CountBadge::setKeepsLeftEdge(bool keeps) {
  keepsLeftEdge_ = keeps;
  fitToText();
}

void CountBadge::setCircleColor(Color circle, Color text) {
  setBackgroundColor(circle);
  label_->setTextColor(text);
}

Color CountBadge::textColor() const { return label_->textColor(); }

void CountBadge::setCount(long count) {
  count_ = count;
  label_->setText(count > 0 ? std::to_string(count) : std::string());
  setHidden(count <= 0);
  fitToText();
  // Views added to the marked view after the badge must not cover it.
  if (auto parent = superview()) parent->bringSubviewToFront(shared_from_this());
}

std::string CountBadge::text() const { return label_->text(); }

void CountBadge::layoutSubviews() {
  View::layoutSubviews();
  label_->setFrame(bounds());
}

}  // namespace kit
