#pragma once
// One change of the shown screen as the window plays it: a screen sliding in over another
// from the right (a push; a pop plays it backwards, a swipe back follows the finger), or
// rising from the bottom (a presentation; a dismissal plays it backwards). An alert fading
// and growing into place and an action sheet sliding up over its dimming are recorded the
// same way (their dismissal plays them backwards). The screens' appearance hooks and the
// model have already changed (or, for a swipe, wait for its end); the record keeps the
// views, so whatever draws the window can show the one that left until the motion ends.
#include "kit/foundation/Geometry.h"
#include "kit/ui/Transition.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class NavigationBar;
class View;

enum class ScreenTransitionStyle {
  Slide,  // across, the screen below moving a third as far and dimming
  Rise,   // up from the bottom over a screen that stays
  Alert,  // an alert on the window: its dimming fades in, its box fades in from a little larger
  Sheet,  // an action sheet on the window: its dimming fades in, its panel slides up
};

// A bar that belongs to one of the two screens of a slide rather than to the stack (the tab
// bar of a tab's root, a navigation bar that a push shows or hides): it moves with its
// screen, drawn at `origin` in the container's coordinates, and nowhere else meanwhile.
struct CarriedBar {
  std::shared_ptr<View> view;
  Point origin;
  bool withFront = false;
  // What the bar shows with its screen, drawn over its background when the change has hidden
  // the bar or when `lookOnly` says its own views show the other screen's items.
  std::vector<std::shared_ptr<View>> look;
  // The bar's own views belong to the other screen (a swipe back revealing a screen with a
  // bar from under one without: the stack has not changed yet).
  bool lookOnly = false;
};

// What a navigation bar shows with one screen on top, kept for a slide: its views, the title
// among them (a copy of its title label, when it shows a title text), and where its back item's
// text starts (NavigationBar::backTitleX), where the screen below's title goes as it leaves.
struct BarLook {
  std::vector<std::shared_ptr<View>> views;
  std::shared_ptr<View> title;
  double backTitleX = 0;

  bool empty() const { return views.empty(); }
};

// How a navigation bar's own views and the other look cross-fade during a slide: over the
// slide's time (a push or a pop), or with the screens (a swipe back, followed or let go): the
// bar's own views belong to the front screen and fade as it leaves, or to the back screen and
// come in as the front one leaves.
enum class BarFade { ByClock, WithFront, WithBack };

struct ScreenTransition {
  static constexpr double kDuration = 0.35;
  // How far a slide moves the screen below, as a share of the front screen's way.
  static constexpr double kBackParallax = 1.0 / 3;
  // How dark the screen below gets under a screen that has slid all the way over it.
  static constexpr double kBackDimming = 0.12;
  // Alerts and action sheets come and go faster than screens.
  static constexpr double kAlertDuration = 0.25;
  // How much larger an alert's box is when it starts to fade in.
  static constexpr double kAlertGrowth = 0.2;

  ScreenTransitionStyle style = ScreenTransitionStyle::Slide;
  std::weak_ptr<View> container;  // the view whose subview changes (a stack's, the window)
  std::shared_ptr<View> back;     // the screen underneath (none for an alert)
  std::shared_ptr<View> front;    // the screen that slides or rises over it, or the alert
  // How far the front screen covers the back one: 1 in place, 0 off the window.
  double fromCover = 0;
  double toCover = 1;
  double start = 0;  // clock time
  double duration = kDuration;
  AnimationCurve curve = AnimationCurve::EaseInOut;
  // While a finger moves it: the cover it shows, whatever the clock says.
  std::optional<double> followedCover;

  // The bar above a stack, and the views of its other look: for a push or a pop those it
  // showed before the change, fading out while the views it shows now fade in; while a swipe
  // back is followed or let go short, those it will show with the screen below on top,
  // showing as far as the bar's own views fade.
  std::weak_ptr<NavigationBar> bar;
  BarLook otherBarLook;
  BarFade barFading = BarFade::ByClock;
  // The bars that move with one of the screens.
  std::vector<CarriedBar> carried;

  // A change of screen (one per container) rather than an alert coming or going.
  bool isScreenChange() const { return style == ScreenTransitionStyle::Slide || style == ScreenTransitionStyle::Rise; }
  // Whether `other` plays in the same place, so that it takes this one's place.
  bool samePlaceAs(const ScreenTransition& other) const;

  double endTime() const { return start + duration; }
  bool isOver(double now) const { return !followedCover && now >= endTime(); }
  // The linear share of the time gone, 0..1.
  double elapsed(double now) const;
  double cover(double now) const;
  // Whether the bar's views cross-fade with otherBarLook.
  bool fadesBar() const { return barFading != BarFade::ByClock || !otherBarLook.empty(); }
  // How strongly the bar's own views show, 0..1 (otherBarLook shows at the rest).
  double barFade(double now) const;
  // Whether the bar's own views show the front screen's items (a push, a swipe followed or let
  // go short) rather than the back screen's (a pop, a swipe let go far enough).
  bool barShowsFront() const;

  // The views `bar` shows now, for otherBarLook: its own title label as a copy (the bar keeps
  // the label and changes its text), everything else as it is.
  static BarLook barLook(NavigationBar& bar);
};

}  // namespace kit
