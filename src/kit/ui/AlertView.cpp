/*
 * Builds and runs a modal alert or bottom sheet: a dimmed full-size view holding a box with text
 * and buttons. The titles in buttonTitles_ are the source, and the button views are rebuilt from
 * them whenever one is added, so both share the same indices. Showing hands the view to a window
 * and records a motion for it. A tap climbs from the button to its alert, which tells the delegate
 * of the click, leaves the window, then tells of the dismissal. Frames are computed from the
 * current bounds, text and buttons at layout time.
 */
#include "kit/ui/AlertView.h"

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

namespace {
constexpr double kAlertWidth = 270;
constexpr double kButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
constexpr double kMargin = 16;
constexpr double kSheetCornerRadius = 13;
constexpr double kSeparator = 0.5;
}  // namespace

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : style_(Style::Alert), title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  if (cancelButtonTitle) {
    // The cancel title goes in first so that its index is 0; without one, cancelIndex_ keeps its
    // -1, which matches no button.
    cancelIndex_ = 0;
    buttonTitles_.push_back(*cancelButtonTitle);
  }
  for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));
  build();
}

AlertView::AlertView(Style style, std::optional<std::string> title, std::optional<std::string> message)
    : style_(style), title_(std::move(title)), message_(std::move(message)) {
  build();
}

// Both constructors end here, once style_ and the titles are set, since the choice of views, fonts
// and corners depends on them. The panel exists for sheets alone, and later code tests panel_ to
// tell the two layouts apart.
void AlertView::build() {
  setBackgroundColor(Color::white(0, 0.4));
  box_ = std::make_shared<View>();
  box_->setBackgroundColor(Color::white(0.97));
  box_->setCornerRadius(style_ == Style::Alert ? 13 : 0);
  box_->setClipsToBounds(true);
  addSubview(box_);
  // A sheet's title and choices lie on a light panel of their own, its cancel button apart;
  // the panel's grey shows between the choices as their separators.
  auto* textParent = box_.get();
  if (style_ == Style::ActionSheet) {
    panel_ = std::make_shared<View>();
    panel_->setBackgroundColor(Color::white(0.8));
    panel_->setCornerRadius(kSheetCornerRadius);
    panel_->setClipsToBounds(true);
    box_->addSubview(panel_);
    titleBand_ = std::make_shared<View>();
    titleBand_->setBackgroundColor(Color::white(0.97));
    panel_->addSubview(titleBand_);
    textParent = panel_.get();
  }
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setFont(style_ == Style::Alert ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(13));
  titleLabel_->setTextColor(style_ == Style::Alert ? Color::blackColor() : Color::grayColor());
  textParent->addSubview(titleLabel_);
  messageLabel_ = std::make_shared<Label>();
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setTextAlignment(TextAlignment::Center);
  messageLabel_->setFont(Font::systemFontOfSize(13));
  textParent->addSubview(messageLabel_);
  // The setters take their argument by value, so passing the member itself hands over a copy and
  // the move back into it is harmless. An absent text becomes an empty label, which layout gives
  // no height.
  setTitle(title_);
  setMessage(message_);
  // Buttons come last because they are added to box_ or panel_, which must exist by then.
  rebuildButtons();
}

void AlertView::setTitle(std::optional<std::string> title) {
  title_ = std::move(title);
  titleLabel_->setText(title_.value_or(""));
  setNeedsLayout();
}

void AlertView::setMessage(std::optional<std::string> message) {
  message_ = std::move(message);
  messageLabel_->setText(message_.value_or(""));
  setNeedsLayout();
}

long AlertView::addButtonWithTitle(std::string title) {
  buttonTitles_.push_back(std::move(title));
  rebuildButtons();
  // The new button is the last one, so its index is the count less one: with a cancel button and
  // one other, the third gets 2.
  return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(long index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttonTitles_[static_cast<std::size_t>(index)];
}

// Gives 1 when the cancel button is at 0 and another follows, 0 when there is no cancel button,
// and -1 when no other button exists.
long AlertView::firstOtherButtonIndex() const {
  for (long i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelIndex_) return i;
  }
  return -1;
}

