/*
 * Turns keyboard edits and focus changes into delegate questions, stored text, notifications and
 * control actions. Typing and deletion go through replace(), which asks allows() and then runs
 * apply(); paste() calls the two itself so it can shorten the text in between. Gaining or losing
 * focus flips editing_, which shows() reads to decide whether a side view is in the hierarchy. The
 * edit and focus paths take shared_from_this() before calling out, so the field must already be
 * owned by a std::shared_ptr.
 */
#include "kit/ui/TextField.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/PastedText.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

TextField::TextField() = default;

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(std::string text) {
  text_ = std::move(text);
  invalidateIntrinsicContentSize();
}

void TextField::setFont(Font font) {
  font_ = std::move(font);
  invalidateIntrinsicContentSize();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  invalidateIntrinsicContentSize();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
  // The mode setters and the focus changes pass the current view back in to have its visibility
  // decided again. Taking it out first covers that case, and the by-value parameter keeps the view
  // alive meanwhile.
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  if (leftView_ && shows(leftViewMode_)) addSubview(leftView_);
  setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
  leftViewMode_ = mode;
  setLeftView(leftView_);
}

void TextField::setRightView(std::shared_ptr<View> view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  if (rightView_ && shows(rightViewMode_)) addSubview(rightView_);
  setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
  rightViewMode_ = mode;
  setRightView(rightView_);
}

bool TextField::shows(TextFieldViewMode mode) const {
  switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
  }
  return false;
}

// --- Keyboard ---------------------------------------------------------------------------

bool TextField::replace(TextRange range, const std::string& replacement) {
  // A delegate, observer or action may drop the last outside reference to the field; `keep` holds
  // it until the call returns.
  auto keep = shared_from_this();
  return allows(range, replacement) && apply(range, replacement);
}

bool TextField::allows(TextRange range, const std::string& replacement) {
  auto d = delegate();
  return !d || d->textFieldShouldChangeCharactersInRangeReplacementString(*this, range, replacement);
}

bool TextField::apply(TextRange range, const std::string& replacement) {
  // The new text is stored before anyone is told, so observers and actions that read text() see
  // the changed value.
  text_ = replacingUtf16Range(text_, range, replacement);
  invalidateIntrinsicContentSize();
  NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  return true;
}

bool TextField::insertText(const std::string& text) {
  // Text goes in at the end, as a zero-length range: with "aé" in the field the range is {2, 0},
  // though the string is three bytes long.
  return replace(TextRange{utf16Length(text_), 0}, text);
}

bool TextField::deleteBackward() {
  if (text_.empty()) return false;
  // The last character, which is two UTF-16 units when outside the basic plane.
  std::size_t start = text_.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
  // For "a😀" (five bytes) the loop steps back from byte 4 to byte 1; units is 2 and length 3, so
  // the range is {1, 2}.
  std::size_t units = utf16Length(std::string_view(text_).substr(start));
  std::size_t length = utf16Length(text_);
  return replace(TextRange{length - units, units}, "");
}

bool TextField::paste(const std::string& text) {
  if (!canPerformAction(EditAction::Paste)) return false;
  auto keep = shared_from_this();
  const TextRange end{utf16Length(text_), 0};
  // Each candidate is put to the delegate here, so the accepted part goes straight to apply();
  // going through replace() would ask about it again.
  const std::string fitting =
      pasted::fittingStart(pasted::asOneLine(text), [&](const std::string& part) { return allows(end, part); });
  return !fitting.empty() && apply(end, fitting);
}

bool TextField::clear() {
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
  text_.clear();
  invalidateIntrinsicContentSize();
  NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  return true;
}

bool TextField::pressReturn() {
  auto keep = shared_from_this();
  bool allowed = true;
  if (auto d = delegate()) allowed = d->textFieldShouldReturn(*this);
  // Return gives up focus only when an EditingDidEndOnExit action is bound. Otherwise the key is
  // accepted and the field stays first responder.
  if (allowed && actionCount(ControlEvent::EditingDidEndOnExit) > 0) {
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    resignFirstResponder();
  }
  return allowed;
}

bool TextField::canPerformAction(EditAction action) const {
  // A secure field keeps its text from being copied or cut out, while pasting into it stays
  // possible.
  if (secure_ && (action == EditAction::Copy || action == EditAction::Cut)) return false;
  return true;
}

// --- Focus ------------------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const { return isEnabled() && !isHidden() && isUserInteractionEnabled(); }

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder() || !window()) return false;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  if (!Control::becomeFirstResponder()) return false;
  // Set once the base class has accepted focus and before the side views are set again, because
  // shows() reads it for WhileEditing and UnlessEditing.
  editing_ = true;
  setLeftView(leftView_);
  setRightView(rightView_);
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = shared_from_this();
  auto w = window();
  const bool forced = w && w->isForcingResign();
  // When the window forces the resign, the delegate is not asked and so cannot hold on to focus;
  // it still gets textFieldDidEndEditing.
  if (auto d = delegate(); !forced && d && !d->textFieldShouldEndEditing(*this)) return false;
  if (!Control::resignFirstResponder()) return false;
  editing_ = false;
  setLeftView(leftView_);
  setRightView(rightView_);
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidEnd);
  return true;
}

bool TextField::handleTap(Point) {
  if (isEnabled()) becomeFirstResponder();
  // The tap counts as taken even when the field is disabled or focus was refused.
  return true;
}

// --- Layout -----------------------------------------------------------------------------

Size TextField::intrinsicContentSize() const {
  const std::string& shown = text_.empty() ? placeholder_ : text_;
  double width = std::ceil(TextMeasure::size(shown, font_).width);
  double height = std::ceil(font_.lineHeight());
  // A rounded field is at least 30 points high: a line height of 17.2 rounds up to 18, plus 7 is
  // 25, so 30 is used; 25 plus 7 gives 32.
  if (borderStyle_ == TextBorderStyle::RoundedRect) height = std::max(height + 7, 30.0);
  // A side view that its mode keeps out of the hierarchy adds no width.
  if (leftView_ && leftView_->superview().get() == this) width += leftView_->frame().width();
  if (rightView_ && rightView_->superview().get() == this) width += rightView_->frame().width();
  return Size{width, height};
}

void TextField::layoutSubviews() {
  Control::layoutSubviews();
  const Rect b = bounds();
  if (leftView_ && leftView_->superview().get() == this) {
    Rect f = leftView_->frame();
    leftView_->setFrame(Rect(0, (b.height() - f.height()) / 2, f.width(), f.height()));
  }
  if (rightView_ && rightView_->superview().get() == this) {
    Rect f = rightView_->frame();
    // Side views keep their own size and are centred vertically: in a 200 by 30 field, a 24 by 20
    // right view lands at x 176, y 5.
    rightView_->setFrame(Rect(b.width() - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()));
  }
}

}  // namespace kit
