/*
 * Holds the text of a scrolling editor and runs its keyboard edits through the delegate. Typing
 * and deleting go through replace(), which asks allows() and then lets apply() change the text and
 * announce it; paste() calls the two itself. No caret is kept, so edits happen at the end of the
 * text. Gaining and losing focus follow the same pattern: ask the delegate, let the base class
 * act, then tell the delegate.
 */
#include "kit/ui/TextView.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/PastedText.h"
#include "kit/ui/Window.h"

#include <utility>

namespace kit {

bool TextViewDelegate::textViewShouldBeginEditing(TextView&) { return true; }
void TextViewDelegate::textViewDidBeginEditing(TextView&) {}
bool TextViewDelegate::textViewShouldEndEditing(TextView&) { return true; }
void TextViewDelegate::textViewDidEndEditing(TextView&) {}
bool TextViewDelegate::textViewShouldChangeTextInRangeReplacementText(TextView&, TextRange, const std::string&) {
  return true;
}
void TextViewDelegate::textViewDidChange(TextView&) {}

TextView::TextView() = default;

TextView::TextView(Rect frame) : ScrollView(frame) {}

void TextView::setText(std::string text) {
  text_ = std::move(text);
  attributedText_.reset();
  setNeedsLayout();
}

void TextView::setAttributedText(AttributedString text) {
  // Copies the plain string before the move empties the argument, so text() and attributedText()
  // start out agreeing.
  text_ = text.string();
  attributedText_ = std::move(text);
  setNeedsLayout();
}

void TextView::setFont(Font font) {
  font_ = std::move(font);
  setNeedsLayout();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
  textDelegate_ = delegate;
  auto strong = delegate.lock();
  // The same object also becomes the scroll delegate. The converted pointer shares ownership with
  // `strong`, so the weak reference lasts as long as the delegate does; an empty or expired
  // delegate clears the base class's one.
  ScrollView::setDelegate(strong ? std::weak_ptr<ScrollViewDelegate>(std::shared_ptr<ScrollViewDelegate>(strong, strong.get()))
                                 : std::weak_ptr<ScrollViewDelegate>());
}

bool TextView::replace(TextRange range, const std::string& replacement) {
  if (!editable_) return false;
  // Holds the view alive through the callbacks, which may drop the last outside reference to it.
  auto keep = shared_from_this();
  return allows(range, replacement) && apply(range, replacement);
}

bool TextView::allows(TextRange range, const std::string& replacement) {
  auto d = delegate();
  return !d || d->textViewShouldChangeTextInRangeReplacementText(*this, range, replacement);
}

bool TextView::apply(TextRange range, const std::string& replacement) {
  text_ = replacingUtf16Range(text_, range, replacement);
  // The attributed text still holds the old string, so it goes before observers hear of the
  // change.
  attributedText_.reset();
  setNeedsLayout();
  NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
  // Looked up afresh, because a notification observer may have replaced or released the delegate.
  if (auto d = delegate()) d->textViewDidChange(*this);
  return true;
}

bool TextView::insertText(const std::string& text) { return replace(TextRange{utf16Length(text_), 0}, text); }

bool TextView::deleteBackward() {
  if (text_.empty()) return false;
  // Steps back over continuation bytes (10xxxxxx) to the last character's lead byte. For "a😀",
  // start goes from 4 to 1 and units is 2, so the range removed is {1, 2}. Only one code point
  // goes: a combining accent is deleted without its base letter.
  std::size_t start = text_.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
  std::size_t units = utf16Length(std::string_view(text_).substr(start));
  return replace(TextRange{utf16Length(text_) - units, units}, "");
}

bool TextView::paste(const std::string& text) {
  if (!editable_ || !canPerformAction(EditAction::Paste)) return false;
  auto keep = shared_from_this();
  const TextRange end{utf16Length(text_), 0};
  // The check runs inside this call, so the result goes straight to apply(); replace() would ask
  // the delegate a second time. If nothing fits, the text stays as it was and nothing is
  // announced.
  const std::string fitting = pasted::fittingStart(text, [&](const std::string& part) { return allows(end, part); });
  return !fitting.empty() && apply(end, fitting);
}

bool TextView::canPerformAction(EditAction) const { return true; }

bool TextView::canBecomeFirstResponder() const { return editable_ && !isHidden() && isUserInteractionEnabled(); }

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder() || !window()) return false;
  auto keep = shared_from_this();
  // Asked before the base class takes focus, so a refusal leaves the focus untouched.
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  if (!ScrollView::becomeFirstResponder()) return false;
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = shared_from_this();
  auto w = window();
  const bool forced = w && w->isForcingResign();
  // A forced resign skips the question, so the delegate cannot hold on to focus, but it is still
  // told that editing ended.
  if (auto d = delegate(); !forced && d && !d->textViewShouldEndEditing(*this)) return false;
  if (!ScrollView::resignFirstResponder()) return false;
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
  return true;
}

bool TextView::handleTap(Point) {
  if (!editable_) return false;
  becomeFirstResponder();
  // The tap counts as handled even when focus was refused.
  return true;
}

}  // namespace kit
