/*
 * Draws a text field in two passes: a rounded box that replaces the plain background, then the
 * border, placeholder or text, and caret. Text and caret are both confined to the room textRect
 * leaves, and the caret's place comes from what TextPainter::draw answers. The static casts rely
 * on paints having accepted the view.
 */
#include "kit/render/TextFieldPainter.h"

#include "kit/render/Shapes.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextRange.h"

#include <cairo.h>

#include <algorithm>

namespace kit {

namespace {

constexpr double kRoundedRadius = 5;

double borderInset(TextBorderStyle style) {
  switch (style) {
    case TextBorderStyle::RoundedRect: return 7;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel: return 3;
    case TextBorderStyle::None: return 0;
  }
  return 0;
}

// A side view takes room only while it is a visible subview of this field; one that is set but not
// added, or hidden, leaves the text its full width.
bool isShownInside(const std::shared_ptr<View>& side, const TextField& field) {
  return side && side->superview().get() == &field && !side->isHidden();
}

}  // namespace

bool TextFieldPainter::paints(const View& view) const { return dynamic_cast<const TextField*>(&view) != nullptr; }

void TextFieldPainter::digest(const View& view, Digest& digest) const {
  const auto& field = static_cast<const TextField&>(view);
  digest.add(field.text()).add(field.placeholder()).add(field.font()).add(field.textColor());
  digest.add(field.placeholderColor().value_or(kPlaceholderColor)).add(field.isSecureTextEntry());
  digest.add(static_cast<long>(field.borderStyle())).add(static_cast<long>(field.textAlignment()));
  digest.add(field.isFirstResponder()).add(field.tintColor());
}

Rect TextFieldPainter::textRect(const TextField& field, const Rect& bounds) {
  const double inset = borderInset(field.borderStyle());
  double left = bounds.minX() + inset;
  double right = bounds.maxX() - inset;
  // Side frames are relative to the field, hence the added minX. In a rounded field 200 wide with
  // a left view ending at 30, left is max(7, 30) = 30 and right is 193, so the text gets 163
  // points.
  if (isShownInside(field.leftView(), field)) left = std::max(left, bounds.minX() + field.leftView()->frame().maxX());
  if (isShownInside(field.rightView(), field)) right = std::min(right, bounds.minX() + field.rightView()->frame().minX());
  return Rect(left, bounds.y(), std::max(0.0, right - left), bounds.height());
}

std::string TextFieldPainter::dots(const std::string& text) {
  std::string out;
  // Steps by the length the lead byte gives; the minimum of 1 keeps the loop moving should that
  // length be 0.
  for (std::size_t i = 0; i < text.size(); i += std::max<std::size_t>(1, utf8CharacterLength(static_cast<unsigned char>(text[i])))) {
    out += "\xE2\x80\xA2";  // U+2022 BULLET
  }
  return out;
}

bool TextFieldPainter::paintBackground(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& field = static_cast<const TextField&>(view);
  if (field.borderStyle() != TextBorderStyle::RoundedRect) return false;
  const Color fill = shown.backgroundColor.isClear() ? Color::whiteColor() : shown.backgroundColor;
  Shapes::fill(context.cairo, shown.bounds(), fill, std::max(kRoundedRadius, field.cornerRadius()));
  return true;
}

void TextFieldPainter::paintContent(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& field = static_cast<const TextField&>(view);
  cairo_t* cr = context.cairo;
  const Rect bounds = shown.bounds();
  switch (field.borderStyle()) {
    case TextBorderStyle::RoundedRect:
      Shapes::strokeInside(cr, bounds, Color::white(0.8), 0.5, std::max(kRoundedRadius, field.cornerRadius()));
      break;
    case TextBorderStyle::Line: Shapes::strokeInside(cr, bounds, Color::blackColor(), 1); break;
    case TextBorderStyle::Bezel: Shapes::strokeInside(cr, bounds, Color::grayColor(), 1); break;
    case TextBorderStyle::None: break;
  }

  const Rect room = textRect(field, bounds);
  const bool editing = field.isFirstResponder();
  TextStyle style;
  style.font = field.font();
  style.alignment = field.textAlignment();
  cairo_save(cr);
  cairo_rectangle(cr, room.x(), bounds.y(), room.width(), bounds.height());
  cairo_clip(cr);
  if (field.text().empty() && !field.placeholder().empty()) {
    TextStyle placeholder = style;
    placeholder.color = field.placeholderColor().value_or(kPlaceholderColor);
    context.text.draw(cr, field.placeholder(), placeholder, room);
  }
  style.color = field.textColor();
  style.showsEnd = editing;
  const std::string shownText = field.isSecureTextEntry() ? dots(field.text()) : field.text();
  // Called for an empty text too: nothing is painted then, but an empty field being edited needs
  // the caret it answers.
  TextPlacement placed = context.text.draw(cr, shownText, style, room);
  if (editing) {
    const Rect caret = placed.caret;
    // An overlong text ends at the room's right edge, where the clip would hide the caret, so the
    // caret is held inside: in a room from 7 to 193 it starts at 191 at most. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp requires.
    const double x = std::clamp(caret.x(), room.minX(), std::max(room.minX(), room.maxX() - kCaretWidth));
    Shapes::fill(cr, Rect(x, caret.y(), kCaretWidth, caret.height()), field.tintColor());
  }
  cairo_restore(cr);
}

}  // namespace kit
