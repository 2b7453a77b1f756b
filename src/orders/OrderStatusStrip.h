#pragma once
// The strip of status tabs over an order list: one button per tab side by side, each with a
// count badge (at its place in the button, moved right to the end of a title that reaches
// it, so the number does not cover the title; at the screen's edge the title makes room),
// and a blue bar under the selected tab. The list rebuilds the whole strip from
// the stored counters after every counter reply; a tap on a tab slides the bar to it, turns
// its title blue and tells the list.
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/CountBadge.h"
#include "kit/ui/View.h"
#include "screen/Palette.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lz {

// One tab: its title, the status code the list asks for, and the reply key of the counter
// its badge shows.
struct OrderStatusTab {
  std::string title;
  std::string status;
  std::string counterKey;
};

class OrderStatusStrip : public kit::View {
 public:
  static constexpr double kHeight = 40;
  static constexpr double kButtonHeight = 44;
  static constexpr double kTitleSize = 12;
  static constexpr kit::Color kSelectedColor = palette::kBlue;
  static constexpr kit::Color kBadgeColor = kit::Color::rgb(255, 0, 51);
  static inline const kit::Rect kBadgeFrame{35, 5, 15, 15};
  static constexpr double kIndicatorTop = 35;
  static constexpr double kIndicatorHeight = 2;
  static constexpr double kIndicatorInset = 10;
  static constexpr double kSlideSeconds = 0.4;

  using TapAction = std::function<void(std::size_t index)>;

  OrderStatusStrip();

  // Takes away the buttons, badges and bar of the last build and makes them anew: one button
  // per tab, `selected` in blue and the others black, a badge showing each count (hidden at 0
  // or below), and the bar under `selected`.
  void rebuild(const std::vector<OrderStatusTab>& tabs, const std::vector<long long>& counts, std::size_t selected);
  // Called with the index of a tapped tab, after the strip has shown the new selection.
  void setTapAction(TapAction action) { tapAction_ = std::move(action); }
  // Slides the bar to `index` and colours the titles.
  void select(std::size_t index);

  // The buttons in tab order (empty until the first build), their badges, and the bar.
  const std::vector<std::shared_ptr<kit::Button>>& buttons() const { return buttons_; }
  const std::vector<std::shared_ptr<kit::CountBadge>>& badges() const { return badges_; }
  const std::shared_ptr<kit::View>& indicator() const { return indicator_; }

 private:
  void tabTapped(kit::Button& button);
  // One tab's width: the screen width over the number of tabs, in single precision.
  float tabWidth() const;
  double indicatorLeft(std::size_t index) const;
  // Puts `badge` at kBadgeFrame in `button`, or just after the title where that ends further
  // right; where that passes the right edge of the screen, the title moves left to make room.
  static void placeBadgeAfterTitle(kit::CountBadge& badge, kit::Button& button);

  std::vector<std::shared_ptr<kit::Button>> buttons_;
  std::vector<std::shared_ptr<kit::CountBadge>> badges_;
  std::shared_ptr<kit::View> indicator_;
  std::size_t tabCount_ = 0;
  TapAction tapAction_;
};

}  // namespace lz
