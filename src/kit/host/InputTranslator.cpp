/*
 * Plays host events on the window as touches and keyboard input. A press, its moves and its
 * release share one state: pointerDown clears it and settles whether the press is ignored, belongs
 * to the keyboard or is still undecided; pointerMoved turns an undecided press into a drag, a
 * swipe back or a picker turn; pointerUp finishes what it became and clears the state again. Wheel
 * and key events act at once, outside that state. The window is held weakly and locked on use, so
 * input after it is gone reaches nothing.
 */
#include "kit/host/InputTranslator.h"

#include "kit/foundation/Clock.h"
#include "kit/render/KeyboardStandIn.h"
#include "kit/ui/EscapeKeyTarget.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextRange.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

namespace {

// Splits UTF-8 text into characters. The length is held to at least 1, so the loop always
// advances, and to the bytes left, so a character cut off at the end is taken as it is.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = std::min(std::max<std::size_t>(1, utf8CharacterLength(static_cast<unsigned char>(text[i]))),
                                   text.size() - i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Content that just fits does not scroll unless it always bounces: 560 points with insets of 20
// and 30 make 610 and scroll in a height of 600, but not in one of 610.
bool scrollsAlong(const ScrollView& scroll, bool horizontal) {
  const EdgeInsets inset = scroll.contentInset();
  const Rect b = scroll.bounds();
  if (horizontal) {
    return scroll.alwaysBounceHorizontal() || scroll.contentSize().width + inset.left + inset.right > b.width();
  }
  return scroll.alwaysBounceVertical() || scroll.contentSize().height + inset.top + inset.bottom > b.height();
}

}  // namespace

InputTranslator::InputTranslator(std::weak_ptr<Window> window) : window_(std::move(window)) {}

// True means that the event was handed on, even when it found no target; the three kinds at the
// end touch nothing here.
bool InputTranslator::apply(const HostEvent& event) {
  switch (event.kind) {
    case HostEvent::Kind::PointerDown: pointerDown(event.point); return true;
    case HostEvent::Kind::PointerMove: pointerMoved(event.point); return true;
    case HostEvent::Kind::PointerUp: pointerUp(event.point); return true;
    case HostEvent::Kind::Wheel: wheel(event.point, event.amount); return true;
    case HostEvent::Kind::Text: typeText(event.text); return true;
    case HostEvent::Kind::Backspace: backspace(); return true;
    case HostEvent::Kind::Return: pressReturn(); return true;
    case HostEvent::Kind::Escape: pressEscape(); return true;
    case HostEvent::Kind::Paste: paste(event.text); return true;
    case HostEvent::Kind::None:
    case HostEvent::Kind::Quit:
    case HostEvent::Kind::Exposed: return false;
  }
  return false;
}

// Alerts and the keyboard itself are not lifted, so points on them stay as they are. With a lift
// of 200, a click at y 300 elsewhere stands for y 500.
Point InputTranslator::windowPoint(Point point) const {
  auto window = window_.lock();
  const double now = Clock::now();
  if (!window || window->topAlert() || KeyboardStandIn::covers(*window, point, now)) return point;
  return {point.x, point.y + KeyboardStandIn::liftAt(*window, now)};
}

// Everything left from an earlier press is dropped before the early return, so an ignored press
// cannot act on an old target. down_ is set even then, which lets the release arrive and record
// Ignored.
void InputTranslator::pointerDown(Point point) {
  down_ = true;
  start_ = point;
  lastPoint_ = point;
  velocity_.reset();
  track(point);
  gesture_ = Gesture::None;
  dragging_.reset();
  swiping_.reset();
  turning_.reset();
  caught_.reset();
  auto window = window_.lock();
  if (window && screensMove(*window)) {
    gesture_ = Gesture::Ignored;
    return;
  }
  if (window && !window->topAlert() && KeyboardStandIn::covers(*window, point, Clock::now())) {
    gesture_ = Gesture::Keyboard;
  }
  caught_ = gesture_ == Gesture::Keyboard ? nullptr : stopMotionAt(windowPoint(point));
}

