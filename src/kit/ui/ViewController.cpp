/*
 * Makes a screen's view on demand, keeps the tree of child screens and runs the appearance hooks
 * when one screen covers or uncovers another. Ownership runs downwards through children_ and
 * presented_, while parent_ and presenting_ are raw back pointers that have to be cleared when a
 * link is cut. A change of what shows comes in two halves, beginAppearance before the window's
 * content view is swapped and endAppearance after it, with appearance_ holding the state in
 * between. Presenting and dismissing both find the presenter first, then make that swap and update
 * the presentation chain.
 */
#include "kit/ui/ViewController.h"

#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <utility>

namespace kit {

ViewController::ViewController() = default;

// Children, the presented screen and the view can outlive this object through other shared
// pointers, so their raw pointers back to it are cleared. The view's is left alone if another
// controller has since taken the view over.
ViewController::~ViewController() {
  for (auto& child : children_) child->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
}

// --- View -------------------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    // An override of loadView has to call setView before it calls view(), or the two recurse
    // without end; one that sets nothing gets a plain view. viewDidLoad runs with view_ set, so it
    // may call view().
    loadView();
    if (!view_) setView(std::make_shared<View>(Screen::mainScreen().bounds()));
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->controller_ = this;
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::mainScreen().bounds())); }

void ViewController::viewDidLoad() {}
void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}
void ViewController::viewWillLayoutSubviews() {}
void ViewController::viewDidLayoutSubviews() {}
void ViewController::didReceiveMemoryWarning() {}

// --- Title and bars ---------------------------------------------------------------------

void ViewController::setTitle(std::string title) {
  title_ = std::move(title);
  // Items not made yet are skipped, since navigationItem() and tabBarItem() copy title_ when they
  // make one.
  if (navigationItem_) navigationItem_->setTitle(title_);
  if (tabBarItem_) tabBarItem_->setTitle(title_);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) {
    navigationItem_ = std::make_shared<NavigationItem>();
    navigationItem_->setTitle(title_);
  }
  return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
  if (!tabBarItem_) {
    tabBarItem_ = std::make_shared<TabBarItem>();
    tabBarItem_->setTitle(title_);
  }
  return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
  tabBarItem_ = std::move(item);
  if (auto* tabs = dynamic_cast<TabBarController*>(parent_)) tabs->tabBarItemsChanged();
}

void ViewController::setEdgesForExtendedLayout(RectEdge edges) {
  edgesForExtendedLayout_ = edges;
  // Testing isViewLoaded first keeps this setter from loading the parent's view early.
  if (auto parent = parentViewController(); parent && parent->isViewLoaded()) parent->view()->setNeedsLayout();
}

// --- Containment ------------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::parentViewController() const {
  // For a parent that is being destroyed, lock() gives null where shared_from_this() would throw.
  return parent_ ? parent_->weak_from_this().lock() : nullptr;
}

void ViewController::adoptChild(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this || child->parent_ == this) return;
  // A screen has one parent at most, so the old one lets go first; its dropChild also clears
  // parent_, which is why parent_ is set last.
  if (child->parent_) child->parent_->dropChild(*child);
  children_.push_back(child);
  child->parent_ = this;
}

void ViewController::dropChild(const ViewController& child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const std::shared_ptr<ViewController>& c) { return c.get() == &child; });
  if (it == children_.end()) return;
  // The list may hold the last reference to the child, so this copy keeps it alive until its
  // parent_ is cleared.
  auto keep = *it;
  children_.erase(it);
  keep->parent_ = nullptr;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) { adoptChild(child); }

void ViewController::removeFromParentViewController() {
  if (parent_) parent_->dropChild(*this);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // The walk starts at the parent, so a navigation controller never answers itself. It follows
  // parent_ only, so a presented screen doesn't find its presenter's navigation controller.
  for (ViewController* at = parent_; at; at = at->parent_) {
    if (auto* nav = dynamic_cast<NavigationController*>(at)) {
      return std::static_pointer_cast<NavigationController>(nav->weak_from_this().lock());
    }
  }
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (ViewController* at = parent_; at; at = at->parent_) {
    if (auto* tabs = dynamic_cast<TabBarController*>(at)) {
      return std::static_pointer_cast<TabBarController>(tabs->weak_from_this().lock());
    }
  }
  return nullptr;
}

std::vector<std::shared_ptr<ViewController>> ViewController::shownChildViewControllers() const { return children_; }

Rect ViewController::frameForChildView(const ViewController&) const {
  return view_ ? view_->bounds() : Screen::mainScreen().bounds();
}

// --- Appearance -------------------------------------------------------------------------

void ViewController::beginAppearance(ViewController& controller, bool appearing, bool animated) {
  auto keep = controller.weak_from_this().lock();
  if (appearing) {
    if (controller.appearance_ == Appearance::Appeared || controller.appearance_ == Appearance::Appearing) return;
    // Loads the view now, so that viewDidLoad comes before viewWillAppear.
    controller.view();
    controller.appearance_ = Appearance::Appearing;
    controller.animatedTransition_ = animated;
    controller.viewWillAppear(animated);
  } else {
    if (controller.appearance_ == Appearance::Disappeared || controller.appearance_ == Appearance::Disappearing) {
      return;
    }
    controller.appearance_ = Appearance::Disappearing;
    controller.animatedTransition_ = animated;
    controller.viewWillDisappear(animated);
  }
  for (auto& child : controller.shownChildViewControllers()) beginAppearance(*child, appearing, animated);
}

