/*
 * Draws a picker's columns of titles at the positions its wheels have at the frame's time. The
 * digest gets no clock, so it hashes where a wheel is held or will settle, and paintContent raises
 * context.moving while one is settling so that the frames in between are still drawn.
 */
#include "kit/render/PickerViewPainter.h"

#include "kit/render/Shapes.h"
#include "kit/ui/Font.h"
#include "kit/ui/PickerView.h"

#include <cairo.h>

#include <cmath>

namespace kit {

bool PickerViewPainter::paints(const View& view) const { return dynamic_cast<const PickerView*>(&view) != nullptr; }

void PickerViewPainter::digest(const View& view, Digest& digest) const {
  const auto& picker = static_cast<const PickerView&>(view);
  digest.add(static_cast<long>(picker.numberOfComponents()));
  for (int component = 0; component < picker.numberOfComponents(); ++component) {
    digest.add(static_cast<long>(picker.selectedRowInComponent(component)));
    digest.add(picker.heldPosition(component)).add(picker.settleEnd(component));
    // The visible rows and their titles are hashed apart from the selection, since either can
    // change the picture while the selected row stays the same.
    for (int row : picker.visibleRows(component)) digest.add(static_cast<long>(row));
    for (const auto& title : picker.shownTitles(component)) digest.add(title);
  }
}

void PickerViewPainter::paintContent(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& picker = static_cast<const PickerView&>(view);
  const int components = picker.numberOfComponents();
  if (components == 0) return;
  const Rect b = shown.bounds();
  const double rowHeight = PickerView::kRowHeight;
  const double middle = b.midY();
  cairo_t* cr = context.cairo;
  cairo_save(cr);
  cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
  cairo_clip(cr);
  const double columnWidth = b.width() / components;
  TextStyle style;
  style.font = Font::systemFontOfSize(kFontSize);
  style.alignment = TextAlignment::Center;
  for (int component = 0; component < components; ++component) {
    const double position = picker.shownPosition(component, context.now());
    // A position of 2.4 makes row 2 the dark one, drawn 0.4 of a row above the middle, with row 3
    // drawn 0.6 below it. A half rounds away from zero, so 2.5 picks row 3.
    const long middleRow = std::lround(position);
    if (picker.isSettling(component, context.now())) context.moving = true;
    for (const auto& shownRow : picker.rowsToDraw(component, context.now())) {
      const double offset = (shownRow.row - position) * rowHeight;
      if (std::abs(offset) >= b.height() / 2 + rowHeight / 2) continue;  // outside the band
      style.color = shownRow.row == middleRow ? kSelectedColor : kOtherColor;
      // Each title keeps 4 points free on both sides: in a picker 320 wide with two columns, the
      // second title's box starts at 164 and is 152 wide.
      const Rect place(b.minX() + component * columnWidth + 4, middle + offset - rowHeight / 2, columnWidth - 8, rowHeight);
      context.text.draw(cr, shownRow.title, style, place);
    }
  }
  Shapes::hairline(cr, b.minX(), b.maxX(), middle - rowHeight / 2, kLineColor);
  Shapes::hairline(cr, b.minX(), b.maxX(), middle + rowHeight / 2, kLineColor);
  cairo_restore(cr);
}

}  // namespace kit
