/*
 * Holds the title to the bottom of the button and sets the picture just above it, both centred and
 * limited to the button's width.
 */
#include "kit/ui/TabBarButton.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace kit {

void TabBarButton::layoutSubviews() {
  Button::layoutSubviews();
  const Rect b = bounds();
  double titleTop = b.height();
  if (!currentTitle().empty()) {
    auto title = titleLabel();
    const Size natural = title->intrinsicContentSize();
    const double width = std::min(natural.width, b.width());
    titleTop = b.height() - kTitleBottom - natural.height;
    title->setFrame(Rect((b.width() - width) / 2, titleTop, width, natural.height));
  }
  if (!currentImage()) return;
  auto picture = imageView();
  const double room = std::max(0.0, titleTop - kPictureGap);
  // In a button 49 high with a title 12 high, titleTop is 35 and room 33, so a picture 25 high
  // starts at 8.
  const Size size{std::min(currentImage()->size().width, b.width()), std::min(currentImage()->size().height, room)};
  picture->setFrame(Rect((b.width() - size.width) / 2, std::max(0.0, room - size.height), size.width, size.height));
}

}  // namespace kit