// Finishes whichever half beginAppearance started, with the animated flag stored there. Without a
// begun change it does nothing, and the children aren't visited either.
void ViewController::endAppearance(ViewController& controller) {
  auto keep = controller.weak_from_this().lock();
  const bool animated = controller.animatedTransition_;
  if (controller.appearance_ == Appearance::Appearing) {
    controller.appearance_ = Appearance::Appeared;
    controller.viewDidAppear(animated);
  } else if (controller.appearance_ == Appearance::Disappearing) {
    controller.appearance_ = Appearance::Disappeared;
    controller.viewDidDisappear(animated);
  } else {
    return;
  }
  for (auto& child : controller.shownChildViewControllers()) endAppearance(*child);
}

// --- Presentation -----------------------------------------------------------------------

void ViewController::recordRise(Window& window, std::shared_ptr<View> below, std::shared_ptr<View> risen,
                                bool presenting) {
  ScreenTransition rise;
  rise.style = ScreenTransitionStyle::Rise;
  rise.container = window.weak_from_this();
  rise.back = std::move(below);
  rise.front = std::move(risen);
  // The presented view is the front one both ways: cover goes from 0 to 1 when it rises and from 1
  // to 0 when it falls.
  rise.fromCover = presenting ? 0 : 1;
  rise.toCover = presenting ? 1 : 0;
  ScreenTransitions::shared().begin(std::move(rise));
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  // Ancestors count too, so a screen inside a presented container finds the container's presenter.
  for (const ViewController* at = this; at; at = at->parent_) {
    if (at->presenting_) return at->presenting_->weak_from_this().lock();
  }
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootOfContainment() {
  ViewController* at = this;
  while (at->parent_) at = at->parent_;
  return at->shared_from_this();
}

std::shared_ptr<ViewController> ViewController::topOfPresentation() {
  auto at = shared_from_this();
  while (at->presented_) at = at->presented_;
  return at;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
  if (auto alert = std::dynamic_pointer_cast<AlertController>(controller)) {
    alert->show();  // alerts show above everything, on the window
    if (completion) completion();
    return;
  }
  // A refused call returns without running completion.
  if (!controller || controller.get() == this || controller->presenting_ || controller->parent_) return;
  // The end of the chain presents, whichever screen was asked: if A already presents B, asking A
  // to present C puts C over B.
  auto presenter = rootOfContainment()->topOfPresentation();
  // A container can get this far when one of its own children presents it; linked to itself, it
  // would make topOfPresentation loop forever.
  if (presenter == controller) return;
  presenter->presented_ = controller;
  controller->presenting_ = presenter.get();
  auto window = presenter->isViewLoaded() ? presenter->view_->window() : nullptr;
  if (window) {
    // The hooks run only if the presenter has fully appeared, but the view swap and the rise
    // happen whenever it is in a window.
    const bool shown = presenter->appearance_ == Appearance::Appeared;
    if (shown) {
      beginAppearance(*presenter, false, animated);
      beginAppearance(*controller, true, animated);
    }
    window->setContentView(controller->view());
    if (animated) recordRise(*window, presenter->view(), controller->view(), true);
    if (shown) {
      endAppearance(*presenter);
      endAppearance(*controller);
    }
  }
  if (completion) completion();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  std::shared_ptr<ViewController> presenter;
  if (presented_) {
    presenter = shared_from_this();
  } else if (auto p = presentingViewController()) {
    presenter = p;
  }
  if (!presenter || !presenter->presented_) {
    if (completion) completion();
    return;
  }
  // With A presenting B and B presenting C, dismissing from A takes C off screen and brings A
  // back; B is already covered and gets no hooks. Dismissing from C, which presents nothing, finds
  // B as presenter and removes C alone.
  auto top = presenter->topOfPresentation();
  auto window = top->isViewLoaded() ? top->view_->window() : nullptr;
  const bool shown = window && top->appearance_ == Appearance::Appeared;
  if (shown) {
    beginAppearance(*top, false, animated);
    beginAppearance(*presenter, true, animated);
  }
  if (window) window->setContentView(presenter->view());
  if (window && animated) recordRise(*window, presenter->view(), top->view(), false);
  // Let go of the chain above the presenter.
  auto link = presenter->presented_;
  presenter->presented_.reset();
  while (link) {
    link->presenting_ = nullptr;
    // Taken before presented_ is reset, as that link may be what owns the next screen.
    auto next = link->presented_;
    link->presented_.reset();
    // Covered screens in the middle are marked directly. The top one keeps its Disappearing state,
    // which endAppearance needs below to run viewDidDisappear.
    if (link != top && next) link->appearance_ = Appearance::Disappeared;
    link = next;
  }
  if (shown) {
    endAppearance(*top);
    endAppearance(*presenter);
  }
  if (completion) completion();
}

}  // namespace kit
