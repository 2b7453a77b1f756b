#pragma once
// A screen. Its view is made on first access (loadView, then viewDidLoad); the appearance
// hooks run in the platform's order on push, pop, tab switch, present, dismiss and window
// root swap. Subclasses override the hooks and call the base first.
//
// Screens live in std::shared_ptr (std::make_shared). Containers own their children; a
// child's parent, navigation controller, tab bar controller and presenting controller are
// back references that go when it leaves (check them: a screen that already left its stack
// has no navigation controller).
#include "kit/foundation/Geometry.h"
#include "kit/ui/Application.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;
class Window;

// Edges of the screen under which a screen's view extends (under translucent bars).
enum class RectEdge : unsigned { None = 0, Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };
inline RectEdge operator|(RectEdge a, RectEdge b) {
  return static_cast<RectEdge>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool hasEdge(RectEdge set, RectEdge edge) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(edge)) != 0;
}

enum class InterfaceOrientationMask : unsigned { Portrait = 2, Landscape = 24, All = 30 };
enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // --- The view.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  // Makes the view: a plain view the size of the main screen. Override to make another.
  virtual void loadView();

  // --- Lifecycle.
  virtual void viewDidLoad();
  virtual void viewWillAppear(bool animated);
  virtual void viewDidAppear(bool animated);
  virtual void viewWillDisappear(bool animated);
  virtual void viewDidDisappear(bool animated);
  virtual void viewWillLayoutSubviews();
  virtual void viewDidLayoutSubviews();
  virtual void didReceiveMemoryWarning();
  // Whether the screen is on screen now (between viewDidAppear and viewWillDisappear).
  bool isVisible() const { return appearance_ == Appearance::Appeared; }

  // --- Title and bars. Setting the title sets the navigation item's and tab item's too.
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  std::shared_ptr<NavigationItem> navigationItem();
  std::shared_ptr<TabBarItem> tabBarItem();
  void setTabBarItem(std::shared_ptr<TabBarItem> item);
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
  virtual RectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
  void setEdgesForExtendedLayout(RectEdge edges);
  bool automaticallyAdjustsScrollViewInsets() const { return automaticallyAdjustsScrollViewInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { automaticallyAdjustsScrollViewInsets_ = adjusts; }
  // The application's style (set at start-up) unless a screen says otherwise.
  virtual StatusBarStyle preferredStatusBarStyle() const { return Application::sharedApplication().statusBarStyle(); }
  virtual bool prefersStatusBarHidden() const { return false; }
  // The child whose preferred style counts instead of this controller's, if any.
  virtual std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const { return nullptr; }
  void setNeedsStatusBarAppearanceUpdate() {}
  virtual bool shouldAutorotate() const { return true; }
  virtual InterfaceOrientationMask supportedInterfaceOrientations() const { return InterfaceOrientationMask::Portrait; }
  virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
    return InterfaceOrientation::Portrait;
  }

  // --- Containment.
  std::shared_ptr<ViewController> parentViewController() const;
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  // The nearest navigation controller / tab bar controller above this screen.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;

  // --- Presenting over the whole window. The presenter disappears and appears again
  // after the dismissal. Transitions complete at once; completion runs at their end. An
  // animated one records the rise from the bottom (or the fall back down) that the window
  // plays, whether or not the presenter has finished appearing.
  void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller presents, or, when it presents nothing, this controller.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const;

 protected:
  // Containers: the children whose views show now; appearance hooks pass on to them.
  virtual std::vector<std::shared_ptr<ViewController>> shownChildViewControllers() const;
  // Containers: places the children's views; runs in the layout pass of this view.
  virtual void layoutContainedViews() {}
  // The frame a child's view gets inside this container's view (containers override).
  virtual Rect frameForChildView(const ViewController& child) const;

  // For containers: run a child's appearance hooks around a change of what is shown.
  static void beginAppearance(ViewController& controller, bool appearing, bool animated);
  static void endAppearance(ViewController& controller);
  // Adopts/drops a child without the appearance hooks.
  void adoptChild(const std::shared_ptr<ViewController>& child);
  void dropChild(const ViewController& child);

 private:
  friend class View;
  friend class Window;
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  std::shared_ptr<ViewController> topOfPresentation();
  // Records the rise of `risen` over `below` (or its fall, when not presenting) that the
  // window plays.
  static void recordRise(Window& window, std::shared_ptr<View> below, std::shared_ptr<View> risen, bool presenting);
  std::shared_ptr<ViewController> rootOfContainment();

  std::shared_ptr<View> view_;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  bool hidesBottomBarWhenPushed_ = false;
  RectEdge edgesForExtendedLayout_ = RectEdge::All;
  bool automaticallyAdjustsScrollViewInsets_ = true;
  Appearance appearance_ = Appearance::Disappeared;
  bool animatedTransition_ = false;

  ViewController* parent_ = nullptr;      // cleared by the parent when it lets go
  ViewController* presenting_ = nullptr;  // cleared by the presenter when it lets go
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace kit
