#pragma once
// The window: the root screen's view (or what it presents) fills it; views put on the
// window itself (message boxes, overlays) lie above; alerts and action sheets lie above
// everything, so they outlive the screen that raised them, a pop and a root swap.
//
// The window also keeps the keyboard focus (first responder; becoming and resigning post
// the keyboard will-show and will-hide notifications) and turns a tap at a point into what
// the touched views do (sendTap). The keyboard comes and goes at once in the model; it slides
// in and out over kKeyboardDuration for whatever draws the window, and the screens' lift for
// the view being edited moves with it.
#include "kit/ui/Application.h"
#include "kit/ui/KeyboardMotion.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class AlertView;
class ViewController;

class Window : public View {
 public:
  static constexpr double kKeyboardHeight = 216;
  static constexpr double kKeyboardDuration = KeyboardMotion::kDuration;

  Window();  // the main screen's bounds
  explicit Window(Rect frame);

  // --- Screens. Swapping the root drops the old root's stacks and presented screens.
  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // The screen presented over all others (the last of the root's presented screens), else
  // the root.
  std::shared_ptr<ViewController> topPresentedViewController() const;
  void setRootViewController(std::shared_ptr<ViewController> controller);
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  bool isVisible() const { return visible_; }
  // The style the shown screens ask for, else the application's.
  StatusBarStyle preferredStatusBarStyle() const;

  // --- Keyboard focus.
  std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
  bool isKeyboardVisible() const { return keyboardVisible_; }
  Rect keyboardFrame() const;
  // How far the screens move up so that the view being edited stays above the keyboard, once
  // the keyboard has come to rest.
  double keyboardLift() const;
  // How much of the keyboard shows at clock time `now` (0 none, 1 all) and how far the screens
  // show moved up then, while it slides in or out or the focus moves to a field that needs
  // another lift.
  double keyboardRiseAt(double now) const;
  double keyboardLiftAt(double now) const;
  // The view the keyboard's keys are for: the first responder, or while the keyboard goes,
  // the one it was up for.
  std::shared_ptr<View> keyboardOwner() const { return keyboardOwner_.lock(); }
  // Resigns the first responder; `force` overrides a refusal.
  bool resignFirstResponder(bool force);
  using View::resignFirstResponder;
  bool isForcingResign() const { return forcingResign_; }

  // --- Touches. A tap at a point of the window, as a finger makes it: the deepest view
  // that takes touches is found by hit testing; a tap recogniser on it or above it takes the
  // tap unless a control under the finger keeps it; otherwise the view and its superviews
  // are offered the tap. Answers whether anything took it.
  bool sendTap(Point pointInWindow);

  // --- Alerts, oldest first; the last is the one shown.
  void showAlert(const std::shared_ptr<AlertView>& alert);
  void removeAlert(const AlertView& alert);
  std::vector<std::shared_ptr<AlertView>> alerts() const;
  std::shared_ptr<AlertView> topAlert() const;

  // The view of the screen that fills the window now.
  std::shared_ptr<View> contentView() const { return contentView_.lock(); }

  void layoutSubviews() override;
  void didAddSubview(View& subview) override;

 private:
  friend class View;
  friend class ViewController;

  void setContentView(const std::shared_ptr<View>& view);
  bool setFirstResponder(const std::shared_ptr<View>& view);
  void viewLeavingScreen(View& view);
  // How much of the keyboard shows and how far the screens show moved up, at one moment.
  struct KeyboardPlace {
    double rise = 0;
    double lift = 0;
  };
  void updateKeyboard();
  // Starts the keyboard's motion from where it showed before a change of focus to where the
  // model puts it now, when they differ.
  void moveKeyboard(KeyboardPlace shown);
  void raiseAlerts();

  std::shared_ptr<ViewController> root_;
  std::weak_ptr<View> contentView_;
  std::vector<std::shared_ptr<AlertView>> alerts_;
  std::weak_ptr<View> firstResponder_;
  std::weak_ptr<View> keyboardOwner_;
  std::optional<KeyboardPlace> keyboardBefore_;
  bool keyboardVisible_ = false;
  bool forcingResign_ = false;
  int responderChange_ = 0;
  bool visible_ = false;
  bool layoutPosted_ = false;
  bool raising_ = false;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace kit