bool InputTranslator::screensMove(Window& window) const {
  return ScreenTransitions::shared().playsIn(window, Clock::now());
}

std::shared_ptr<ScrollView> InputTranslator::stopMotionAt(Point windowPoint) const {
  auto window = window_.lock();
  if (!window) return nullptr;
  std::shared_ptr<ScrollView> stopped;
  for (auto at = window->hitTest(windowPoint); at; at = at->superview()) {
    auto scroll = std::dynamic_pointer_cast<ScrollView>(at);
    // holdWhereShown() is asked before stopped is checked, so outer scroll views are held too
    // after the innermost one is found. Swapping the two would leave the outer ones moving.
    if (scroll && scroll->holdWhereShown() && !stopped) stopped = scroll;
  }
  return stopped;
}

void InputTranslator::pointerMoved(Point point) {
  if (!down_ || gesture_ == Gesture::Keyboard || gesture_ == Gesture::Ignored) return;
  track(point);
  if (gesture_ == Gesture::None) {
    // The distance is measured straight from the press: 5 across and 6 down is about 7.8 and stays
    // undecided, 6 and 6 is about 8.5 and starts a drag.
    if (std::hypot(point.x - start_.x, point.y - start_.y) < kTapSlop) return;
    startDrag(point);
    return;
  }
  if (auto navigation = swiping_.lock()) {
    navigation->updateInteractivePop(swipeFraction(*navigation, point));
  }
  if (auto picker = turning_.lock()) picker->dragWheel(turningComponent_, point.y - lastPoint_.y);
  if (auto scroll = dragging_.lock()) {
    Point delta{point.x - lastPoint_.x, point.y - lastPoint_.y};
    if (horizontal_) delta.y = 0;
    else delta.x = 0;
    scroll->dragBy(delta);
  }
  lastPoint_ = point;
}

void InputTranslator::startDrag(Point point) {
  const double dx = point.x - start_.x;
  const double dy = point.y - start_.y;
  // The axis is chosen once and kept until release; an exact diagonal counts as vertical.
  horizontal_ = std::abs(dx) > std::abs(dy);
  gesture_ = Gesture::Drag;
  // Going back to the press point lets the pointerMoved() calls below apply the whole way so far:
  // pressed at y 100 and first past the slop at y 110, the content moves 10. gesture_ is already
  // set by then, so those calls do not come back here.
  lastPoint_ = start_;
  const Point at = windowPoint(start_);
  if (horizontal_ && dx > 0 && start_.x <= kEdgeWidth) {
    auto navigation = navigationControllerAt(at);
    if (navigation && navigation->viewControllers().size() > 1) {
      // A stack whose swipe is off keeps its screen still under the finger.
      gesture_ = Gesture::SwipeBack;
      if (navigation->beginInteractivePop(at)) {
        swiping_ = navigation;
        pointerMoved(point);
      }
      return;
    }
  }
  if (!horizontal_) {
    if (auto picker = pickerAt(at)) {
      gesture_ = Gesture::TurnWheel;
      turning_ = picker;
      // The component is fixed here, so a pointer that strays sideways keeps turning the same
      // wheel.
      turningComponent_ = picker->componentAt(picker->convertPointFromView(at, nullptr));
      pointerMoved(point);
      return;
    }
  }
  auto scroll = scrollViewAt(at, horizontal_);
  // If nothing scrolls this way or the view refuses, the gesture stays a Drag without a target,
  // and its release does not tap.
  if (scroll && scroll->beginDragging()) dragging_ = scroll;
  pointerMoved(point);
}

