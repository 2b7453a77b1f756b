/*
 * Keeps a stack of child screens, shows the view of the last one under a single shared bar, and
 * animates changes between them. A change notes how the bars look, runs the appearance hooks,
 * swaps the views, refills the bar and records a slide, then ends the appearances; the bars are
 * noted first because hooks can alter them. A swipe back works in stages, with its state in
 * swipe_, and finishes through the ordinary pop or by a slide back. Cover runs from 0, front
 * screen away, to 1, front screen fully over the back one.
 */
#include "kit/ui/NavigationController.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

NavigationController::NavigationController() = default;

// Only adopts the root; the bar is filled in viewDidLoad. updateBar takes weak_from_this, which is
// still empty during construction and would leave the back action dead.
NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController) {
  if (rootViewController) adoptChild(rootViewController);
}

void NavigationController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->addSubview(navigationBar());
  if (auto top = topViewController()) view()->insertSubview(top->view(), 0);
  if (popGesture_) view()->addGestureRecognizer(popGesture_);
  updateBar();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  const auto& stack = childViewControllers();
  return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (!top) return nullptr;
  while (auto presented = top->presentedViewController()) top = presented;
  return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::shownChildViewControllers() const {
  if (auto top = topViewController()) return {top};
  return {};
}

// Expects the stack to be changed already, with `leaving` still in it or null, as barsWith walks
// the stack to judge the tab bar.
void NavigationController::transition(const std::shared_ptr<ViewController>& leaving,
                                      const std::shared_ptr<ViewController>& arriving, bool animated, bool forward) {
  if (leaving == arriving) {
    updateBar();
    return;
  }
  // Asked once, so that the begin and end calls stay paired even if a hook alters visibility.
  const bool onScreen = isVisible();
  Bars leavingBars = leaving ? barsWith(*leaving, animated) : Bars{};
  if (onScreen) {
    if (leaving) beginAppearance(*leaving, false, animated);
    if (arriving) beginAppearance(*arriving, true, animated);
  }
  if (auto d = delegate(); d && arriving) d->navigationControllerWillShowViewControllerAnimated(*this, *arriving, animated);
  if (isViewLoaded()) {
    if (leaving && leaving->isViewLoaded()) leaving->view()->removeFromSuperview();
    if (arriving) view()->insertSubview(arriving->view(), 0);
    view()->setNeedsLayout();
  }
  updateBar();
  if (auto tabs = tabBarController(); tabs && tabs->isViewLoaded()) tabs->view()->setNeedsLayout();
  if (onScreen && animated) recordSlide(leaving, arriving, forward, std::move(leavingBars));
  if (onScreen) {
    if (leaving) endAppearance(*leaving);
    if (arriving) endAppearance(*arriving);
  }
  if (auto d = delegate(); d && arriving) d->navigationControllerDidShowViewControllerAnimated(*this, *arriving, animated);
}

BarLook NavigationController::barLookBefore(bool animated) {
  if (!animated || !isVisible() || !isViewLoaded() || !view()->window() || barHidden_) return {};
  return ScreenTransition::barLook(*navigationBar());
}

NavigationController::Bars NavigationController::barsWith(const ViewController& screen, bool animated) {
  return Bars{!barHidden_, tabBarShownWith(screen), barLookBefore(animated)};
}

bool NavigationController::tabBarShownWith(const ViewController& screen) const {
  auto tabs = tabBarController();
  if (!tabs || tabs->tabBar()->isHidden() || tabs->selectedViewController().get() != this) return false;
  // A screen that hides the tab bar hides it for those above it too. In a stack A, B, C where B
  // hides it, A answers true, B and C false. The walk stops at `screen`, so screens above it don't
  // count.
  for (const auto& below : childViewControllers()) {
    if (below->hidesBottomBarWhenPushed()) return false;
    if (below.get() == &screen) return true;
  }
  return !screen.hidesBottomBarWhenPushed();
}

