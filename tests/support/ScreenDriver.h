#pragma once
// Drives screens the way a person uses them, on top of the real UI layer: finds what is
// shown by its text, class or tag, taps through hit testing (a hidden or covered button does
// not fire), types through the fields' delegates, swipes back, pulls lists, reads alerts,
// message boxes, the progress overlay, the navigation stack and the window's root, pumps the
// run loop and moves the manual clock.
//
//   test::ScreenDriver driver;              // manual clock, fresh app, 375 x 667 key window
//   driver.show(std::make_shared<kit::NavigationController>(std::make_shared<LoginViewController>()));
//   driver.type("请输入手机", "13800000000");
//   driver.tap("登录");
//   EXPECT_EQ(driver.alert()->message(), "手机号或密码错误");
//   driver.pressAlertButton("OK");
//
// One driver per test: it resets the run loop, the clock, the application, the animation
// recorder and the notification centre when it starts and when it ends.
#include "kit/foundation/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class AlertView;
class Button;
class NavigationController;
class ScrollView;
class TabBarController;
class TextField;
class TextView;
class View;
class ViewController;
class Window;
}  // namespace kit

namespace test {

class ScreenDriver {
 public:
  ScreenDriver();
  explicit ScreenDriver(kit::Size screenSize);
  ~ScreenDriver();
  ScreenDriver(const ScreenDriver&) = delete;
  ScreenDriver& operator=(const ScreenDriver&) = delete;

  kit::Window& window() const { return *window_; }
  // Makes `root` the window's root screen and lets it appear and lay out.
  void show(std::shared_ptr<kit::ViewController> root);

  // --- Time.
  // Runs what is posted to the run loop and a layout pass, until nothing is left to run and
  // no work on a worker thread (kit::BackgroundQueue) nor call on a waiting one
  // (kit::DriveCalls) is left to come back.
  void pump();
  static constexpr double kBackgroundWaitSeconds = 30;
  // Moves the manual clock on, firing timers and animation completions on the way.
  void advance(double seconds);
  // Turns the main loop until every exchange of the shared client is over and what its
  // callbacks started has run.
  void settleExchanges();

  // --- Finding what is shown (views on the window that are not hidden and not transparent,
  // or still fading out; the topmost first).
  std::shared_ptr<kit::View> find(const std::string& text) const;
  template <class T>
  std::shared_ptr<T> find(const std::string& text) const;
  std::shared_ptr<kit::View> findContaining(const std::string& part) const;
  bool isShown(const std::string& text) const { return find(text) != nullptr; }
  std::shared_ptr<kit::View> findByTag(long tag) const;
  template <class T>
  std::vector<std::shared_ptr<T>> findAll() const;
  template <class T>
  std::shared_ptr<T> findFirst() const;
  // Every text shown, topmost first.
  std::vector<std::string> shownTexts() const;
  // The text a view shows: a label's text, a button's title, a field's text (its
  // placeholder while empty), a text view's text; "" for others.
  static std::string textOf(const kit::View& view);

  // --- Acting. Each answers whether the gesture reached something that took it.
  bool tap(const std::string& text);
  bool tap(const std::shared_ptr<kit::View>& view);
  bool tapAt(kit::Point pointInWindow);
  // Taps the field (as a person focuses it) and types character by character.
  bool type(const std::shared_ptr<kit::TextField>& field, const std::string& text);
  bool type(const std::string& fieldTextOrPlaceholder, const std::string& text);
  bool type(const std::shared_ptr<kit::TextView>& textView, const std::string& text);
  bool deleteBackward(const std::shared_ptr<kit::TextField>& field, int count = 1);
  bool paste(const std::shared_ptr<kit::TextField>& field, const std::string& text);
  bool pressReturn(const std::shared_ptr<kit::TextField>& field);
  // Taps the shown navigation bar's left item, or its back button.
  bool tapBack();
  bool tapRightBarItem();
  // The button the shown navigation bar draws for its right item (none for a custom view).
  std::shared_ptr<kit::Button> rightBarItemButton();
  // The swipe from the left edge of the shown navigation stack.
  bool swipeBack();
  // Pulls a list down past its top (refresh) or up past its bottom (load more) until it shows
  // `distance` points past that edge, lets go without speed and lets it come to rest.
  bool pullDown(const std::shared_ptr<kit::ScrollView>& scrollView, double distance = 100);
  bool pullUp(const std::shared_ptr<kit::ScrollView>& scrollView, double distance = 100);
  bool selectTab(long index);

  // --- Reading.
  std::shared_ptr<kit::AlertView> alert() const;  // the alert or action sheet on top
  std::vector<std::shared_ptr<kit::AlertView>> alerts() const;
  bool pressAlertButton(const std::string& title);
  bool pressAlertButton(long index);
  // Texts of the boxes laid on the window above the screens (message views), oldest first.
  std::vector<std::string> messages() const;
  // The progress overlay's text while one shows.
  std::optional<std::string> progressText() const;
  std::shared_ptr<kit::ViewController> rootScreen() const;
  // The screen a person sees: the top of the shown stack, of the selected tab, or what is
  // presented over them.
  std::shared_ptr<kit::ViewController> topScreen() const;
  template <class T>
  std::shared_ptr<T> topScreenAs() const {
    return std::dynamic_pointer_cast<T>(topScreen());
  }
  std::shared_ptr<kit::NavigationController> shownNavigationController() const;
  std::vector<std::shared_ptr<kit::ViewController>> navigationStack() const;
  std::shared_ptr<kit::TabBarController> shownTabBarController() const;
  bool isKeyboardVisible() const;
  const std::vector<std::string>& openedURLs() const;

 private:
  void reset();
  std::vector<std::shared_ptr<kit::View>> shownViews() const;

  std::shared_ptr<kit::Window> window_;
};

template <class T>
std::shared_ptr<T> ScreenDriver::find(const std::string& text) const {
  for (const auto& view : shownViews()) {
    auto typed = std::dynamic_pointer_cast<T>(view);
    if (typed && textOf(*view) == text) return typed;
  }
  return nullptr;
}

template <class T>
std::vector<std::shared_ptr<T>> ScreenDriver::findAll() const {
  std::vector<std::shared_ptr<T>> found;
  for (const auto& view : shownViews()) {
    if (auto typed = std::dynamic_pointer_cast<T>(view)) found.push_back(typed);
  }
  return found;
}

template <class T>
std::shared_ptr<T> ScreenDriver::findFirst() const {
  auto all = findAll<T>();
  return all.empty() ? nullptr : all.front();
}

}  // namespace test
