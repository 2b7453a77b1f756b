#pragma once
// The look the content and profile screens share: the grey page, the hairlines inside cards,
// the greys of secondary texts, the tab strips' colours, and labels in the system font at a
// plain or a screen-scaled size.
#include "kit/net/WebView.h"
#include "kit/ui/Color.h"
#include "kit/ui/Label.h"
#include "kit/ui/TabStrip.h"
#include "kit/ui/View.h"
#include "screen/Palette.h"

#include <memory>
#include <string>

namespace lz {

class ContentStyle {
 public:
  static constexpr kit::Color kLineColor = kit::Color::rgb(236, 236, 236);
  // Dates and times under titles.
  static constexpr kit::Color kDateColor = kit::Color::rgb(170, 170, 170);
  // Tab strips: titles, the selected title and the indicator.
  static constexpr kit::Color kTabTitleColor = palette::kGrey;
  static constexpr kit::Color kTabSelectedColor = palette::kBlue;
  // Borders of tiles and video covers.
  static constexpr kit::Color kBorderColor = kit::Color::rgb(230, 230, 230);
  // The red of count badges.
  static constexpr kit::Color kBadgeColor = kit::Color::rgb(255, 0, 51);
  static constexpr kit::Color kDarkTextColor = kit::Color::rgb(51, 51, 51);

  // A label in the system font of `size` points.
  static std::shared_ptr<kit::Label> label(double size, kit::Color color = kit::Color::blackColor());
  // A label in the system font of `designSize` scaled to the screen's width.
  static std::shared_ptr<kit::Label> scaledLabel(double designSize, kit::Color color = kit::Color::blackColor());
  static std::shared_ptr<kit::View> filled(kit::Color color);
  // The grey titles, the blue selected title and indicator.
  static void styleTabStrip(kit::TabStrip& strip);
  // A web page without scroll indicators and without the shadows its scroll views show when
  // pulled past their edges.
  static void hideScrollDecorations(kit::WebView& webView);
};

}  // namespace lz
