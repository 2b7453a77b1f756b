#pragma once
// Tabs of screens (usually navigation stacks) with a bar at the bottom. The first tab is
// selected after creation. Switching tabs runs the appearance hooks of both tabs' screens.
// The bar hides while the selected stack holds a screen that hides the bottom bar.
#include "kit/ui/ViewController.h"

#include <memory>
#include <vector>

namespace kit {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool tabBarControllerShouldSelectViewController(TabBarController& tabBarController,
                                                          ViewController& viewController) {
    (void)tabBarController, (void)viewController;
    return true;
  }
  virtual void tabBarControllerDidSelectViewController(TabBarController& tabBarController,
                                                       ViewController& viewController) {
    (void)tabBarController, (void)viewController;
  }
};

class TabBarController : public ViewController {
 public:
  TabBarController();

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> viewControllers, bool animated = false);
  long selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(long index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const std::shared_ptr<ViewController>& viewController);

  std::shared_ptr<TabBar> tabBar();
  bool isTabBarShown() const;

  // A tap on a tab as a person makes it: asks the delegate, selects, tells the delegate.
  bool selectTabFromTap(long index);

  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;
  // The selected tab decides the status-bar style.
  std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override {
    return selectedViewController();
  }
  // Shows the tab items of the view controllers again (one of them got a new item).
  void tabBarItemsChanged() { refreshBar(); }

 protected:
  std::vector<std::shared_ptr<ViewController>> shownChildViewControllers() const override;
  void layoutContainedViews() override;
  Rect frameForChildView(const ViewController& child) const override;

 private:
  void refreshBar();

  long selectedIndex_ = 0;
  std::shared_ptr<TabBar> tabBar_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace kit