void InputTranslator::pointerUp(Point point) {
  if (!down_) return;
  down_ = false;
  auto window = window_.lock();
  // Kept before the state is cleared; the None case below changes it to Tap or Ignored, except for
  // a press that stopped moving content, which stays None.
  last_ = gesture_;
  switch (gesture_) {
    case Gesture::Keyboard:
      if (window) {
        // The drop is taken off so that a keyboard still sliding is compared with the button's
        // frame as if it were fully up.
        const Point onKeyboard{point.x, point.y - KeyboardStandIn::drop(*window, Clock::now())};
        if (KeyboardStandIn::doneButtonFrame(*window).contains(onKeyboard)) window->endEditing(false);
      }
      break;
    case Gesture::None:
      if (caught_) break;  // the touch that stops moving content taps nothing
      // A screen that began to move while the button was held is not where the press was.
      if (window && screensMove(*window)) {
        last_ = Gesture::Ignored;
        break;
      }
      last_ = Gesture::Tap;
      if (window) window->sendTap(windowPoint(point));
      break;
    case Gesture::Drag:
      if (auto scroll = dragging_.lock()) {
        // The release point must be tracked before the speed is read: it makes samples older than
        // the window fall out, so a pointer held still before release gives no speed.
        track(point);
        scroll->endDragging(dragReleaseVelocity());
      }
      break;
    case Gesture::SwipeBack:
      if (auto navigation = swiping_.lock()) {
        track(point);
        navigation->updateInteractivePop(swipeFraction(*navigation, point));
        const bool fast = velocity_.velocity().x >= kSwipeBackSpeed;
        // The middle itself is not enough: on a stack 400 wide, a slow release 200 points from the
        // press slides back and one at 201 pops. A fast release still has to end to the right of
        // the press.
        navigation->endInteractivePop(point.x > start_.x && (swipeFraction(*navigation, point) > 0.5 || fast));
      }
      break;
    case Gesture::TurnWheel:
      if (auto picker = turning_.lock()) {
        track(point);
        // Applies the way since the last move first, so the wheel coasts from where the pointer
        // let go.
        picker->dragWheel(turningComponent_, point.y - lastPoint_.y);
        picker->releaseWheel(turningComponent_, velocity_.velocity().y);
      }
      break;
    case Gesture::Tap:
    case Gesture::Typing:
    case Gesture::Ignored: break;
  }
  // Content the press stopped and did not drag goes back within its edges, whatever the press
  // became.
  if (caught_ && caught_ != dragging_.lock()) caught_->settle();
  // Cleared only now, since the check above still compares caught_ with dragging_. caught_ is the
  // one owning pointer among these and must not outlive the press.
  gesture_ = Gesture::None;
  dragging_.reset();
  swiping_.reset();
  turning_.reset();
  caught_.reset();
}

// Drops the speed across the drag: (120, -900) on a vertical drag becomes (0, -900).
Point InputTranslator::dragReleaseVelocity() const {
  const Point velocity = velocity_.velocity();
  return horizontal_ ? Point{velocity.x, 0} : Point{0, velocity.y};
}

void InputTranslator::track(Point point) { velocity_.add(Clock::now(), point); }

// Moving left of the press counts as 0, and so does a stack without width, which would otherwise
// divide by zero.
double InputTranslator::swipeFraction(NavigationController& navigation, Point point) const {
  const double width = navigation.view()->bounds().width();
  return width > 0 ? std::clamp((point.x - start_.x) / width, 0.0, 1.0) : 0;
}

void InputTranslator::wheel(Point point, double amount) {
  if (amount == 0) return;
  if (auto picker = pickerAt(windowPoint(point))) {
    // Rounded to whole rows but at least one: an amount of 10 turns one row, 100 turns three.
    const int notches = std::max(1, static_cast<int>(std::lround(std::abs(amount) / kWheelNotch)));
    const int component = picker->componentAt(picker->convertPointFromView(windowPoint(point), nullptr));
    // A positive amount means towards the top, hence the earlier rows.
    picker->stepWheel(component, amount > 0 ? -notches : notches);
    return;
  }
  auto scroll = scrollViewAt(windowPoint(point), false);
  if (!scroll) return;
  const double offset = scroll->contentOffset().y;
  const double lowest = scroll->minimumContentOffset().y;
  const double highest = std::max(lowest, scroll->maximumContentOffset().y);
  // The drag is cut to what the content allows: at offset 30 with a lowest of 0, an amount of 40
  // gives target 0 and a drag of 30. At the edge nothing begins, so the wheel never pulls past it.
  const double target = std::clamp(offset - amount, lowest, highest);
  if (target == offset || !scroll->beginDragging()) return;
  scroll->dragBy(Point{0, offset - target});
  scroll->endDragging();
}

