/*
 * Measures text for layout and caches the results by wrapping width. The setters here return early
 * on an equal value and otherwise go through textChanged, which empties the cache and invalidates
 * the intrinsic size. intrinsicContentSize and sizeThatFits differ only in the width they pick
 * before calling measure.
 */
#include "kit/ui/Label.h"

#include "kit/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::textChanged() {
  measured_.clear();
  invalidateIntrinsicContentSize();
}

void Label::setText(std::string text) {
  // An equal string still goes on when an attributed text is set, since that must be dropped.
  if (text == text_ && !attributedText_) return;
  text_ = std::move(text);
  attributedText_.reset();
  textChanged();
}

void Label::setAttributedText(AttributedString text) {
  if (attributedText_ && *attributedText_ == text) return;
  // Read before the move below, which leaves text in an unspecified state.
  text_ = text.string();
  attributedText_ = std::move(text);
  textChanged();
}

void Label::setFont(Font font) {
  if (font == font_) return;
  font_ = std::move(font);
  textChanged();
}

void Label::setNumberOfLines(int lines) {
  lines = std::max(0, lines);
  if (lines == numberOfLines_) return;
  numberOfLines_ = lines;
  textChanged();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  if (mode == lineBreakMode_) return;
  lineBreakMode_ = mode;
  textChanged();
}

void Label::setPreferredMaxLayoutWidth(double width) {
  if (width == preferredMaxLayoutWidth_) return;
  preferredMaxLayoutWidth_ = width;
  textChanged();
}

Size Label::measure(double width) const {
  // The key is the width as asked, so 0, meaning no wrapping, has its own entry.
  for (const auto& [w, size] : measured_) {
    if (w == width) return size;
  }
  Size within{width > 0 ? width : TextMeasure::kUnbounded, TextMeasure::kUnbounded};
  Rect r = attributedText_ ? TextMeasure::boundingRect(*attributedText_, font_, within, numberOfLines_, lineBreakMode_)
                           : TextMeasure::boundingRect(text_, font_, within, numberOfLines_, lineBreakMode_);
  Size size{std::ceil(r.width()), std::ceil(r.height())};
  // Four widths are kept at most; the one measured first makes room.
  if (measured_.size() >= 4) measured_.erase(measured_.begin());
  measured_.emplace_back(width, size);
  return size;
}

Size Label::intrinsicContentSize() const {
  // One line is measured unwrapped, so the preferred width is passed over.
  double width = numberOfLines_ == 1 ? 0 : preferredMaxLayoutWidth_;
  return measure(width);
}

Size Label::sizeThatFits(Size size) const {
  if (numberOfLines_ == 1) return measure(0);
  // Wraps at the width asked for, else at the preferred width, else not at all.
  double width = size.width > 0 && size.width < TextMeasure::kUnbounded ? size.width : preferredMaxLayoutWidth_;
  return measure(width);
}

int Label::lineCount() const {
  if (text_.empty()) return 0;
  double width = frame().width() > 0 ? frame().width() : TextMeasure::kUnbounded;
  int lines = attributedText_ ? TextMeasure::lineCount(*attributedText_, font_, width)
                              : TextMeasure::lineCount(text_, font_, width);
  // Comes after the empty check, so a one-line label reports 0 without text and 1 otherwise.
  if (numberOfLines_ == 1) return 1;
  return numberOfLines_ > 0 ? std::min(lines, numberOfLines_) : lines;
}

}  // namespace kit
