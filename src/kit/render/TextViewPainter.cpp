/*
 * Draws a text view's whole text as wrapped lines from the top of its content, then a caret after
 * the last character while it is first responder. Layout and caret position both come from
 * TextPainter::draw, and the caret has the same width as a text field's.
 */
#include "kit/render/TextViewPainter.h"

#include "kit/render/Shapes.h"
#include "kit/render/TextFieldPainter.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/TextView.h"

#include <algorithm>

namespace kit {

bool TextViewPainter::paints(const View& view) const { return dynamic_cast<const TextView*>(&view) != nullptr; }

void TextViewPainter::digest(const View& view, Digest& digest) const {
  const auto& textView = static_cast<const TextView&>(view);
  digest.add(textView.text()).add(textView.font()).add(textView.textColor());
  digest.add(static_cast<long>(textView.textAlignment())).add(textView.isFirstResponder()).add(textView.tintColor());
  const EdgeInsets inset = textView.textContainerInset();
  digest.add(inset.top).add(inset.left).add(inset.bottom).add(inset.right);
  if (const auto& attributed = textView.attributedText()) digest.add(*attributed);
}

void TextViewPainter::paintContent(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& textView = static_cast<const TextView&>(view);
  const auto& attributed = textView.attributedText();
  const std::string& text = attributed ? attributed->string() : textView.text();
  const EdgeInsets inset = textView.textContainerInset();
  const Rect frameBounds(Point{}, shown.frame.size);
  // In a 320 wide view with no side insets the text starts at 5 and wraps at 310. The width stops
  // at zero when the insets exceed the view.
  const Rect room(inset.left + kLinePadding, inset.top,
                  std::max(0.0, frameBounds.width() - inset.left - inset.right - 2 * kLinePadding),
                  TextMeasure::kUnbounded);
  TextStyle style;
  style.font = textView.font();
  style.color = textView.textColor();
  style.alignment = textView.textAlignment();
  style.maxLines = 0;
  // A wrapping mode keeps draw from ellipsizing, and so from turning the unbounded height into a
  // Pango height limit.
  style.lineBreak = LineBreakMode::WordWrap;
  // Centring within an unbounded height would move the text far out of view.
  style.placement = VerticalPlacement::Top;
  if (attributed) style.attributed = &*attributed;
  TextPlacement placed = context.text.draw(context.cairo, text, style, room);
  if (textView.isFirstResponder()) {
    const Rect caret = placed.caret;
    Shapes::fill(context.cairo, Rect(caret.x(), caret.y(), TextFieldPainter::kCaretWidth, caret.height()),
                 textView.tintColor());
  }
}

}  // namespace kit
