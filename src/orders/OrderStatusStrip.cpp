/*
 * Draws a row of equally wide tab buttons with count badges and a sliding bar, all sized from the
 * screen width. rebuild() makes everything from scratch, and select() only moves the bar and
 * recolours the titles. The selected index is not stored, so each rebuild must be told it again.
 */
#include "orders/OrderStatusStrip.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <algorithm>

namespace lz {

OrderStatusStrip::OrderStatusStrip() { setBackgroundColor(kit::Color::whiteColor()); }

// Zero tabs count as one, which avoids a division by zero.
float OrderStatusStrip::tabWidth() const {
  const std::size_t count = tabCount_ == 0 ? 1 : tabCount_;
  return static_cast<float>(kit::Screen::mainScreen().bounds().width()) / static_cast<float>(count);
}

// On a screen 375 wide with five tabs, index 2 gives 2 * 375 / 5 + 10 = 160.
double OrderStatusStrip::indicatorLeft(std::size_t index) const {
  const std::size_t count = tabCount_ == 0 ? 1 : tabCount_;
  return static_cast<double>(index) * kit::Screen::mainScreen().bounds().width() / static_cast<double>(count) +
         kIndicatorInset;
}

void OrderStatusStrip::rebuild(const std::vector<OrderStatusTab>& tabs, const std::vector<long long>& counts,
                               std::size_t selected) {
  for (const auto& button : buttons_) button->removeFromSuperview();
  if (indicator_) indicator_->removeFromSuperview();
  buttons_.clear();
  badges_.clear();
  indicator_.reset();

  // Must be set before tabWidth() and indicatorLeft() are called, as both divide by it.
  tabCount_ = tabs.size();
  const float width = tabWidth();
  for (std::size_t index = 0; index < tabs.size(); ++index) {
    auto button = std::make_shared<kit::Button>(
        kit::Rect(static_cast<double>(width * static_cast<float>(index)), 0, width, kButtonHeight));
    button->setTag(static_cast<long>(index));
    button->setTitle(tabs[index].title);
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(kTitleSize));
    button->setTitleColor(index == selected ? kSelectedColor : kit::Color::blackColor());
    button->addTarget(this, &OrderStatusStrip::tabTapped, kit::ControlEvent::TouchUpInside);
    addSubview(button);
    buttons_.push_back(button);

    auto badge = kit::CountBadge::attach(button);
    badge->setKeepsLeftEdge(true);
    badge->setCircleFrame(kBadgeFrame);
    badge->setCircleColor(kBadgeColor, kit::Color::whiteColor());
    // A tab without a matching count gets 0. The count is set before the badge is placed, because
    // placing reads the badge's width.
    badge->setCount(index < counts.size() ? static_cast<long>(counts[index]) : 0);
    placeBadgeAfterTitle(*badge, *button);
    badges_.push_back(badge);
  }

  indicator_ = std::make_shared<kit::View>(kit::Rect(indicatorLeft(selected), kIndicatorTop,
                                                     static_cast<double>(width) - 2 * kIndicatorInset,
                                                     kIndicatorHeight));
  indicator_->setBackgroundColor(kSelectedColor);
  addSubview(indicator_);
}

// Needs the title and font already set, since it measures the laid-out title. Say the last of five
// tabs starts at 300 on a screen 375 wide, its title ends at 62 and the badge is 15 wide: 62 + 15
// - 75 = 2 is missing, so title and badge both move 2 left and the badge starts at 60.
void OrderStatusStrip::placeBadgeAfterTitle(kit::CountBadge& badge, kit::Button& button) {
  button.layoutIfNeeded();
  kit::Rect circle = kBadgeFrame;
  circle.origin.x = std::max(circle.x(), button.titleLabel()->frame().maxX());
  // Where the screen ends too soon for the badge (the last tab), the title moves left by what
  // is missing and the badge with it, rather than the badge reaching back over the title.
  const double room = kit::Screen::mainScreen().bounds().width() - button.frame().x();
  const double missing = circle.x() + badge.frame().width() - room;
  if (missing > 0) {
    button.setTitleEdgeInsets(kit::EdgeInsets{0, -missing, 0, missing});  // a centred title moves by -missing
    button.layoutIfNeeded();
    circle.origin.x -= missing;
  }
  badge.setCircleFrame(circle);
}

void OrderStatusStrip::select(std::size_t index) {
  if (indicator_) {
    // The closure shares ownership of the bar, so the bar outlives a rebuild that drops it.
    auto bar = indicator_;
    const double left = indicatorLeft(index);
    kit::View::animateWithDuration(kSlideSeconds, [bar, left] {
      kit::Rect frame = bar->frame();
      frame.origin.x = left;
      bar->setFrame(frame);
    });
  }
  for (std::size_t other = 0; other < buttons_.size(); ++other) {
    buttons_[other]->setTitleColor(other == index ? kSelectedColor : kit::Color::blackColor());
  }
}

void OrderStatusStrip::tabTapped(kit::Button& button) {
  if (button.tag() < 0) return;
  // The index is copied out before the action runs, so nothing here touches the button afterwards,
  // even if the action rebuilds the strip.
  const auto index = static_cast<std::size_t>(button.tag());
  select(index);
  if (tapAction_) tapAction_(index);
}

}  // namespace lz
