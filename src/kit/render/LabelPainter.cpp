#include "kit/render/LabelPainter.h"

#include "kit/ui/Label.h"

#include <cairo.h>

namespace kit {

bool LabelPainter::paints(const View& view) const { return dynamic_cast<const Label*>(&view) != nullptr; }

void LabelPainter::digest(const View& view, Digest& digest) const {
  const auto& label = static_cast<const Label&>(view);
  digest.add(label.text()).add(label.font()).add(label.textColor());
  digest.add(static_cast<long>(label.textAlignment())).add(static_cast<long>(label.numberOfLines()));
  digest.add(static_cast<long>(label.lineBreakMode())).add(label.adjustsFontSizeToFitWidth());
  if (const auto& attributed = label.attributedText()) digest.add(*attributed);
}

void LabelPainter::paintContent(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& label = static_cast<const Label&>(view);
  const auto& attributed = label.attributedText();
  const std::string& text = attributed ? attributed->string() : label.text();
  if (text.empty()) return;
  const Rect bounds = shown.bounds();
  TextStyle style;
  style.font = label.font();
  style.color = label.textColor();
  style.alignment = label.textAlignment();
  style.maxLines = label.numberOfLines();
  style.lineBreak = label.lineBreakMode();
  if (attributed) style.attributed = &*attributed;
  if (label.adjustsFontSizeToFitWidth() && label.numberOfLines() == 1 && !attributed) {
    style.font = context.text.fittingFont(text, style.font, bounds.width());
  }
  cairo_save(context.cairo);
  cairo_rectangle(context.cairo, bounds.x(), bounds.y(), bounds.width(), bounds.height());
  cairo_clip(context.cairo);
  context.text.draw(context.cairo, text, style, bounds);
  cairo_restore(context.cairo);
}

}  // namespace kit
