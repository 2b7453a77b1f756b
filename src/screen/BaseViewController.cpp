/*
 * Gives screens their shared behaviour through the lifecycle hooks. viewDidLoad creates one tap
 * recogniser and two keyboard subscriptions, which put the recogniser on the view before the
 * keyboard shows and take it off before it hides. Each appearance also sets the background and
 * adjusts the swipe-back gesture to the depth of the stack.
 */
#include "screen/BaseViewController.h"

#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/View.h"

namespace lz {

BaseViewController::BaseViewController() = default;

BaseViewController::~BaseViewController() = default;

void BaseViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setUpForDismissKeyboard();
}

void BaseViewController::didReceiveMemoryWarning() { kit::ViewController::didReceiveMemoryWarning(); }

void BaseViewController::viewWillAppear(bool) {
  kit::ViewController::viewWillAppear(true);
  // Repeated on each appearance, so it replaces a colour that a subclass set in viewDidLoad; one
  // set after this base call stays.
  view()->setBackgroundColor(kit::Color::whiteColor());
}

void BaseViewController::viewDidAppear(bool) {
  kit::ViewController::viewDidAppear(true);
  auto navigation = navigationController();
  if (!navigation) return;
  auto swipeBack = navigation->interactivePopGestureRecognizer();
  // The gesture belongs to the stack, not to one screen, so the screen that has just appeared
  // takes over as delegate and overwrites the enabled state the previous one left.
  swipeBack->setDelegate(kit::weakFrom(this));
  swipeBack->setEnabled(navigation->viewControllers().size() > 1);
}

void BaseViewController::viewWillDisappear(bool animated) { kit::ViewController::viewWillDisappear(animated); }

void BaseViewController::setUpForDismissKeyboard() {
  // The recogniser doubles as the mark that set-up has run: a second call neither replaces it nor
  // subscribes again.
  if (tapRecognizer_) return;
  tapRecognizer_ = std::make_shared<kit::TapGestureRecognizer>();
  tapRecognizer_->addTarget(this, &BaseViewController::tapAnywhereToDismissKeyboard);
  // The subscriptions end with the screen, so `this` is safe in them.
  keyboardShowSubscription_ = kit::NotificationSubscription(
      kit::kKeyboardWillShowNotification, [this](const kit::Notification&) { keyboardWillShow(); });
  keyboardHideSubscription_ = kit::NotificationSubscription(
      kit::kKeyboardWillHideNotification, [this](const kit::Notification&) { keyboardWillHide(); });
}

void BaseViewController::keyboardWillShow() {
  // Keyboard notifications do not depend on this screen's state, so one may come while its view is
  // not loaded.
  if (isViewLoaded()) view()->addGestureRecognizer(tapRecognizer_);
}

void BaseViewController::keyboardWillHide() {
  if (isViewLoaded()) view()->removeGestureRecognizer(tapRecognizer_);
}

void BaseViewController::tapAnywhereToDismissKeyboard(kit::GestureRecognizer&) {
  if (isViewLoaded()) view()->endEditing(true);
}

void BaseViewController::setupBackButton() {
  navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(
      kit::Image::named("back"), kit::BarButtonItemStyle::Plain, this, &BaseViewController::backAction));
}

void BaseViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void BaseViewController::setIsExtendLayout(bool extendLayout) {
  if (!extendLayout) initializeSelfVCSetting();
}

void BaseViewController::initializeSelfVCSetting() {
  setAutomaticallyAdjustsScrollViewInsets(false);
  setEdgesForExtendedLayout(kit::RectEdge::None);
}

}  // namespace lz
