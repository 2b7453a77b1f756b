#pragma once
// The bar at the top of a navigation stack: the top screen's title (or title view), its
// bar items as buttons, and a back button when the stack is deeper than one screen and the
// screen has no left item of its own. appearance() holds the look every bar has unless it
// sets its own (background image, tint, title font and colour), as the app sets it once.
#include "kit/media/Image.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextAttributes.h"
#include "kit/ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kit {

class Button;
class Label;

class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;
  // How far the first item sits from the bar's left edge, and the room between items.
  static constexpr double kEdgeMargin = 8;
  static constexpr double kItemSpacing = 8;

  NavigationBar();

  static NavigationBar& appearance();
  // Back to no look of the app's (between tests).
  static void resetAppearance();

  // Own value, else the appearance's.
  ImagePtr backgroundImage() const;
  void setBackgroundImage(ImagePtr image);
  std::optional<Color> barTintColor() const;
  void setBarTintColor(Color color);
  Color itemTintColor() const;  // the tint of item titles and images
  TextAttributes titleTextAttributes() const;
  void setTitleTextAttributes(TextAttributes attributes);
  // Translucent unless set otherwise; a bar given an opaque background image and no explicit
  // setting is opaque, so screens below it start under the bar rather than behind it.
  bool isTranslucent() const;
  void setTranslucent(bool translucent);

  // What the bar shows: the top item and the one below it (for the back button).
  void setItems(NavigationItemPtr top, NavigationItemPtr below, std::function<void()> backAction);
  const NavigationItemPtr& topItem() const { return top_; }
  const NavigationItemPtr& backItem() const { return below_; }
  // A bar of this one's size and look showing `top` over `below`, laid out, outside any
  // window: what this bar will show once the stack has changed (a swipe back shows it
  // coming before the screen below is on top). Its back button does nothing.
  std::shared_ptr<NavigationBar> withItems(NavigationItemPtr top, NavigationItemPtr below) const;

  // The views now shown for the items, for tests and drawing.
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<View> leftItemView() const;
  std::shared_ptr<View> rightItemView() const;
  std::shared_ptr<Button> backButton() const { return backButton_; }
  // Where the screen below's title starts when it stands in for the back item, as a slide
  // moves it there: where the back item's text starts, else just after what the left items
  // show (a back chevron), else at the bar's margin.
  double backTitleX() const;

  void layoutSubviews() override;

 private:
  void rebuild();
  void placeTitleView(double left, double right);
  std::shared_ptr<View> viewFor(const BarButtonItemPtr& item);

  ImagePtr backgroundImage_;
  std::optional<Color> barTintColor_;
  std::optional<TextAttributes> titleAttributes_;
  std::optional<bool> translucent_;

  NavigationItemPtr top_;
  NavigationItemPtr below_;
  std::function<void()> backAction_;
  unsigned long builtVersion_ = ~0ul;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  std::vector<std::shared_ptr<View>> leftViews_;
  std::vector<std::shared_ptr<View>> rightViews_;
  std::shared_ptr<View> titleView_;
  Size titleViewSize_;    // the size the title view asked for, before it was fitted between the items
  Rect titleViewPlaced_;  // where the bar last put it
  struct ItemView {
    std::weak_ptr<BarButtonItem> item;
    std::shared_ptr<View> view;
  };
  std::map<const BarButtonItem*, ItemView> itemViews_;
};

}  // namespace kit
