/*
 * Sets one look for navigation bars through the shared appearance object, and lets the top screen
 * of the stack answer what is asked of the stack. The orientation mask, the preferred orientation
 * and the status-bar style are read from topViewController() at the time of asking, so the answer
 * follows pushes and pops. The lifecycle overrides only forward to the base class.
 */
#include "screen/BaseNavigationController.h"

#include "kit/media/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationBar.h"

namespace lz {

BaseNavigationController::BaseNavigationController() = default;

BaseNavigationController::BaseNavigationController(std::shared_ptr<kit::ViewController> rootViewController)
    : kit::NavigationController(std::move(rootViewController)) {}

void BaseNavigationController::load() {
  kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::LightContent);
  auto& bar = kit::NavigationBar::appearance();
  bar.setBackgroundImage(kit::Image::named("common_bg"));
  bar.setTintColor(kit::Color::whiteColor());
  kit::TextAttributes title;
  title.font = kit::Font::boldSystemFontOfSize(20);
  title.color = kit::Color::whiteColor();
  bar.setTitleTextAttributes(title);
}

void BaseNavigationController::viewDidLoad() { kit::NavigationController::viewDidLoad(); }

void BaseNavigationController::didReceiveMemoryWarning() { kit::NavigationController::didReceiveMemoryWarning(); }

void BaseNavigationController::viewDidAppear(bool animated) { kit::NavigationController::viewDidAppear(animated); }

void BaseNavigationController::pushViewController(std::shared_ptr<kit::ViewController> viewController, bool animated) {
  // The flag is set before the base push, because the pointer is moved away there. The first
  // screen of an empty stack is the root and is left alone; a second one gets the flag. A null
  // controller skips this and is passed on as it is.
  if (viewController && !viewControllers().empty()) viewController->setHidesBottomBarWhenPushed(true);
  kit::NavigationController::pushViewController(std::move(viewController), animated);
}

bool BaseNavigationController::shouldAutorotate() const { return true; }

kit::InterfaceOrientationMask BaseNavigationController::supportedInterfaceOrientations() const {
  // With no top screen the base class's own mask is the answer.
  auto top = topViewController();
  return top ? top->supportedInterfaceOrientations() : kit::NavigationController::supportedInterfaceOrientations();
}

kit::InterfaceOrientation BaseNavigationController::preferredInterfaceOrientationForPresentation() const {
  auto top = topViewController();
  return top ? top->preferredInterfaceOrientationForPresentation()
             : kit::NavigationController::preferredInterfaceOrientationForPresentation();
}

std::shared_ptr<kit::ViewController> BaseNavigationController::childViewControllerForStatusBarStyle() const {
  return topViewController();
}

}  // namespace lz