void NavigationController::carryBars(ScreenTransition& slide, const Bars& back, const Bars& front,
                                     bool barShowsFront) {
  // A bar both screens have stays put; one that a single screen has travels with its owner.
  if (back.navigationBar != front.navigationBar) {
    const Bars& owner = front.navigationBar ? front : back;
    // The last value is true when the bar currently holds the items of the screen that doesn't own
    // it. On a push away from the only screen with a bar, front has none and barShowsFront is
    // true, which gives true.
    slide.carried.push_back(CarriedBar{navigationBar(), Point{0, kStatusBarHeight}, front.navigationBar, owner.look.views,
                                       front.navigationBar != barShowsFront});
  }
  auto tabs = tabBarController();
  if (back.tabBar != front.tabBar && tabs && tabs->isViewLoaded()) {
    const Point inTabs{0, tabs->view()->bounds().height() - TabBar::kHeight};
    // The tab bar lives in the tab controller's view, so its origin goes out to the space named by
    // nullptr and back into this view, the slide's container.
    const Point origin = view()->convertPointFromView(tabs->view()->convertPointToView(inTabs, nullptr), nullptr);
    slide.carried.push_back(CarriedBar{tabs->tabBar(), origin, front.tabBar, {}, false});
  }
}

void NavigationController::fadeBarWithSwipe(ScreenTransition& slide, const Bars& below, const Bars& top) {
  slide.bar = navigationBar();
  if (!below.navigationBar || !top.navigationBar) return;
  slide.otherBarLook = below.look;
  slide.barFading = BarFade::WithFront;
}

// Builds a separate bar for the screen, so the real one keeps showing the top during a swipe. The
// lowest screen gets no item under it, hence no back button; a screen outside the stack gets an
// empty look.
BarLook NavigationController::barLookWith(const ViewController& screen) {
  const auto& stack = childViewControllers();
  auto at = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &screen; });
  if (at == stack.end()) return {};
  auto under = at == stack.begin() ? nullptr : (*(at - 1))->navigationItem();
  return ScreenTransition::barLook(*navigationBar()->withItems((*at)->navigationItem(), std::move(under)));
}

