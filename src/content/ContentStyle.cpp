/*
 * Makes labels and filled views for other screens and restyles the tab strips and web views they
 * pass in.
 */
#include "content/ContentStyle.h"

#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"
#include "screen/ScreenMetrics.h"

namespace lz {

std::shared_ptr<kit::Label> ContentStyle::label(double size, kit::Color color) {
  auto made = std::make_shared<kit::Label>();
  made->setFont(kit::Font::systemFontOfSize(size));
  made->setTextColor(color);
  return made;
}

std::shared_ptr<kit::Label> ContentStyle::scaledLabel(double designSize, kit::Color color) {
  // Only the size differs from a plain label, so font and colour are set in one place.
  return label(ScreenMetrics::scaled(designSize), color);
}

std::shared_ptr<kit::View> ContentStyle::filled(kit::Color color) {
  auto made = std::make_shared<kit::View>();
  made->setBackgroundColor(color);
  return made;
}

void ContentStyle::styleTabStrip(kit::TabStrip& strip) {
  strip.setTitleColor(kTabTitleColor, kit::ControlState::Normal);
  strip.setTitleColor(kTabSelectedColor, kit::ControlState::Selected);
  strip.setSelectionIndicatorColor(kTabSelectedColor);
}

void ContentStyle::hideScrollDecorations(kit::WebView& webView) {
  for (const auto& child : webView.subviews()) {
    // The cast gives null for a child that is not a scroll view, and such children are left alone.
    auto scroll = std::dynamic_pointer_cast<kit::ScrollView>(child);
    if (!scroll) continue;
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setShowsHorizontalScrollIndicator(false);
    // The shadows are image views directly inside the scroll view. Those present at the time of
    // the call are hidden; later additions are not touched.
    for (const auto& inner : scroll->subviews()) {
      if (std::dynamic_pointer_cast<kit::ImageView>(inner)) inner->setHidden(true);
    }
  }
}

}  // namespace lz
