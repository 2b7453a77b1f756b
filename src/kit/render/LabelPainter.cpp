/*
 * Draws a label's text cut to its bounds and adds what the drawing depends on to the digest. Both
 * methods test for a LaidLabel first, whose texts arrive already laid out; other labels pass their
 * text and style to the text painter. A new setting that affects the drawing has to go into both
 * methods.
 */
#include "kit/render/LabelPainter.h"

#include "kit/render/Shapes.h"
#include "kit/ui/LaidLabel.h"

#include <cairo.h>

namespace kit {

bool LabelPainter::paints(const View& view) const { return dynamic_cast<const Label*>(&view) != nullptr; }

void LabelPainter::digest(const View& view, Digest& digest) const {
  if (const auto* laid = dynamic_cast<const LaidLabel*>(&view)) {
    // Texts laid out once never change: which ones, and where.
    for (const auto& piece : laid->pieces()) {
      // The text's address stands for its content, so a long text costs no more to digest than a
      // short one.
      digest.add(static_cast<const void*>(piece.text.get())).add(piece.origin).add(piece.color);
    }
    for (const auto& bar : laid->bars()) digest.add(bar.rect).add(bar.color);
    return;
  }
  const auto& label = static_cast<const Label&>(view);
  digest.add(label.text()).add(label.font()).add(label.textColor());
  digest.add(static_cast<long>(label.textAlignment())).add(static_cast<long>(label.numberOfLines()));
  digest.add(static_cast<long>(label.lineBreakMode())).add(label.adjustsFontSizeToFitWidth());
  if (const auto& attributed = label.attributedText()) digest.add(*attributed);
}

namespace {

// The lines of a label's laid texts that lie in the part of it still visible, and its bars.
void paintLaidLabel(PaintContext& context, const LaidLabel& label, const Rect& bounds) {
  cairo_t* cr = context.cairo;
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  cairo_save(cr);
  cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
  cairo_clip(cr);
  // The extents also take in a clip set by the caller, so y0 and y1 bound what can still show.
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  for (const auto& piece : label.pieces()) {
    if (!piece.text) continue;
    // The visible range is made relative to the piece: with 100 to 300 visible, a piece at y 80 is
    // asked for its lines from 20 to 220.
    context.text.drawLines(cr, *piece.text, piece.origin, piece.color, y0 - piece.origin.y, y1 - piece.origin.y);
  }
  for (const auto& bar : label.bars()) {
    if (bar.rect.maxY() > y0 && bar.rect.minY() < y1) Shapes::fill(cr, bar.rect, bar.color);
  }
  cairo_restore(cr);
}

}  // namespace

void LabelPainter::paintContent(PaintContext& context, View& view, const Presentation& shown) const {
  if (const auto* laid = dynamic_cast<const LaidLabel*>(&view)) return paintLaidLabel(context, *laid, shown.bounds());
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
  // This is a pointer, so the attributed text must last until the draw call below returns.
  if (attributed) style.attributed = &*attributed;
  // Only a plain label limited to one line is fitted to the width; otherwise the font stays as
  // set.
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
