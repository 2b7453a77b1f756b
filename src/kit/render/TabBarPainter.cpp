/*
 * Paints a tab bar in two passes, the background with its top line and then the badges, and picks
 * the tint for the pictures in its buttons. Items and buttons are matched by their position in the
 * bar's two lists, so these must keep the same order. A badge is placed from the picture found
 * inside its button. What the digest adds has to cover the bar's own values used in painting, or a
 * change to one could go undrawn.
 */
#include "kit/render/TabBarPainter.h"

#include "kit/render/NavigationBarPainter.h"
#include "kit/render/Shapes.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TabBar.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kBadgeFontSize = 13;

}  // namespace

bool TabBarPainter::paints(const View& view) const { return dynamic_cast<const TabBar*>(&view) != nullptr; }

void TabBarPainter::digest(const View& view, Digest& digest) const {
  const auto& bar = static_cast<const TabBar&>(view);
  // The image counts by its address, so another image object changes the digest even if its pixels
  // are the same.
  digest.add(static_cast<const void*>(bar.backgroundImage().get()));
  digest.add(bar.barTintColor().value_or(Color::clearColor())).add(bar.selectedIndex());
  for (const auto& item : bar.items()) {
    // Presence is added apart from the text because no badge and an empty badge both give an empty
    // string, yet the empty one draws a dot.
    digest.add(item->badgeValue().has_value()).add(item->badgeValue().value_or(""));
  }
}

bool TabBarPainter::paintBackground(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& bar = static_cast<const TabBar&>(view);
  const Rect b = shown.bounds();
  if (bar.backgroundImage()) {
    context.images.draw(context.cairo, bar.backgroundImage(), b, ContentMode::ScaleToFill);
  } else {
    Shapes::fill(context.cairo, b, bar.barTintColor().value_or(shown.backgroundColor));
  }
  Shapes::hairline(context.cairo, b.minX(), b.maxX(), b.minY(), NavigationBarPainter::kShadowColor);
  return true;
}

Rect TabBarPainter::badgeFrame(const View& button, double width) {
  const Rect f = button.frame();
  // Used when the button holds no image view with a picture: a 24 point square, centred across the
  // button and 5 points below its top.
  Rect picture(f.midX() - 12, f.minY() + 5, 24, 24);
  for (const auto& sub : button.subviews()) {
    const auto* image = dynamic_cast<const ImageView*>(sub.get());
    if (!image || !image->image()) continue;
    const Rect i = image->frame();
    // The image view's frame is relative to the button, so the button's origin is added to reach
    // the bar's coordinates.
    picture = Rect(f.minX() + i.minX(), f.minY() + i.minY(), i.width(), i.height());
    break;
  }
  // The badge overlaps the picture's right edge by 9 points and grows rightwards as its text
  // widens.
  return Rect(picture.maxX() - kBadgeHeight / 2, picture.minY() - 2, width, kBadgeHeight);
}

void TabBarPainter::paintAbove(PaintContext& context, View& view, const Presentation&) const {
  const auto& bar = static_cast<const TabBar&>(view);
  const auto& items = bar.items();
  const auto& buttons = bar.itemButtons();
  // The two lists can differ in length; an item without a button gets no badge.
  for (std::size_t i = 0; i < items.size() && i < buttons.size(); ++i) {
    const auto& value = items[i]->badgeValue();
    if (!value || buttons[i]->isHidden()) continue;
    TextStyle style;
    style.font = Font::systemFontOfSize(kBadgeFontSize);
    style.color = Color::whiteColor();
    style.alignment = TextAlignment::Center;
    const double textWidth = value->empty() ? 0 : context.text.lineSize(*value, style.font).width;
    // Text 6 wide would give 16 and is raised to 18, a circle; text 20 wide gives a 30 point
    // lozenge.
    const double width = value->empty() ? 10 : std::max(kBadgeHeight, textWidth + 10);
    Rect badge = badgeFrame(*buttons[i], width);
    if (value->empty()) badge = Rect(badge.x(), badge.y() + 4, 10, 10);
    Shapes::fill(context.cairo, badge, kBadgeColor, badge.height() / 2);
    if (!value->empty()) context.text.draw(context.cairo, *value, style, badge);
  }
}

// Expects the image view directly inside a button that is directly inside the bar; any other
// nesting gives no tint.
std::optional<Color> TabBarPainter::tintFor(const ImageView& imageView) {
  auto button = std::dynamic_pointer_cast<Button>(imageView.superview());
  if (!button) return std::nullopt;
  auto bar = std::dynamic_pointer_cast<TabBar>(button->superview());
  if (!bar) return std::nullopt;
  const auto& buttons = bar->itemButtons();
  auto at = std::find(buttons.begin(), buttons.end(), button);
  if (at == buttons.end()) return std::nullopt;
  const auto index = static_cast<std::size_t>(at - buttons.begin());
  if (index >= bar->items().size()) return std::nullopt;
  if (bar->items()[index]->imageRenderingMode() == ImageRenderingMode::AlwaysOriginal) return std::nullopt;
  return button->isSelected() ? bar->selectedImageTintColor() : kUnselectedTint;
}

}  // namespace kit
