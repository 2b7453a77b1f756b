/*
 * Draws a button's current background image. The other two methods cast to Button without
 * checking, so call them just for views that paints() accepts.
 */
#include "kit/render/ButtonPainter.h"

#include "kit/ui/Button.h"

namespace kit {

bool ButtonPainter::paints(const View& view) const { return dynamic_cast<const Button*>(&view) != nullptr; }

void ButtonPainter::digest(const View& view, Digest& digest) const {
  const auto& button = static_cast<const Button&>(view);
  // The pointer alone is hashed, not the pixels behind it.
  digest.add(static_cast<const void*>(button.currentBackgroundImage().get()));
}

void ButtonPainter::paintContent(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& button = static_cast<const Button&>(view);
  if (auto image = button.currentBackgroundImage()) {
    context.images.draw(context.cairo, image, shown.bounds(), ContentMode::ScaleToFill);
  }
}

}  // namespace kit
