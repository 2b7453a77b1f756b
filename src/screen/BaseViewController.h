#pragma once
// The base of the app's screens: a white background on every appearance, a tap anywhere that
// puts the keyboard down while it is up, the standard "back" bar button, and the swipe-back
// rule (enabled only above the root of the stack).
//
// Subclasses override the lifecycle hooks and call the base first. Call setupBackButton from
// viewDidLoad or later (the bar button refers to the screen weakly, so the screen must be
// owned by then). Override backAction to do something before leaving.
#include "kit/foundation/NotificationSubscription.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace lz {

class BaseViewController : public kit::ViewController, public kit::GestureRecognizerDelegate {
 public:
  BaseViewController();
  ~BaseViewController() override;

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Creates the tap recogniser and starts following the keyboard: the recogniser sits on the
  // screen's view only while the keyboard is up.
  void setUpForDismissKeyboard();
  // Ends editing in the screen's view; a screen whose field lies elsewhere (a search bar in
  // the navigation bar) overrides it.
  virtual void tapAnywhereToDismissKeyboard(kit::GestureRecognizer& recognizer);

  // The left bar button: the image "back", calling backAction.
  void setupBackButton();
  // Pops the screen, animated.
  virtual void backAction();

  // false keeps the content below the bars (initializeSelfVCSetting); true does nothing.
  void setIsExtendLayout(bool extendLayout);
  void initializeSelfVCSetting();

 protected:
  const std::shared_ptr<kit::TapGestureRecognizer>& dismissKeyboardRecognizer() const { return tapRecognizer_; }

 private:
  void keyboardWillShow();
  void keyboardWillHide();

  std::shared_ptr<kit::TapGestureRecognizer> tapRecognizer_;
  kit::NotificationSubscription keyboardShowSubscription_;
  kit::NotificationSubscription keyboardHideSubscription_;
};

}  // namespace lz
