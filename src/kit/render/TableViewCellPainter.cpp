/*
 * Paints a table cell's selection colour behind its content, and its accessory and separator above
 * it. The separator's style and colour belong to the table, which is looked up through the cell's
 * superviews each time, while its insets belong to the cell. The digest reads the same cell and
 * table settings, so a change to the table's separator also changes the digest of its cells.
 */
#include "kit/render/TableViewCellPainter.h"

#include "kit/render/Shapes.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <cairo.h>

#include <algorithm>

namespace kit {

namespace {

// Climbs the whole superview chain, so the cell may sit in views between it and the table. The
// nearest table wins, and a cell outside a table gives null.
std::shared_ptr<TableView> tableOf(const View& cell) {
  for (auto at = cell.superview(); at; at = at->superview()) {
    if (auto table = std::dynamic_pointer_cast<TableView>(at)) return table;
  }
  return nullptr;
}

// Stroking uses up the current path, so the next shape starts afresh, but the colour, line width,
// cap and join stay set on the context.
void strokePath(cairo_t* cr, const Color& color, double width) {
  Shapes::setColor(cr, color);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void drawAccessory(cairo_t* cr, TableViewCellAccessoryType type, const Rect& area, const Color& tint) {
  const double x = area.midX();
  const double y = area.midY();
  switch (type) {
    case TableViewCellAccessoryType::DisclosureIndicator:
      cairo_move_to(cr, x - 3, y - 6.5);
      cairo_line_to(cr, x + 3, y);
      cairo_line_to(cr, x - 3, y + 6.5);
      // The chevron has its own fixed colour, unlike the other accessories, which take the cell's
      // tint.
      strokePath(cr, TableViewCellPainter::kChevronColor, 2);
      break;
    case TableViewCellAccessoryType::Checkmark:
      cairo_move_to(cr, x - 6, y);
      cairo_line_to(cr, x - 2, y + 4.5);
      cairo_line_to(cr, x + 6, y - 5);
      strokePath(cr, tint, 2);
      break;
    case TableViewCellAccessoryType::DetailButton:
    case TableViewCellAccessoryType::DetailDisclosureButton:
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, 9, 0, 2 * M_PI);
      // Moving first keeps the stem apart from the ring, so no line joins them. The dot above the
      // stem is a fill, so it comes after the stroke.
      cairo_move_to(cr, x, y - 1);
      cairo_line_to(cr, x, y + 4.5);
      strokePath(cr, tint, 1.2);
      Shapes::fill(cr, Rect(x - 0.8, y - 5, 1.6, 1.6), tint, 0.8);
      break;
    case TableViewCellAccessoryType::None: break;
  }
}

}  // namespace

bool TableViewCellPainter::paints(const View& view) const { return dynamic_cast<const TableViewCell*>(&view) != nullptr; }

void TableViewCellPainter::digest(const View& view, Digest& digest) const {
  const auto& cell = static_cast<const TableViewCell&>(view);
  digest.add(cell.isSelected()).add(cell.isHighlighted()).add(static_cast<long>(cell.selectionStyle()));
  digest.add(static_cast<long>(cell.accessoryType())).add(cell.separatorInset().left).add(cell.separatorInset().right);
  // Only the colour of the selected background view is painted, so only its colour is added.
  if (const auto& selected = cell.selectedBackgroundView()) digest.add(selected->backgroundColor());
  if (auto table = tableOf(cell)) {
    digest.add(static_cast<long>(table->separatorStyle())).add(table->separatorColor());
  }
}

bool TableViewCellPainter::paintBackground(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& cell = static_cast<const TableViewCell&>(view);
  const bool marked = cell.isSelected() || cell.isHighlighted();
  // False means nothing was painted here; a highlighted cell is treated just like a selected one.
  if (!marked || cell.selectionStyle() == TableViewCellSelectionStyle::None) return false;
  Color color = kSelectedColor;
  if (const auto& selected = cell.selectedBackgroundView()) color = selected->backgroundColor();
  Shapes::fill(context.cairo, shown.bounds(), color, cell.cornerRadius());
  return true;
}

void TableViewCellPainter::paintAbove(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& cell = static_cast<const TableViewCell&>(view);
  const Rect b = shown.bounds();
  if (!cell.accessoryView() && cell.accessoryType() != TableViewCellAccessoryType::None) {
    // The accessory is centred between the content view's right edge and 10 points short of the
    // cell's. With no content view, a 320 wide cell has left at 287 and an area 23 wide, centred
    // at 298.5.
    const double left = cell.contentView() ? cell.contentView()->frame().maxX() : b.maxX() - 33;
    drawAccessory(context.cairo, cell.accessoryType(), Rect(left, b.minY(), std::max(0.0, b.maxX() - left - 10), b.height()),
                  cell.tintColor());
  }
  auto table = tableOf(cell);
  // Outside a table there is no separator, though the accessory has been drawn by now.
  if (!table || table->separatorStyle() != TableViewCellSeparatorStyle::SingleLine) return;
  const EdgeInsets inset = cell.separatorInset();
  // The line is 0.5 thick and grows down from its top, so in a cell 44 high it covers 43.5 to 44
  // and stays inside the bounds.
  Shapes::hairline(context.cairo, b.minX() + inset.left, b.maxX() - inset.right, b.maxY() - 0.5, table->separatorColor());
}

}  // namespace kit
