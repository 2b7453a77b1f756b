/*
 * Decides what fills a window, which view has the keyboard and who gets a tap. Root swaps,
 * presentations and dismissals end in setContentView, which keeps one screen's view at the bottom
 * of the subviews, while didAddSubview brings the alerts back to the top after other views are
 * added. A focus change enters through setFirstResponder, which notes where the keyboard showed;
 * updateKeyboard then sets the new state, starts the motion and posts the notification. The model
 * changes at once, and only the keyboardRiseAt and keyboardLiftAt readings follow the slide.
 */
#include "kit/ui/Window.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Control.h"
#include "kit/ui/KeyboardManager.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/ViewController.h"

#include <algorithm>

namespace kit {

Window::Window() : Window(Screen::mainScreen().bounds()) {}

// A window starts hidden; makeKeyAndVisible shows it.
Window::Window(Rect frame) : View(frame) { setHidden(true); }

// --- Screens ----------------------------------------------------------------------------

void Window::setContentView(const std::shared_ptr<View>& view) {
  auto old = contentView_.lock();
  if (old == view) return;
  // The old view may have been moved to another superview meanwhile, and then it is left there.
  if (old && old->superview().get() == this) old->removeFromSuperview();
  contentView_ = view;
  if (view) {
    // Index 0 puts the screen below the overlays and alerts already on the window.
    insertSubview(view, 0);
    view->setFrame(bounds());
  }
  setNeedsLayout();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  // The hooks below may release the last outside reference to the window.
  auto keep = weak_from_this().lock();
  auto old = root_;
  if (old == controller) return;
  // The screen that disappears is the one on top of the old root's presentations, not the root
  // they cover. This pointer also keeps it alive until its endAppearance, after the chain is cut.
  auto oldTop = old ? old->topOfPresentation() : nullptr;
  root_ = controller;
  const bool shown = visible_;
  if (shown && oldTop) ViewController::beginAppearance(*oldTop, false, false);
  if (shown && controller) ViewController::beginAppearance(*controller, true, false);
  setContentView(controller ? controller->view() : nullptr);
  // The old root's presented screens go with it.
  for (auto link = old ? old->presented_ : nullptr; link;) {
    // Taken first, because resetting presented_ may release the rest of the chain.
    auto next = link->presented_;
    link->presenting_ = nullptr;
    link->presented_.reset();
    link = next;
  }
  if (old) old->presented_.reset();
  if (shown && oldTop) ViewController::endAppearance(*oldTop);
  if (shown && controller) ViewController::endAppearance(*controller);
}

void Window::makeKeyWindow() {
  // shared_from_this() throws unless a shared pointer already owns the window, so this can't run
  // from a constructor.
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  Application::sharedApplication().registerWindow(self);
  Application::sharedApplication().setKeyWindow(self);
}

void Window::makeKeyAndVisible() {
  makeKeyWindow();
  setHidden(false);
  // Later calls make the window key and unhide it, but don't run the appearance hooks again.
  if (visible_) return;
  visible_ = true;
  if (root_) {
    setContentView(root_->topOfPresentation()->view());
    ViewController::beginAppearance(*root_, true, false);
    ViewController::endAppearance(*root_);
  }
}

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

StatusBarStyle Window::preferredStatusBarStyle() const {
  if (!root_) return Application::sharedApplication().statusBarStyle();
  // From the top presented screen the walk goes down through each child named in turn until one
  // names none. A controller that named itself would loop here forever.
  auto at = root_->topOfPresentation();
  while (auto child = at->childViewControllerForStatusBarStyle()) at = child;
  return at->preferredStatusBarStyle();
}

// --- Keyboard focus ---------------------------------------------------------------------

Rect Window::keyboardFrame() const {
  // In a window 320 wide and 568 high, the keyboard starts at y = 568 - 216 = 352.
  return Rect(0, bounds().height() - kKeyboardHeight, bounds().width(), kKeyboardHeight);
}

double Window::keyboardLift() const {
  auto responder = firstResponder();
  if (!keyboardVisible_ || !responder) return 0;
  return KeyboardManager::shared().liftFor(*responder, bounds().height(), kKeyboardHeight);
}

double Window::keyboardRiseAt(double now) const {
  const KeyboardMotion* motion = ScreenTransitions::shared().keyboardOf(*this, now);
  if (motion) return motion->rise(now);
  return keyboardVisible_ ? 1 : 0;
}

double Window::keyboardLiftAt(double now) const {
  const KeyboardMotion* motion = ScreenTransitions::shared().keyboardOf(*this, now);
  // The motion stores only the lift it started from; the target is worked out on each call, so it
  // follows the current responder and bounds.
  return motion ? motion->lift(now, keyboardLift()) : keyboardLift();
}

bool Window::setFirstResponder(const std::shared_ptr<View>& view) {
  // Where the keyboard and the screens show before the change (its first step, when a field
  // resigns for another to take the focus): the motion starts there.
  if (!keyboardBefore_) {
    const double now = Clock::now();
    // This has to be read before firstResponder_ changes, because the lift depends on the
    // responder.
    keyboardBefore_ = KeyboardPlace{keyboardRiseAt(now), keyboardLiftAt(now)};
  }
  firstResponder_ = view;
  // Clearing the focus leaves the owner as it was, so the keys still have a view while the
  // keyboard slides out.
  if (view) keyboardOwner_ = view;
  // While responderChange_ isn't zero the update is held back, and keyboardBefore_ keeps the first
  // place noted.
  if (responderChange_ == 0) updateKeyboard();
  return true;
}

void Window::updateKeyboard() {
  const bool up = firstResponder() != nullptr;
  const std::optional<KeyboardPlace> before = keyboardBefore_;
  keyboardBefore_.reset();
  const bool changed = up != keyboardVisible_;
  keyboardVisible_ = up;
  // keyboardVisible_ is already set here, as moveKeyboard takes its target from it. Moving between
  // two fields posts no notification, but can still start a motion if their lifts differ.
  if (before) moveKeyboard(*before);
  if (!changed) return;
  Rect frame = keyboardFrame();
  Json info = {{"UIKeyboardFrameEndUserInfoKey", {frame.x(), frame.y(), frame.width(), frame.height()}},
               {"UIKeyboardAnimationDurationUserInfoKey", kKeyboardDuration}};
  NotificationCenter::defaultCenter().post(up ? kKeyboardWillShowNotification : kKeyboardWillHideNotification,
                                           nullptr, info);
}

void Window::moveKeyboard(KeyboardPlace shown) {
  const double rise = keyboardVisible_ ? 1 : 0;
  // If a hide is interrupted with 0.6 of the keyboard showing, the new motion goes from 0.6 to 1
  // and doesn't jump. Going from a field lifted 40 to one lifted 100 keeps the rise at 1 and moves
  // only the lift.
  if (shown.rise == rise && shown.lift == keyboardLift()) return;
  KeyboardMotion motion;
  motion.window = weak_from_this();
  motion.fromRise = shown.rise;
  motion.toRise = rise;
  motion.fromLift = shown.lift;
  ScreenTransitions::shared().beginKeyboard(std::move(motion));
}

bool Window::resignFirstResponder(bool force) {
  auto responder = firstResponder();
  if (!responder) return true;
  // The flag is up only during this call, so that the responder can ask isForcingResign(). If it
  // refuses even so, the focus is cleared directly.
  forcingResign_ = force;
  bool resigned = responder->resignFirstResponder();
  forcingResign_ = false;
  if (!resigned && force) {
    setFirstResponder(nullptr);
    resigned = true;
  }
  return resigned;
}

void Window::viewLeavingScreen(View& view) {
  auto responder = firstResponder();
  if (responder && responder->isDescendantOfView(view)) resignFirstResponder(true);
}

// --- Touches ----------------------------------------------------------------------------

bool Window::sendTap(Point pointInWindow) {
  auto keep = shared_from_this();
  // Hit testing needs current frames, so pending layout is done first.
  layoutIfNeeded();
  auto hit = hitTest(pointInWindow);
  if (!hit) return false;
  auto* control = dynamic_cast<Control*>(hit.get());
  const bool controlKeepsTap = control && control->isEnabled();
  bool recognized = false;
  for (auto at = hit; at && !recognized; at = at->superview()) {
    // An enabled control that is itself the hit view shuts out recognisers on its superviews; its
    // own still get their turn.
    if (controlKeepsTap && at != hit) break;
    for (const auto& recognizer : at->gestureRecognizers()) {
      if (!dynamic_cast<TapGestureRecognizer*>(recognizer.get())) continue;
      if (!recognizer->recognize(pointInWindow, *hit)) continue;
      // A recogniser that cancels touches ends the tap here. Any other stops the search, but the
      // views below are still offered the tap, and the answer is true even if none takes it.
      if (recognizer->cancelsTouchesInView()) return true;
      recognized = true;
      break;
    }
  }
  for (auto at = hit; at; at = at->superview()) {
    if (at->handleTap(at->convertPointFromView(pointInWindow, nullptr))) return true;
  }
  return recognized;
}

// --- Alerts -----------------------------------------------------------------------------

void Window::showAlert(const std::shared_ptr<AlertView>& alert) {
  if (!alert || std::find(alerts_.begin(), alerts_.end(), alert) != alerts_.end()) return;
  for (auto& a : alerts_) a->setHidden(true);
  alerts_.push_back(alert);
  addSubview(alert);
  alert->setFrame(bounds());
  alert->setHidden(false);
}

void Window::removeAlert(const AlertView& alert) {
  auto it = std::find_if(alerts_.begin(), alerts_.end(), [&](const auto& a) { return a.get() == &alert; });
  if (it == alerts_.end()) return;
  // The caller's reference may not own the alert, so this copy keeps it alive until it has left
  // the window.
  auto keep = *it;
  alerts_.erase(it);
  keep->removeFromSuperview();
  // With alerts A and B, removing B reveals A, while removing A leaves B showing.
  if (!alerts_.empty()) alerts_.back()->setHidden(false);
}

std::vector<std::shared_ptr<AlertView>> Window::alerts() const { return alerts_; }

std::shared_ptr<AlertView> Window::topAlert() const { return alerts_.empty() ? nullptr : alerts_.back(); }

void Window::raiseAlerts() {
  // The flag stops didAddSubview from starting another round if reordering calls it. Going from
  // oldest to newest leaves the newest alert in front.
  raising_ = true;
  for (auto& alert : alerts_) bringSubviewToFront(alert);
  raising_ = false;
}

void Window::didAddSubview(View& subview) {
  View::didAddSubview(subview);
  if (raising_ || dynamic_cast<AlertView*>(&subview)) return;
  raiseAlerts();
}

void Window::layoutSubviews() {
  View::layoutSubviews();
  if (auto content = contentView()) content->setFrame(bounds());
  for (auto& alert : alerts_) alert->setFrame(bounds());
}

std::shared_ptr<ViewController> Window::topPresentedViewController() const {
  auto top = root_;
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

}  // namespace kit
