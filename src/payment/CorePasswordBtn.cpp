/*
 * Both constructors run viewPrepare(), which sets the fixed look and turns touches off; after that
 * CorePasswordView changes only the title and the frame.
 */
#include "payment/CorePasswordBtn.h"

#include "kit/ui/Label.h"

namespace lz {

CorePasswordBtn::CorePasswordBtn() { viewPrepare(); }

CorePasswordBtn::CorePasswordBtn(kit::Rect frame) : kit::Button(frame) { viewPrepare(); }

void CorePasswordBtn::viewPrepare() {
  setBackgroundColor(kit::Color::whiteColor());
  setBorderWidth(0.5);
  setBorderColor(kit::Color::rgb(0, 0, 0, 0.1));
  setTitleColor(kit::Color::blackColor());
  titleLabel()->setFont(kit::Font::boldSystemFontOfSize(60));
  setUserInteractionEnabled(false);
}

}  // namespace lz
