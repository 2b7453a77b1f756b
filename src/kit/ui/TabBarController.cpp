/*
 * Shows one child controller at a time with a tab bar over the bottom of its view. selectedIndex_
 * points into the base class's list of children; setViewControllers() and setSelectedIndex() swap
 * the views and, while on screen, wrap the swap in beginAppearance() and endAppearance(). A tap on
 * the bar arrives in selectTabFromTap(), which asks the delegate and then takes the same path as a
 * selection from code. layoutContainedViews() places the bar and the selected view.
 */
#include "kit/ui/TabBarController.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit {

TabBarController::TabBarController() = default;

void TabBarController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->addSubview(tabBar());
  // Position 0 puts the screen beneath the bar, which was added just before.
  if (auto selected = selectedViewController()) view()->insertSubview(selected->view(), 0);
  refreshBar();
}

// Made on first use, so the bar can be set up before the view loads.
std::shared_ptr<TabBar> TabBarController::tabBar() {
  if (!tabBar_) {
    tabBar_ = std::make_shared<TabBar>();
    TabBarController* self = this;
    tabBar_->setTapHandler([self](long index) { self->selectTabFromTap(index); });
  }
  return tabBar_;
}

void TabBarController::refreshBar() {
  std::vector<TabBarItemPtr> items;
  for (const auto& c : childViewControllers()) items.push_back(c->tabBarItem());
  auto bar = tabBar();
  bar->setItems(items);
  bar->setSelectedIndex(selectedIndex_);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> viewControllers, bool) {
  // Read first, because selectedIndex_ refers to the old list of children.
  auto leaving = selectedViewController();
  const bool onScreen = isVisible();
  // A copy, so the loop does not walk the live list while children are dropped.
  auto old = childViewControllers();
  for (auto& c : old) {
    if (c != leaving) dropChild(*c);
  }
  // The selected child is dropped after the others, so it is still a child when its disappearance
  // begins.
  if (leaving && onScreen) beginAppearance(*leaving, false, false);
  if (leaving) {
    if (leaving->isViewLoaded()) leaving->view()->removeFromSuperview();
    dropChild(*leaving);
  }
  for (auto& c : viewControllers) adoptChild(c);
  // The first tab is selected even if the former selection is in the new list. With an empty list
  // the index stays 0 and selectedViewController() returns null.
  selectedIndex_ = 0;
  auto arriving = selectedViewController();
  if (arriving && onScreen) beginAppearance(*arriving, true, false);
  if (arriving && isViewLoaded()) view()->insertSubview(arriving->view(), 0);
  refreshBar();
  if (isViewLoaded()) view()->setNeedsLayout();
  if (leaving && onScreen) endAppearance(*leaving);
  if (arriving && onScreen) endAppearance(*arriving);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  const auto& tabs = childViewControllers();
  if (selectedIndex_ < 0 || static_cast<std::size_t>(selectedIndex_) >= tabs.size()) return nullptr;
  return tabs[static_cast<std::size_t>(selectedIndex_)];
}

void TabBarController::setSelectedIndex(long index) {
  const auto& tabs = childViewControllers();
  // Selecting the current tab again does nothing, so its appearance hooks do not run twice.
  if (index < 0 || static_cast<std::size_t>(index) >= tabs.size() || index == selectedIndex_) return;
  auto leaving = selectedViewController();
  auto arriving = tabs[static_cast<std::size_t>(index)];
  const bool onScreen = isVisible();
  if (onScreen) {
    if (leaving) beginAppearance(*leaving, false, false);
    beginAppearance(*arriving, true, false);
  }
  // Changed before the views are swapped, because layout and the bar's visibility both depend on
  // the selected controller.
  selectedIndex_ = index;
  if (isViewLoaded()) {
    // The loaded check keeps view() from being called on a screen that has no view to remove.
    if (leaving && leaving->isViewLoaded()) leaving->view()->removeFromSuperview();
    view()->insertSubview(arriving->view(), 0);
    view()->setNeedsLayout();
  }
  tabBar()->setSelectedIndex(index);
  if (onScreen) {
    if (leaving) endAppearance(*leaving);
    endAppearance(*arriving);
  }
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& viewController) {
  const auto& tabs = childViewControllers();
  auto it = std::find(tabs.begin(), tabs.end(), viewController);
  if (it != tabs.end()) setSelectedIndex(static_cast<long>(it - tabs.begin()));
}

bool TabBarController::selectTabFromTap(long index) {
  const auto& tabs = childViewControllers();
  if (index < 0 || static_cast<std::size_t>(index) >= tabs.size()) return false;
  auto target = tabs[static_cast<std::size_t>(index)];
  // Keeps the controller alive through the delegate calls, which may release its last other owner.
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->tabBarControllerShouldSelectViewController(*this, *target)) return false;
  // For the tab already selected this changes nothing, yet the delegate is still told and the
  // result is true. Only a bad index or the delegate's refusal gives false.
  setSelectedIndex(index);
  // Locked again, since the delegate may have gone away during the switch.
  if (auto d = delegate()) d->tabBarControllerDidSelectViewController(*this, *target);
  return true;
}

std::vector<std::shared_ptr<ViewController>> TabBarController::shownChildViewControllers() const {
  if (auto selected = selectedViewController()) return {selected};
  return {};
}

bool TabBarController::isTabBarShown() const {
  if (tabBar_ && tabBar_->isHidden()) return false;
  auto selected = selectedViewController();
  auto nav = std::dynamic_pointer_cast<NavigationController>(selected);
  return !(nav && nav->hidesBottomBar());
}

Rect TabBarController::frameForChildView(const ViewController& child) const {
  // Before the view is loaded the frame is empty, so asking for it does not force a load.
  Rect b = isViewLoaded() ? const_cast<TabBarController*>(this)->view()->bounds() : Rect();
  // Navigation stacks fill the whole view and keep their own screens off the bar.
  if (dynamic_cast<const NavigationController*>(&child)) return b;
  // A plain screen gives up the bar's 49 points: in a view 667 high it gets 618. It keeps the full
  // height if the bar is not shown or its layout extends under the bottom edge.
  if (isTabBarShown() && !hasEdge(child.edgesForExtendedLayout(), RectEdge::Bottom)) {
    b.size.height = std::max(0.0, b.height() - TabBar::kHeight);
  }
  return b;
}

void TabBarController::layoutContainedViews() {
  const Rect b = view()->bounds();
  auto bar = tabBar();
  bar->setFrame(Rect(0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight));
  // Hidden while the selected stack hides the bottom bar; the bar's own hidden flag is the
  // app's to set, so the stack's wish shows as the bar leaving the view.
  auto selected = selectedViewController();
  auto nav = std::dynamic_pointer_cast<NavigationController>(selected);
  const bool stackHides = nav && nav->hidesBottomBar();
  if (stackHides && bar->superview()) bar->removeFromSuperview();
  if (!stackHides && !bar->superview()) view()->addSubview(bar);
  if (bar->superview()) view()->bringSubviewToFront(bar);
  if (selected) selected->view()->setFrame(frameForChildView(*selected));
}

}  // namespace kit
