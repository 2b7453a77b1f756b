#pragma once
// A stack of screens with a bar on top. Pushing and popping run the appearance hooks of the
// screens that leave and arrive (at once; the animated flag is passed on); an animated change
// on screen records the slide the window plays (ScreenTransitions). The swipe from the left
// edge pops the top screen when its recogniser is enabled and its delegate (when there is
// one) agrees; without a delegate it never pops the root. A swipe that follows the finger
// tells the top screen it will disappear and the one below it will appear when it begins,
// and either pops when it ends or puts both screens back as they were; the bar's items
// cross-fade with it, from the top screen's to those the bar will show with the one below.
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class GestureRecognizer;
class NavigationBar;
class NavigationController;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void navigationControllerWillShowViewControllerAnimated(NavigationController& navigationController,
                                                                  ViewController& viewController, bool animated) {
    (void)navigationController, (void)viewController, (void)animated;
  }
  virtual void navigationControllerDidShowViewControllerAnimated(NavigationController& navigationController,
                                                                 ViewController& viewController, bool animated) {
    (void)navigationController, (void)viewController, (void)animated;
  }
};

class NavigationController : public ViewController {
 public:
  static constexpr double kStatusBarHeight = 20;

  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> rootViewController);

  // A screen already in the stack is not pushed again.
  virtual void pushViewController(std::shared_ptr<ViewController> viewController, bool animated);
  // Answers the popped screen; nothing when only the root is left.
  virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  // Pops down to `viewController`; nothing when it is not in the stack.
  virtual std::vector<std::shared_ptr<ViewController>> popToViewController(
      const std::shared_ptr<ViewController>& viewController, bool animated);
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> viewControllers, bool animated = false);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
  std::shared_ptr<ViewController> topViewController() const;
  // The top screen, or what it presents.
  std::shared_ptr<ViewController> visibleViewController() const;

  std::shared_ptr<NavigationBar> navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden);
  void setNavigationBarHidden(bool hidden, bool animated);
  // Whether a screen of the stack asks for the tab bar to hide.
  bool hidesBottomBar() const;

  std::shared_ptr<GestureRecognizer> interactivePopGestureRecognizer();
  // The swipe back as a person makes it: answers whether it popped.
  bool performInteractivePop();
  // The swipe back following a finger that went down at `pointInWindow`: answers whether it
  // began (the recogniser and its delegate agree and there is a screen below the top).
  bool beginInteractivePop(Point pointInWindow);
  // How far the top screen has moved, as a share of the stack's width (0..1).
  void updateInteractivePop(double fraction);
  // Lets go: `complete` pops the top screen, else it slides back and nothing is popped.
  void endInteractivePop(bool complete);
  bool isInteractivelyPopping() const { return swipe_.has_value(); }

  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;

 protected:
  std::vector<std::shared_ptr<ViewController>> shownChildViewControllers() const override;
  void layoutContainedViews() override;
  Rect frameForChildView(const ViewController& child) const override;

 private:
  // The bars as they show with one screen on top: whether the navigation bar and the tab bar
  // show, and what the navigation bar shows (for an animated change on screen).
  struct Bars {
    bool navigationBar = false;
    bool tabBar = false;
    BarLook look;
  };

  // Shows `arriving` in place of `leaving`, with the appearance hooks when on screen.
  void transition(const std::shared_ptr<ViewController>& leaving, const std::shared_ptr<ViewController>& arriving,
                  bool animated, bool forward = true);
  // What the bar shows before an animated change on screen (empty otherwise).
  BarLook barLookBefore(bool animated);
  // The bars now, with `screen` on top.
  Bars barsWith(const ViewController& screen, bool animated);
  // Records the slide between the leaving and the arriving screen's views; `leavingBars` are
  // the bars as they showed before the change.
  void recordSlide(const std::shared_ptr<ViewController>& leaving, const std::shared_ptr<ViewController>& arriving,
                   bool forward, Bars leavingBars);
  // Lets a bar that shows with only one of the slide's screens move with that screen;
  // `barShowsFront` says whose items the navigation bar's own views show now.
  void carryBars(ScreenTransition& slide, const Bars& back, const Bars& front, bool barShowsFront);
  // Lets the navigation bar's items cross-fade during a swipe back (followed or let go short)
  // where both screens show it: the top screen's, which the bar shows, with the screen below's.
  void fadeBarWithSwipe(ScreenTransition& slide, const Bars& below, const Bars& top);
  // What the navigation bar will show with `screen` on top.
  BarLook barLookWith(const ViewController& screen);
  // Whether the tab bar shows while `screen` is on top (the screens below it and it asking
  // nothing else); a screen no longer in the stack counts as on top of it.
  bool tabBarShownWith(const ViewController& screen) const;
  // Places a screen that is about to show from under the top one as a pop would show it.
  void placeRevealed(ViewController& screen);
  void updateBar();
  void adjustScrollInsets(ViewController& screen);
  // The frame of a screen's view, with or without the tab bar below it.
  Rect frameForScreen(const ViewController& child, bool tabBarShown) const;
  // Whether the navigation bar shows with `screen`: during a swipe back the top screen keeps
  // the bar it had, whatever the screen below asked for as it appeared.
  bool barShownWith(const ViewController& screen) const;

  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
  std::shared_ptr<GestureRecognizer> popGesture_;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  struct Swipe {
    std::weak_ptr<ViewController> top;
    std::weak_ptr<ViewController> below;
    // The bars as they showed with the top screen when the swipe began, and as they show
    // with the screen below once it has been told it will appear.
    Bars topBars;
    Bars belowBars;
  };
  std::optional<Swipe> swipe_;
  // Where a pop that ends a swipe starts its slide from (how far the top screen still covers),
  // and the bars the popped screen had.
  std::optional<double> popFromCover_;
  std::optional<Bars> poppingBars_;
};

using NavigationControllerPtr = std::shared_ptr<NavigationController>;

}  // namespace kit
