/*
 * Works out, from a transition's recorded times and covers, how far the front screen covers the
 * back one and how strongly the bar's own views show at a given moment. A cover set by a finger
 * overrides the clock in both. It also captures a bar's look for the cross-fade.
 */
#include "kit/ui/ScreenTransition.h"

#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"

#include <algorithm>

namespace kit {

double ScreenTransition::elapsed(double now) const {
  // No duration means already finished, which also keeps the division below from dividing by zero.
  if (duration <= 0) return 1;
  return std::clamp((now - start) / duration, 0.0, 1.0);
}

bool ScreenTransition::samePlaceAs(const ScreenTransition& other) const {
  // Two expired containers compare equal here; ScreenTransitions::begin refuses an expired one
  // before it asks.
  if (container.lock() != other.container.lock()) return false;
  if (isScreenChange() != other.isScreenChange()) return false;
  // A screen change replaces another in its container whichever screens they move, while alerts
  // must share the same front view, so two different ones can play in one window.
  return isScreenChange() || front == other.front;
}

double ScreenTransition::cover(double now) const {
  if (followedCover) return *followedCover;
  Transition timing;
  timing.start = start;
  timing.duration = duration;
  timing.curve = curve;
  return fromCover + (toCover - fromCover) * timing.progress(now);
}

double ScreenTransition::barFade(double now) const {
  switch (barFading) {
    case BarFade::WithFront: return std::clamp(cover(now), 0.0, 1.0);
    // At a cover of 0.3 the back screen's items show at 0.7.
    case BarFade::WithBack: return 1 - std::clamp(cover(now), 0.0, 1.0);
    case BarFade::ByClock: break;
  }
  // With no other look to fade against, the bar's own views show in full.
  if (followedCover || otherBarLook.empty()) return 1;
  return elapsed(now);
}

bool ScreenTransition::barShowsFront() const {
  switch (barFading) {
    case BarFade::WithFront: return true;
    case BarFade::WithBack: return false;
    case BarFade::ByClock: break;
  }
  // A push goes from 0 to 1 and gives true, a pop from 1 to 0 and gives false.
  return toCover >= fromCover;
}

BarLook ScreenTransition::barLook(NavigationBar& bar) {
  BarLook look;
  look.backTitleX = bar.backTitleX();
  auto title = bar.titleLabel();
  for (const auto& view : bar.subviews()) {
    if (view->isHidden()) continue;
    if (view != title) {
      look.views.push_back(view);
      continue;
    }
    // An empty title adds no view and leaves look.title null.
    if (title->text().empty()) continue;
    auto copy = std::make_shared<Label>(title->frame());
    copy->setText(title->text());
    copy->setFont(title->font());
    copy->setTextColor(title->textColor());
    copy->setTextAlignment(title->textAlignment());
    look.views.push_back(copy);
    look.title = copy;
  }
  return look;
}

}  // namespace kit
