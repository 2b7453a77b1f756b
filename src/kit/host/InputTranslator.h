#pragma once
// Turns desktop input into what a finger and the phone's keyboard do on a window:
// - a click (press and release without moving far) is a tap through hit testing;
// - a drag moves the innermost scroll view under it that scrolls that way (past its edges,
//   so pulling a list refreshes or loads more) and lets it go on release with the pointer's
//   speed, so a flick coasts; a press on a list that moves by itself (coasting, springing
//   back, slid by a refresh strip) stops it where it shows (and taps nothing);
// - a drag to the right that starts at the left edge of a navigation stack deeper than one
//   screen is the swipe back: the top screen follows the pointer over the one below, and on
//   release past the middle of the stack, or flicked (its speed over the last tenth of a
//   second), it pops; otherwise it slides back;
// - a vertical drag on a picker turns the wheel under it with the pointer; on release it
//   coasts a little and settles on the nearest row;
// - the wheel scrolls the list under the pointer within its content, or turns the picker
//   wheel under it a row per notch;
// - typed text, backspace and return go to the first responder (a field or text view);
//   escape ends editing, or else goes to the screen presented on top when it takes the key
//   (EscapeKeyTarget: the image picker cancels); paste pastes the desktop clipboard's text;
// - while the keyboard is up, clicks on it do nothing but the toolbar's done button, which
//   ends editing, and points above it are moved by the lift of the screens (both where they
//   show while the keyboard slides);
// - as on a phone, a press that begins while screens change (a push, a pop, a presentation
//   or dismissal, an alert or sheet coming or going) goes to nothing, its moves and release
//   too; a click whose release comes while they change taps nothing.
#include "kit/host/HostEvent.h"
#include "kit/host/VelocityTracker.h"

#include <memory>

namespace kit {

class NavigationController;
class PickerView;
class ScrollView;
class Window;

class InputTranslator {
 public:
  static constexpr double kTapSlop = 8;
  static constexpr double kEdgeWidth = 24;
  // A release moving right at least this fast (points a second) completes a swipe back.
  static constexpr double kSwipeBackSpeed = 600;

  // How far the host scrolls for one notch of the mouse wheel, in points.
  static constexpr double kWheelNotch = 40;

  enum class Gesture { None, Tap, Drag, SwipeBack, TurnWheel, Typing, Keyboard, Ignored };

  explicit InputTranslator(std::weak_ptr<Window> window);

  // Answers whether the event changed anything that might show (the host then draws soon).
  bool apply(const HostEvent& event);

  void pointerDown(Point point);
  void pointerMoved(Point point);
  void pointerUp(Point point);
  void wheel(Point point, double amount);
  void typeText(const std::string& text);
  void backspace();
  void pressReturn();
  void endEditing();
  void pressEscape();
  void paste(const std::string& text);

  // What the last pointer gesture turned out to be (tests).
  Gesture lastGesture() const { return last_; }
  // The window point a desktop point stands for (the lift of the screens added).
  Point windowPoint(Point point) const;

 private:
  // Whether a change of screen or an alert's coming or going plays in the window now.
  bool screensMove(Window& window) const;
  void startDrag(Point point);
  // Notes where the pointer is now (on the kit clock), for its speed on release.
  void track(Point point);
  // How far across the stack the pointer has moved since it went down, 0..1.
  double swipeFraction(NavigationController& navigation, Point point) const;
  std::shared_ptr<ScrollView> scrollViewAt(Point windowPoint, bool horizontal) const;
  // Stops the moving scroll views under the point where they show; answers the innermost one
  // stopped.
  std::shared_ptr<ScrollView> stopMotionAt(Point windowPoint) const;
  // The speed a dragged list is let go with: the pointer's along the drag, none when it
  // had come to a stop.
  Point dragReleaseVelocity() const;
  std::shared_ptr<NavigationController> navigationControllerAt(Point windowPoint) const;
  std::shared_ptr<PickerView> pickerAt(Point windowPoint) const;

  std::weak_ptr<Window> window_;
  bool down_ = false;
  Point start_;
  Point lastPoint_;
  VelocityTracker velocity_;
  Gesture gesture_ = Gesture::None;
  Gesture last_ = Gesture::None;
  std::weak_ptr<ScrollView> dragging_;
  std::shared_ptr<ScrollView> caught_;  // stopped by the press
  std::weak_ptr<NavigationController> swiping_;
  std::weak_ptr<PickerView> turning_;
  int turningComponent_ = -1;
  bool horizontal_ = false;
};

}  // namespace kit
