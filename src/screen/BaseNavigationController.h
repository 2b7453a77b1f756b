#pragma once
// The navigation stack of every tab: every screen pushed above the root hides the tab bar,
// and the top screen decides rotation and the status-bar style. load() gives all navigation
// bars of the app (plain stacks too) their common look; start-up calls it before any screen.
#include "kit/ui/NavigationController.h"

#include <memory>

namespace lz {

class BaseNavigationController : public kit::NavigationController {
 public:
  BaseNavigationController();
  explicit BaseNavigationController(std::shared_ptr<kit::ViewController> rootViewController);

  // Light status bar; every bar: background image "common_bg", white tint, white bold
  // 20-point titles.
  static void load();

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override;
  void viewDidAppear(bool animated) override;

  void pushViewController(std::shared_ptr<kit::ViewController> viewController, bool animated) override;

  bool shouldAutorotate() const override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override;
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
  std::shared_ptr<kit::ViewController> childViewControllerForStatusBarStyle() const override;
};

}  // namespace lz
