/*
 * Covers a view with a centred dark box that holds a text and leaves space for a spinner.
 * showInView() and hide() switch showing_ and both advance generation_, which tells a finished
 * fade whether it may still take the overlay off. layoutSubviews() sizes the box around the text,
 * and spinnerFrame() derives its answer from that box, so it is meaningful only after a layout
 * pass.
 */
#include "kit/ui/ProgressOverlay.h"

#include "kit/ui/Label.h"

#include <algorithm>

namespace kit {

namespace {
constexpr double kBoxPadding = 20;
constexpr double kSpinnerSize = 37;
}  // namespace

ProgressOverlay::ProgressOverlay() {
  setBackgroundColor(Color::clearColor());
  box_ = std::make_shared<View>();
  box_->setBackgroundColor(Color::white(0, 0.8));
  box_->setCornerRadius(5);
  addSubview(box_);
  label_ = std::make_shared<Label>();
  label_->setTextColor(Color::whiteColor());
  label_->setFont(Font::boldSystemFontOfSize(16));
  label_->setTextAlignment(TextAlignment::Center);
  box_->addSubview(label_);
}

const std::string& ProgressOverlay::text() const { return label_->text(); }

Rect ProgressOverlay::spinnerFrame() const {
  const Rect box = box_->frame();
  return Rect(box.midX() - kSpinnerSize / 2, box.minY() + kBoxPadding, kSpinnerSize, kSpinnerSize);
}

void ProgressOverlay::showInView(const std::shared_ptr<View>& view, const std::string& text) {
  if (!view) return;
  // Makes the completion of a fade still under way stale, so it cannot remove the overlay that is
  // now being shown again.
  ++generation_;
  label_->setText(text);
  removeAllAnimations();
  // An earlier animated hide leaves the alpha at 0.
  setAlpha(1);
  setUserInteractionEnabled(true);
  showing_ = true;
  // shared_from_this() requires the overlay to be owned by a shared_ptr already.
  view->addSubview(shared_from_this());
  setFrame(view->bounds());
  setNeedsLayout();
}

void ProgressOverlay::hide(bool animated) {
  if (!showing_) return;
  showing_ = false;
  // The overlay stays in the view tree while it fades, and must not take touches during that time.
  setUserInteractionEnabled(false);
  const unsigned long generation = ++generation_;
  if (!animated) {
    removeFromSuperview();
    return;
  }
  // The completion holds the overlay weakly, so a pending fade does not keep it alive.
  std::weak_ptr<View> weak = weak_from_this();
  animateWithDuration(kFadeDuration, [this] { setAlpha(0); }, [weak, generation](bool) {
    auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock());
    // Shown again meanwhile: stay.
    if (self && self->generation_ == generation) self->removeFromSuperview();
  });
}

void ProgressOverlay::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  Size text = label_->intrinsicContentSize();
  // A text of 100 by 20 gives a box 140 wide and 37 + 28 + 40 = 105 high. With a text size of zero
  // the gap of 8 goes too, and the box is a square of 77.
  double width = std::max(text.width, kSpinnerSize) + 2 * kBoxPadding;
  double height = kSpinnerSize + (text.height > 0 ? text.height + 8 : 0) + 2 * kBoxPadding;
  box_->setFrame(Rect((b.width() - width) / 2, (b.height() - height) / 2, width, height));
  // In the box's own coordinates, since the label is a subview of the box and not of the overlay.
  label_->setFrame(Rect(kBoxPadding, kBoxPadding + kSpinnerSize + 8, width - 2 * kBoxPadding, text.height));
}

}  // namespace kit
