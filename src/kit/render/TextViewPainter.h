#pragma once
// A text view's text (plain or attributed), wrapped within its width less its container
// insets and set from the top of its content, and the caret after it while editing.
#include "kit/render/ViewPainter.h"

namespace kit {

class TextViewPainter : public ViewPainter {
 public:
  // The platform's padding at either end of a line of a text view.
  static constexpr double kLinePadding = 5;

  bool paints(const View& view) const override;
  void digest(const View& view, Digest& digest) const override;
  void paintContent(PaintContext& context, View& view, const Presentation& shown) const override;
};

}  // namespace kit
