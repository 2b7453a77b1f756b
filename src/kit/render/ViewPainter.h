#pragma once
// Draws what a kind of view shows beyond the look every view has (background colour, corner
// radius, border, clipping, alpha, subviews): a label's text, a button's background image, a
// field's text and caret, a bar's background, a cell's separator. The renderer finds the
// painter of each view by its class and calls it in three places of its drawing.
#include "kit/render/Digest.h"
#include "kit/render/PaintContext.h"
#include "kit/ui/View.h"

namespace kit {

class ViewPainter {
 public:
  virtual ~ViewPainter() = default;

  // Whether this painter draws views like `view`.
  virtual bool paints(const View& view) const = 0;
  // Draws the background instead of the plain background colour; answers false to leave the
  // plain one.
  virtual bool paintBackground(PaintContext& context, View& view, const Presentation& shown) const {
    (void)context, (void)view, (void)shown;
    return false;
  }
  // Draws the view's own content, below its subviews.
  virtual void paintContent(PaintContext& context, View& view, const Presentation& shown) const {
    (void)context, (void)view, (void)shown;
  }
  // Adds to `digest` everything of the view this painter draws from (the common look is
  // added by the renderer), so an unchanged digest means an unchanged picture.
  virtual void digest(const View& view, Digest& digest) const = 0;
  // Draws above the subviews (badges, separators, a spinner).
  virtual void paintAbove(PaintContext& context, View& view, const Presentation& shown) const {
    (void)context, (void)view, (void)shown;
  }
};

}  // namespace kit