// Replaces every button view, so pointers taken from buttons() earlier no longer belong to the
// alert. Parent, font and corners depend on cancelIndex_ here: a subclass that changes the index
// must call this afterwards for them to follow.
void AlertView::rebuildButtons() {
  for (auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  for (std::size_t i = 0; i < buttonTitles_.size(); ++i) {
    auto button = std::make_shared<Button>(ButtonType::System);
    button->setTitle(buttonTitles_[i]);
    const bool cancel = static_cast<long>(i) == cancelIndex_;
    button->titleLabel()->setFont(cancel && style_ == Style::Alert ? Font::boldSystemFontOfSize(17)
                                                                   : Font::systemFontOfSize(style_ == Style::Alert ? 17 : 20));
    button->setBackgroundColor(Color::white(0.97));
    const long index = static_cast<long>(i);
    // A raw pointer, because a shared one captured in the button's own action would make the
    // button keep itself alive.
    Button* raw = button.get();
    // The button reaches its alert through the tree, so it never outlives it as a pointer.
    button->addAction([raw, index] {
      for (auto at = raw->superview(); at; at = at->superview()) {
        if (auto alert = std::dynamic_pointer_cast<AlertView>(at)) {
          alert->clickButtonAtIndex(index);
          return;
        }
      }
    }, ControlEvent::TouchUpInside);
    // Choices of a sheet go into the panel, which clips them to its rounded corners. The cancel
    // button lies outside it and so needs corners of its own.
    if (panel_ && !cancel) {
      panel_->addSubview(button);
    } else {
      if (panel_) {
        button->setCornerRadius(kSheetCornerRadius);
        button->setClipsToBounds(true);
      }
      box_->addSubview(button);
    }
    buttons_.push_back(button);
  }
  setNeedsLayout();
}

void AlertView::show() {
  if (auto window = Application::sharedApplication().keyWindow()) showOn(*window);
}

void AlertView::showOn(Window& window) {
  const auto shown = window.alerts();
  // An alert already on this window is left as it is, so a second call neither lists it twice nor
  // replays its entrance.
  if (std::any_of(shown.begin(), shown.end(), [this](const auto& alert) { return alert.get() == this; })) return;
  window.showAlert(std::static_pointer_cast<AlertView>(shared_from_this()));
  recordMotion(window, true);
}

void AlertView::recordMotion(Window& window, bool appearing) {
  ScreenTransition motion;
  motion.style = style_ == Style::ActionSheet ? ScreenTransitionStyle::Sheet : ScreenTransitionStyle::Alert;
  motion.container = window.weak_from_this();
  motion.front = shared_from_this();
  // Cover runs from 0 (away) to 1 (fully shown), so leaving is the same motion with its ends
  // swapped.
  motion.fromCover = appearing ? 0 : 1;
  motion.toCover = appearing ? 1 : 0;
  motion.duration = ScreenTransition::kAlertDuration;
  motion.curve = appearing ? AnimationCurve::EaseOut : AnimationCurve::EaseIn;
  ScreenTransitions::shared().begin(std::move(motion));
}

bool AlertView::isVisible() const {
  auto w = window();
  if (!w) return false;
  // True for the topmost alert alone; one covered by a later alert answers false although it is
  // still on the window.
  return w->topAlert().get() == this;
}

void AlertView::dismissWithClickedButtonIndex(long buttonIndex, bool animated) {
  // The window may hold the last reference, so this one keeps the alert alive until the delegate
  // has been told.
  auto keep = shared_from_this();
  // The window is held in a local because it is still needed for the motion after the alert has
  // left it. An alert on no window skips this, yet its delegate still hears of the dismissal.
  if (auto w = window()) {
    w->removeAlert(*this);
    if (animated) {
      recordMotion(*w, false);
    } else {
      ScreenTransitions::shared().dropAlert(*this);  // not even the rise, if it still plays
    }
  }
  notifyDismissed(buttonIndex);
}

void AlertView::clickButtonAtIndex(long buttonIndex) {
  auto keep = shared_from_this();
  // The click is told before the alert leaves, so the delegate still finds it in place; the guard
  // above covers a delegate that lets go of its reference.
  notifyClicked(buttonIndex);
  dismissWithClickedButtonIndex(buttonIndex, true);
}

void AlertView::notifyClicked(long buttonIndex) {
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, buttonIndex);
}

