/*
 * Paints a navigation bar's background and works out how far its titles travel during a slide.
 * paintBackground returns true so that the renderer leaves out its own fill, while the renderer
 * calls titleShifts separately when it cross-fades the bar's items.
 */
#include "kit/render/NavigationBarPainter.h"

#include "kit/render/Shapes.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScreenTransition.h"

#include <algorithm>
#include <cmath>

namespace kit {

NavigationBarPainter::TitleShifts NavigationBarPainter::titleShifts(const NavigationBar& bar,
                                                                    const ScreenTransition& slide, double cover) {
  cover = std::clamp(cover, 0.0, 1.0);
  const auto label = bar.titleLabel();
  // An absent or empty title counts as none and gets a shift of 0.
  const View* ownTitle = label && !label->text().empty() ? label.get() : nullptr;
  const View* otherTitle = slide.otherBarLook.title.get();
  const bool ownFront = slide.barShowsFront();
  const View* frontTitle = ownFront ? ownTitle : otherTitle;
  const View* backTitle = ownFront ? otherTitle : ownTitle;
  const double backItemX = ownFront ? bar.backTitleX() : slide.otherBarLook.backTitleX;
  // With a bar 320 wide, a front title centred at 160, a back title starting at 120 and back item
  // text at 30, a cover of 0.25 shifts the front title by 0.75 * 160 = 120 and the back one by
  // 0.25 * (30 - 120) = -22.5.
  const double front = frontTitle ? (1 - cover) * (bar.bounds().width() - frontTitle->frame().midX()) : 0;
  const double back = backTitle ? cover * (backItemX - backTitle->frame().minX()) : 0;
  return ownFront ? TitleShifts{front, back} : TitleShifts{back, front};
}

bool NavigationBarPainter::paints(const View& view) const { return dynamic_cast<const NavigationBar*>(&view) != nullptr; }

void NavigationBarPainter::digest(const View& view, Digest& digest) const {
  const auto& bar = static_cast<const NavigationBar&>(view);
  digest.add(static_cast<const void*>(bar.backgroundImage().get()));
  digest.add(bar.barTintColor().value_or(Color::clearColor()));
  // The converted position is hashed because paintBackground uses it to decide whether to reach
  // up.
  digest.add(bar.convertPointToView(bar.bounds().origin, nullptr));
}

bool NavigationBarPainter::paintBackground(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& bar = static_cast<const NavigationBar&>(view);
  Rect area = shown.bounds();
  const double top = bar.convertPointToView(shown.boundsOrigin, nullptr).y;
  if (std::abs(top - NavigationController::kStatusBarHeight) < 0.5) {
    area.origin.y -= NavigationController::kStatusBarHeight;
    area.size.height += NavigationController::kStatusBarHeight;
  }
  if (auto image = bar.backgroundImage()) {
    context.images.draw(context.cairo, image, area, ContentMode::ScaleToFill);
  } else {
    Shapes::fill(context.cairo, area, bar.barTintColor().value_or(shown.backgroundColor));
  }
  const Rect b = shown.bounds();
  Shapes::hairline(context.cairo, b.minX(), b.maxX(), b.maxY(), kShadowColor);
  return true;
}

}  // namespace kit