void NavigationController::recordSlide(const std::shared_ptr<ViewController>& leaving,
                                       const std::shared_ptr<ViewController>& arriving, bool forward,
                                       Bars leavingBars) {
  if (!leaving || !arriving || !isViewLoaded() || !view()->window()) return;
  // Unanimated, so no look is taken: the bar itself already shows the arriving items, and only the
  // leaving look has to be remembered.
  const Bars arrivingBars = barsWith(*arriving, false);
  // The bar's items cross-fade only where the bar stays; one that comes or goes moves.
  BarLook lookBefore;
  const bool barStays = leavingBars.navigationBar && arrivingBars.navigationBar;
  if (barStays) lookBefore = leavingBars.look;
  ScreenTransition slide;
  slide.container = view();
  slide.back = forward ? leaving->view() : arriving->view();
  slide.front = forward ? arriving->view() : leaving->view();
  slide.fromCover = forward ? 0 : popFromCover_.value_or(1);
  slide.toCover = forward ? 1 : 0;
  // Keeps the pace even: a swipe let go at cover 0.4 has 0.4 of the way left and gets 0.4 of the
  // full duration.
  slide.duration = ScreenTransition::kDuration * std::abs(slide.toCover - slide.fromCover);
  if (popFromCover_) slide.curve = AnimationCurve::EaseOut;
  slide.bar = navigationBar();
  slide.otherBarLook = std::move(lookBefore);
  // A pop that ends a swipe goes on with the bar from where the finger left it.
  if (popFromCover_ && barStays) slide.barFading = BarFade::WithBack;
  if (forward) {
    carryBars(slide, leavingBars, arrivingBars, true);
  } else {
    carryBars(slide, arrivingBars, leavingBars, false);
  }
  ScreenTransitions::shared().begin(std::move(slide));
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> viewController, bool animated) {
  if (!viewController) return;
  const auto& stack = childViewControllers();
  if (std::find(stack.begin(), stack.end(), viewController) != stack.end()) return;
  auto leaving = topViewController();
  adoptChild(viewController);
  transition(leaving, viewController, animated, true);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  // A copy, since dropChild below changes the child list; `popped` also keeps the screen alive
  // until its appearance has ended.
  auto stack = childViewControllers();
  if (stack.size() <= 1) return nullptr;
  auto popped = stack.back();
  auto arriving = stack[stack.size() - 2];
  const bool onScreen = isVisible();
  // A swipe or popToViewController has noted the bars earlier, when they still matched what was on
  // screen.
  Bars poppedBars = poppingBars_ ? *poppingBars_ : barsWith(*popped, animated);
  // The leaving screen still has its navigation controller in viewWillDisappear.
  if (onScreen) {
    beginAppearance(*popped, false, animated);
    beginAppearance(*arriving, true, animated);
  }
  dropChild(*popped);
  if (isViewLoaded()) {
    if (popped->isViewLoaded()) popped->view()->removeFromSuperview();
    view()->insertSubview(arriving->view(), 0);
    view()->setNeedsLayout();
  }
  updateBar();
  if (auto tabs = tabBarController(); tabs && tabs->isViewLoaded()) tabs->view()->setNeedsLayout();
  if (auto d = delegate()) d->navigationControllerWillShowViewControllerAnimated(*this, *arriving, animated);
  if (onScreen && animated) recordSlide(popped, arriving, false, std::move(poppedBars));
  if (onScreen) {
    endAppearance(*popped);
    endAppearance(*arriving);
  }
  if (auto d = delegate()) d->navigationControllerDidShowViewControllerAnimated(*this, *arriving, animated);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& viewController, bool animated) {
  auto stack = childViewControllers();
  auto it = std::find(stack.begin(), stack.end(), viewController);
  if (it == stack.end() || *it == stack.back()) return {};
  // In a stack A, B, C, D with B as target this holds C and D. C is dropped first; the ordinary
  // pop then takes D off and finds B beneath it.
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack.end());
  // The bars as the top shows them, before the screens under it go.
  const bool ownBars = !poppingBars_;
  // Bars already noted by a caller are neither replaced nor cleared here. They have to be taken
  // before the drops, because losing a lower screen that hid the tab bar would make the top seem
  // to show it.
  if (ownBars) poppingBars_ = barsWith(*popped.back(), animated);
  // Screens between the target and the top leave without being shown.
  for (std::size_t i = 0; i + 1 < popped.size(); ++i) dropChild(*popped[i]);
  popViewControllerAnimated(animated);
  if (ownBars) poppingBars_.reset();
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  const auto& stack = childViewControllers();
  if (stack.size() <= 1) return {};
  return popToViewController(stack.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> viewControllers,
                                              bool animated) {
  auto leaving = topViewController();
  auto old = childViewControllers();
  Bars leavingBars = leaving ? barsWith(*leaving, animated) : Bars{};
  for (auto& c : old) {
    if (std::find(viewControllers.begin(), viewControllers.end(), c) == viewControllers.end() && c != leaving) {
      dropChild(*c);
    }
  }
  // Dropping and adopting again gives the children the order of the new list, also where a screen
  // stays but moves.
  for (auto& c : viewControllers) {
    dropChild(*c);
    adoptChild(c);
  }
  auto arriving = topViewController();
  if (leaving && std::find(viewControllers.begin(), viewControllers.end(), leaving) == viewControllers.end()) {
    // Keep the old top until the transition has told it it is leaving.
    const bool onScreen = isVisible();
    if (onScreen) {
      beginAppearance(*leaving, false, animated);
      if (arriving) beginAppearance(*arriving, true, animated);
    }
    dropChild(*leaving);
    if (isViewLoaded()) {
      if (leaving->isViewLoaded()) leaving->view()->removeFromSuperview();
      if (arriving) view()->insertSubview(arriving->view(), 0);
      view()->setNeedsLayout();
    }
    updateBar();
    if (onScreen && animated) recordSlide(leaving, arriving, true, std::move(leavingBars));
    if (onScreen) {
      endAppearance(*leaving);
      if (arriving) endAppearance(*arriving);
    }
    return;
  }
  // Here the old top is still in the stack. From A, B to A, B, C the new top is unknown to the old
  // stack, so it slides in as a push; from A, B to B, A it slides as a pop.
  transition(leaving, arriving, animated, std::find(old.begin(), old.end(), arriving) == old.end());
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  if (!bar_) bar_ = std::make_shared<NavigationBar>();
  return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden) { setNavigationBarHidden(hidden, false); }

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  navigationBar()->setHidden(hidden);
  if (isViewLoaded()) view()->setNeedsLayout();
}