// Layout runs first so that hit testing and content sizes are current. A scroll view that is
// disabled or cannot move along the axis is passed over for the one around it.
std::shared_ptr<ScrollView> InputTranslator::scrollViewAt(Point windowPoint, bool horizontal) const {
  auto window = window_.lock();
  if (!window) return nullptr;
  window->layoutIfNeeded();
  for (auto at = window->hitTest(windowPoint); at; at = at->superview()) {
    auto scroll = std::dynamic_pointer_cast<ScrollView>(at);
    if (scroll && scroll->isScrollEnabled() && scrollsAlong(*scroll, horizontal)) return scroll;
  }
  return nullptr;
}

std::shared_ptr<PickerView> InputTranslator::pickerAt(Point windowPoint) const {
  auto window = window_.lock();
  if (!window) return nullptr;
  window->layoutIfNeeded();
  for (auto at = window->hitTest(windowPoint); at; at = at->superview()) {
    if (auto picker = std::dynamic_pointer_cast<PickerView>(at)) return picker;
  }
  return nullptr;
}

// Walks outwards from the view hit; the first controller that is a navigation stack, or sits in
// one, decides, so the inner of two nested stacks wins.
std::shared_ptr<NavigationController> InputTranslator::navigationControllerAt(Point windowPoint) const {
  auto window = window_.lock();
  if (!window) return nullptr;
  for (auto at = window->hitTest(windowPoint); at; at = at->superview()) {
    auto controller = at->viewController();
    if (!controller) continue;
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller)) return navigation;
    if (auto navigation = controller->navigationController()) return navigation;
  }
  return nullptr;
}

// Each character is inserted by itself, like a separate key press, whereas paste() hands its text
// over whole.
void InputTranslator::typeText(const std::string& text) {
  auto window = window_.lock();
  auto responder = window ? window->firstResponder() : nullptr;
  last_ = Gesture::Typing;
  if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
    for (const auto& character : characters(text)) field->insertText(character);
  } else if (auto textView = std::dynamic_pointer_cast<TextView>(responder)) {
    for (const auto& character : characters(text)) textView->insertText(character);
  }
}

void InputTranslator::backspace() {
  auto window = window_.lock();
  auto responder = window ? window->firstResponder() : nullptr;
  if (auto field = std::dynamic_pointer_cast<TextField>(responder)) field->deleteBackward();
  else if (auto textView = std::dynamic_pointer_cast<TextView>(responder)) textView->deleteBackward();
}

// A field handles return itself; a text view takes it as a line break.
void InputTranslator::pressReturn() {
  auto window = window_.lock();
  auto responder = window ? window->firstResponder() : nullptr;
  if (auto field = std::dynamic_pointer_cast<TextField>(responder)) field->pressReturn();
  else if (auto textView = std::dynamic_pointer_cast<TextView>(responder)) textView->insertText("\n");
}

void InputTranslator::endEditing() {
  if (auto window = window_.lock()) window->endEditing(false);
}

// With an alert up the key stops here even if nothing is being edited, so the screen behind the
// alert does not get it.
void InputTranslator::pressEscape() {
  auto window = window_.lock();
  if (!window) return;
  if (window->firstResponder() || window->topAlert()) {
    endEditing();
    return;
  }
  // The screen presented on top of all others, if it takes the key.
  auto target = std::dynamic_pointer_cast<EscapeKeyTarget>(window->topPresentedViewController());
  if (target) target->escapePressed();
}

void InputTranslator::paste(const std::string& text) {
  auto window = window_.lock();
  auto responder = window ? window->firstResponder() : nullptr;
  if (text.empty()) return;
  if (auto field = std::dynamic_pointer_cast<TextField>(responder)) field->paste(text);
  else if (auto textView = std::dynamic_pointer_cast<TextView>(responder)) textView->paste(text);
}

}  // namespace kit