void AlertView::notifyDismissed(long buttonIndex) {
  if (auto d = delegate()) d->alertViewDidDismissWithButtonIndex(*this, buttonIndex);
}

// Works downwards with y as the height used so far: texts first, then buttons, and finally the box
// around the total. An alert is centred, a sheet is anchored 8 points above the bottom.
void AlertView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  const bool sheet = style_ == Style::ActionSheet;
  const double width = sheet ? b.width() - 16 : kAlertWidth;
  const double textWidth = width - 2 * kMargin;
  double y = 0;
  auto placeLabel = [&](const std::shared_ptr<Label>& label) {
    if (label->text().empty()) {
      label->setFrame(Rect(kMargin, y, textWidth, 0));
      return;
    }
    // The first text shown gets 20 points above it, the second 4. With a title 20 high and a
    // message 16 high, y goes 20, 40, 44, 60, and the closing padding makes it 80. A message
    // without a title counts as first.
    y += y == 0 ? 20 : 4;
    Size s = label->sizeThatFits(Size{textWidth, TextMeasure::kUnbounded});
    label->setFrame(Rect(kMargin, y, textWidth, s.height));
    y += s.height;
  };
  placeLabel(titleLabel_);
  placeLabel(messageLabel_);
  if (y > 0) y += 20;
  const double textHeight = y;
  const double buttonHeight = sheet ? kSheetButtonHeight : kButtonHeight;
  const bool sideBySide = !sheet && buttons_.size() == 2;
  // Alerts show a separator above every button; a sheet only between parts of its panel.
  auto separatorAt = [&](double at) { return sheet && at == 0 ? 0.0 : kSeparator; };
  if (sideBySide) {
    // The halves leave a 0.5 gap: at width 270 the left ends at 134.75 and the right starts at
    // 135.25.
    buttons_[0]->setFrame(Rect(0, y + kSeparator, width / 2 - 0.25, buttonHeight));
    buttons_[1]->setFrame(Rect(width / 2 + 0.25, y + kSeparator, width / 2 - 0.25, buttonHeight));
    y += buttonHeight + kSeparator;
  } else {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      const bool cancelAtBottom = sheet && static_cast<long>(i) == cancelIndex_;
      // The sheet's cancel button is skipped here and placed below the panel later, whatever its
      // index.
      if (cancelAtBottom) continue;
      const double separator = separatorAt(y);
      buttons_[i]->setFrame(Rect(0, y + separator, width, buttonHeight));
      y += buttonHeight + separator;
    }
  }
  if (sheet) {
    double boxHeight = y;
    // The 8 point gap is needed only when there is a panel to part from. In bounds 320 by 480 with
    // no text, two choices and a cancel button, the panel is 57 + 57.5 = 114.5 high and
    // cancelSpace is 65, so top is 292.5 and the box ends at 472.
    const double cancelSpace = cancelIndex_ >= 0 ? kSheetButtonHeight + (boxHeight > 0 ? 8 : 0) : 0;
    double top = b.height() - 8 - cancelSpace - boxHeight;
    box_->setFrame(Rect(8, top, width, boxHeight + cancelSpace));
    panel_->setFrame(Rect(0, 0, width, boxHeight));
    titleBand_->setFrame(Rect(0, 0, width, textHeight));
    // The upper bound guards against a cancel index that has no button view yet.
    if (cancelIndex_ >= 0 && static_cast<std::size_t>(cancelIndex_) < buttons_.size()) {
      const double cancelTop = boxHeight > 0 ? boxHeight + 8 : 0;
      buttons_[static_cast<std::size_t>(cancelIndex_)]->setFrame(Rect(0, cancelTop, width, kSheetButtonHeight));
    }
    // Clear, so that the dimming shows through the gap between panel and cancel button.
    box_->setBackgroundColor(Color::clearColor());
  } else {
    box_->setFrame(Rect((b.width() - width) / 2, (b.height() - y) / 2, width, y));
  }
}

}  // namespace kit