bool NavigationController::hidesBottomBar() const {
  const auto& stack = childViewControllers();
  // Not only the top counts: a hiding screen deeper in the stack keeps the tab bar away, as in
  // tabBarShownWith.
  return std::any_of(stack.begin(), stack.end(), [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

std::shared_ptr<GestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
  if (!popGesture_) {
    popGesture_ = std::make_shared<GestureRecognizer>();
    NavigationController* self = this;
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The gesture may be held by others and outlive the controller, so the weak pointer is tried
    // before the raw one is used.
    popGesture_->addTarget([self, weak](GestureRecognizer&) {
      if (weak.lock()) self->popViewControllerAnimated(true);
    });
    if (isViewLoaded()) view()->addGestureRecognizer(popGesture_);
  }
  return popGesture_;
}

bool NavigationController::performInteractivePop() {
  auto gesture = interactivePopGestureRecognizer();
  auto top = topViewController();
  if (!top || !gesture->isEnabled()) return false;
  if (childViewControllers().size() <= 1 && !gesture->delegate()) return false;
  const auto before = childViewControllers().size();
  // The pop can run code that lets go of this controller; the extra reference keeps it alive for
  // the count below.
  auto keep = shared_from_this();
  gesture->recognize(Point{5, view()->bounds().height() / 2}, *top->view());
  return childViewControllers().size() < before;
}

bool NavigationController::beginInteractivePop(Point pointInWindow) {
  const auto& stack = childViewControllers();
  if (swipe_ || stack.size() <= 1 || !isVisible() || !isViewLoaded() || !view()->window()) return false;
  auto top = stack.back();
  auto below = stack[stack.size() - 2];
  if (!interactivePopGestureRecognizer()->mayBegin(pointInWindow, *top->view())) return false;
  // Noted before the hooks, since the lower screen may hide or show the bar. From here on
  // barShownWith answers for the top from these notes, so its frame doesn't jump during the swipe.
  swipe_ = Swipe{top, below, barsWith(*top, true), {}};
  beginAppearance(*top, false, true);
  beginAppearance(*below, true, true);
  if (!swipe_) return false;  // a hook changed the stack meanwhile
  placeRevealed(*below);
  // The bars as they will show with the screen below, after its appearance hooks.
  swipe_->belowBars = Bars{!barHidden_, tabBarShownWith(*below), {}};
  if (!barHidden_) swipe_->belowBars.look = barLookWith(*below);
  ScreenTransition slide;
  slide.container = view();
  slide.back = below->view();
  slide.front = top->view();
  slide.followedCover = 1;
  fadeBarWithSwipe(slide, swipe_->belowBars, swipe_->topBars);
  // The bar still holds the top's items during the swipe, since the stack hasn't changed; hence
  // true.
  carryBars(slide, swipe_->belowBars, swipe_->topBars, true);
  ScreenTransitions::shared().begin(std::move(slide));
  return true;
}

void NavigationController::placeRevealed(ViewController& screen) {
  // In the stack's view under the top screen, so that it is laid out and drawn as on top.
  auto revealed = screen.view();
  if (revealed->superview().get() != view().get()) view()->insertSubview(revealed, 0);
  // The frame comes first, as the insets depend on where the view lies. The tab bar is judged for
  // this screen, since the tab controller's own answer may still be that for the top.
  revealed->setFrame(frameForScreen(screen, tabBarShownWith(screen)));
  adjustScrollInsets(screen);
  revealed->layoutIfNeeded();
}

void NavigationController::updateInteractivePop(double fraction) {
  if (!swipe_) return;
  if (auto* slide = ScreenTransitions::shared().of(*view()); slide && slide->followedCover) {
    // A finger 0.3 of the way across leaves the cover at 0.7; beyond either end it stays at 0 or
    // 1.
    slide->followedCover = 1 - std::clamp(fraction, 0.0, 1.0);
  }
}

void NavigationController::endInteractivePop(bool complete) {
  if (!swipe_) return;
  auto keep = shared_from_this();
  auto top = swipe_->top.lock();
  auto below = swipe_->below.lock();
  const Swipe swipe = std::move(*swipe_);
  // Cleared before the hooks below run, so a nested or repeated call ends at once and frames are
  // worked out from the current flag again.
  swipe_.reset();
  double cover = 1;
  if (auto* slide = ScreenTransitions::shared().of(*view()); slide && slide->followedCover) {
    cover = *slide->followedCover;
  }
  if (!top || !below || topViewController() != top) return;
  if (complete) {
    // Handed to the pop through members: recordSlide starts at this cover, and the pop uses the
    // bars noted at the start of the swipe. Both are cleared right after, so that the next pop
    // starts from full cover.
    popFromCover_ = cover;
    poppingBars_ = swipe.topBars;
    popViewControllerAnimated(true);
    popFromCover_.reset();
    poppingBars_.reset();
    return;
  }
  beginAppearance(*top, true, true);
  beginAppearance(*below, false, true);
  if (below->view()->superview().get() == view().get()) below->view()->removeFromSuperview();
  ScreenTransition slide;
  slide.container = view();
  slide.back = below->view();
  slide.front = top->view();
  slide.fromCover = cover;
  slide.toCover = 1;
  // Let go at cover 0.4, the top has 0.6 left to travel and takes 0.6 of the full duration.
  slide.duration = ScreenTransition::kDuration * (1 - cover);
  slide.curve = AnimationCurve::EaseOut;
  Bars topBars{!barHidden_, tabBarShownWith(*top), swipe.topBars.look};
  fadeBarWithSwipe(slide, swipe.belowBars, topBars);
  carryBars(slide, swipe.belowBars, topBars, true);
  ScreenTransitions::shared().begin(std::move(slide));
  endAppearance(*top);
  endAppearance(*below);
}

void NavigationController::updateBar() {
  auto bar = navigationBar();
  const auto& stack = childViewControllers();
  if (stack.empty()) {
    bar->setItems(nullptr, nullptr, {});
    return;
  }
  auto below = stack.size() > 1 ? stack[stack.size() - 2]->navigationItem() : nullptr;
  std::weak_ptr<ViewController> weak = weak_from_this();
  NavigationController* self = this;
  bar->setItems(stack.back()->navigationItem(), below, [weak, self] {
    if (weak.lock()) self->popViewControllerAnimated(true);
  });
}

Rect NavigationController::frameForChildView(const ViewController& child) const {
  auto tabs = tabBarController();
  return frameForScreen(child, tabs && tabs->isTabBarShown());
}

bool NavigationController::barShownWith(const ViewController& screen) const {
  if (swipe_ && swipe_->top.lock().get() == &screen) return swipe_->topBars.navigationBar;
  return !barHidden_;
}

Rect NavigationController::frameForScreen(const ViewController& child, bool tabBarShown) const {
  Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds() : Rect();
  double top = 0;
  double bottom = b.height();
  // Under the bar only if the screen wants it and the bar is translucent. With an opaque one the
  // screen starts at kStatusBarHeight + 44; with a hidden one at 0.
  const bool underBar = hasEdge(child.edgesForExtendedLayout(), RectEdge::Top) && bar_ && bar_->isTranslucent();
  if (barShownWith(child) && !underBar) {
    top = kStatusBarHeight + NavigationBar::kHeight;
  }
  if (auto tabs = tabBarController(); tabs && tabBarShown) {
    if (!(hasEdge(child.edgesForExtendedLayout(), RectEdge::Bottom) && tabs->tabBar()->isTranslucent())) {
      bottom -= TabBar::kHeight;
    }
  }
  return Rect(0, top, b.width(), std::max(0.0, bottom - top));
}

void NavigationController::adjustScrollInsets(ViewController& screen) {
  if (!screen.automaticallyAdjustsScrollViewInsets() || !screen.isViewLoaded()) return;
  auto v = screen.view();
  auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
  if (!scroll && !v->subviews().empty()) scroll = std::dynamic_pointer_cast<ScrollView>(v->subviews().front());
  if (!scroll) return;
  EdgeInsets insets;
  // A screen that starts lower was already moved clear of the bar and needs no top inset.
  if (v->frame().y() == 0) {
    insets.top = barShownWith(screen) ? kStatusBarHeight + NavigationBar::kHeight : kStatusBarHeight;
  }
  if (tabBarShownWith(screen)) {
    // Likewise at the bottom: only a view that reaches the container's lower edge lies under the
    // tab bar.
    if (v->frame().maxY() >= view()->bounds().height()) insets.bottom = TabBar::kHeight;
  }
  scroll->applyAutomaticInsets(insets);
}

void NavigationController::layoutContainedViews() {
  const Rect b = view()->bounds();
  auto bar = navigationBar();
  bar->setFrame(Rect(0, kStatusBarHeight, b.width(), NavigationBar::kHeight));
  bar->setHidden(barHidden_);
  // Brought forward on each pass so that screens put in meanwhile don't cover it.
  view()->bringSubviewToFront(bar);
  if (auto top = topViewController()) {
    top->view()->setFrame(frameForChildView(*top));
    adjustScrollInsets(*top);
  }
}

}  // namespace kit
