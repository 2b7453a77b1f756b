#pragma once
// A text field: its border style (a rounded white box, a line, a bezel), then its text in the
// room its left and right views leave: the typed text (dots for a secure field; the end of a
// long text while typing), else the placeholder in its colour; and the caret while it is the
// first responder.
#include "kit/render/ViewPainter.h"

namespace kit {

class TextField;

class TextFieldPainter : public ViewPainter {
 public:
  static constexpr Color kPlaceholderColor = Color::rgb(199, 199, 205);
  static constexpr double kCaretWidth = 2;

  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  bool paintBackground(PaintContext& context, View& view, const Presentation& shown) const override;
  void paintContent(PaintContext& context, View& view, const Presentation& shown) const override;

  // The rectangle the text takes inside the field's bounds.
  static Rect textRect(const TextField& field, const Rect& bounds);
  // What a secure field shows for `text`: one dot per character.
  static std::string dots(const std::string& text);
};

}  // namespace kit
