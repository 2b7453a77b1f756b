#pragma once
// Application-wide settings of the automatic keyboard avoidance: whether it is on, whether
// it puts its input toolbar (previous / next / done) above the keyboard, and the gap it
// keeps between the field being edited and the keyboard. The settings hold for the rest of
// the run once set; liftFor() answers how far the screen must move up so a field stays
// visible, for whatever draws the screen.
//
//   kit::KeyboardManager::shared().setEnableAutoToolbar(false);
#include "kit/foundation/Geometry.h"

#include <optional>

namespace kit {

class View;

class KeyboardManager {
 public:
  static constexpr double kDefaultDistanceFromTextField = 10;

  static KeyboardManager& shared();

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enableAutoToolbar() const { return autoToolbar_; }
  void setEnableAutoToolbar(bool enabled) { autoToolbar_ = enabled; }
  bool shouldResignOnTouchOutside() const { return resignOnTouchOutside_; }
  void setShouldResignOnTouchOutside(bool resign) { resignOnTouchOutside_ = resign; }
  double keyboardDistanceFromTextField() const { return distance_; }
  void setKeyboardDistanceFromTextField(double distance) { distance_ = distance; }

  // How far (0 or more) the screen moves up so that the field's bottom, plus the gap (and the
  // toolbar when shown), stays above a keyboard of `keyboardHeight` at the window's bottom.
  // Nothing while the avoidance is off.
  double liftFor(Rect fieldInWindow, double windowHeight, double keyboardHeight) const;
  // The same for the view being edited, in its window: at least the field's own lift, and
  // enough to show all of the bottom panel it lies on when that panel fits between the status
  // bar and the keyboard.
  double liftFor(const View& responder, double windowHeight, double keyboardHeight) const;
  // That panel, in the window: the tallest of the responder's containers whose bottom is the
  // window's and that fits above the keyboard; nothing when there is none.
  std::optional<Rect> bottomPanelOf(const View& responder, double windowHeight, double keyboardHeight) const;

  // Back to the defaults (between tests).
  void reset();

 private:
  static constexpr double kToolbarHeight = 44;
  static constexpr double kStatusBarHeight = 20;

  // The height between the window's top and the keyboard (with its toolbar when shown).
  double roomAbove(double windowHeight, double keyboardHeight) const;

  bool enabled_ = true;
  bool autoToolbar_ = true;
  bool resignOnTouchOutside_ = false;
  double distance_ = kDefaultDistanceFromTextField;
};

}  // namespace kit
