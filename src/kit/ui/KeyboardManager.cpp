/*
 * Works out how far the screen must rise to clear the keyboard, from plain geometry and a few
 * shared settings. Both liftFor overloads measure against roomAbove, and the one taking a view
 * also considers the bottom panel that holds the field.
 */
#include "kit/ui/KeyboardManager.h"

#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>

namespace kit {

KeyboardManager& KeyboardManager::shared() {
  static KeyboardManager manager;
  return manager;
}

double KeyboardManager::roomAbove(double windowHeight, double keyboardHeight) const {
  return windowHeight - keyboardHeight - (autoToolbar_ ? kToolbarHeight : 0);
}

double KeyboardManager::liftFor(Rect fieldInWindow, double windowHeight, double keyboardHeight) const {
  if (!enabled_) return 0;
  // A window of 800 and a keyboard of 300 with the toolbar leave 456, so a field ending at 500
  // with the default gap of 10 needs 54; a field already clear gives 0.
  return std::max(0.0, fieldInWindow.maxY() + distance_ - roomAbove(windowHeight, keyboardHeight));
}

double KeyboardManager::liftFor(const View& responder, double windowHeight, double keyboardHeight) const {
  const Rect field = responder.convertRectToView(responder.bounds(), nullptr);
  const double lift = liftFor(field, windowHeight, keyboardHeight);
  const auto panel = bottomPanelOf(responder, windowHeight, keyboardHeight);
  if (!enabled_ || !panel) return lift;
  return std::max(lift, panel->maxY() - roomAbove(windowHeight, keyboardHeight));
}

std::optional<Rect> KeyboardManager::bottomPanelOf(const View& responder, double windowHeight,
                                                   double keyboardHeight) const {
  const double room = roomAbove(windowHeight, keyboardHeight) - kStatusBarHeight;
  std::optional<Rect> panel;
  // Stops short of the view with no superview, so the root itself is never taken as a panel.
  for (auto container = responder.superview(); container && container->superview();
       container = container->superview()) {
    const Rect area = container->convertRectToView(container->bounds(), nullptr);
    const bool onBottomEdge = std::abs(area.maxY() - windowHeight) < 0.5;
    // On equal heights the inner container stays.
    if (onBottomEdge && area.height() <= room && (!panel || area.height() > panel->height())) panel = area;
  }
  return panel;
}

void KeyboardManager::reset() { *this = KeyboardManager(); }

}  // namespace kit
