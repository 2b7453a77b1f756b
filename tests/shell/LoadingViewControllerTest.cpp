/*
 * Drives the welcome screen through a ScreenDriver, as the root of a plain navigation stack whose
 * bar it keeps hidden. SetUp makes a fresh screen and stack for each test, and the tests tap
 * buttons by their visible text, then look at the stack, the bar and the frames. Each way back, by
 * button or by swipe, has to end at the same welcome object with the bar hidden again.
 */
#include "shell/LoadingViewController.h"

#include "account/FindPasswordViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "screen/BaseNavigationController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <functional>

namespace lz {
namespace {

class LoadingViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // load() runs before the stack is made. The stack is a plain kit::NavigationController, yet
    // the first test expects the common_bg picture on its bar.
    BaseNavigationController::load();
    welcome_ = std::make_shared<LoadingViewController>();
    stack_ = std::make_shared<kit::NavigationController>(welcome_);
    driver_.show(stack_);
  }

  ::test::ScreenDriver driver_;
  std::shared_ptr<LoadingViewController> welcome_;
  std::shared_ptr<kit::NavigationController> stack_;
};

TEST_F(LoadingViewControllerTest, EachButtonPushesItsScreenOnThePlainStackAndTheBarComesBack) {
  struct Case {
    const char* button;
    const char* title;
    // Checks the class as well as the title, since a title alone would also match another screen
    // with the same words.
    std::function<bool(const kit::ViewControllerPtr&)> isScreen;
  };
  const Case cases[] = {
      {"登录", "登录", [](const kit::ViewControllerPtr& c) { return std::dynamic_pointer_cast<LoginViewController>(c) != nullptr; }},
      {"新人？点击注册", "新用户注册",
       [](const kit::ViewControllerPtr& c) { return std::dynamic_pointer_cast<RegisterViewController>(c) != nullptr; }},
      {"忘记密码", "找回密码",
       [](const kit::ViewControllerPtr& c) { return std::dynamic_pointer_cast<FindPasswordViewController>(c) != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_TRUE(stack_->isNavigationBarHidden());
    ASSERT_TRUE(driver_.tap(c.button));
    ASSERT_EQ(driver_.navigationStack().size(), 2u);
    EXPECT_EQ(driver_.shownNavigationController(), stack_) << "pushed on the same plain stack";
    EXPECT_TRUE(c.isScreen(driver_.topScreen()));
    EXPECT_EQ(driver_.topScreen()->title(), c.title);
    EXPECT_FALSE(stack_->isNavigationBarHidden());
    EXPECT_EQ(stack_->navigationBar()->backgroundImage()->name(), "common_bg") << "the common bar look";

    // An ASSERT, because the next round starts from the root: with a screen left on top, its tap
    // and its stack size of 2 would mean nothing.
    ASSERT_TRUE(driver_.tapBack());
    EXPECT_EQ(driver_.topScreen(), welcome_);
    EXPECT_TRUE(stack_->isNavigationBarHidden());
  }
}

TEST_F(LoadingViewControllerTest, PictureAndButtonsAreLaidOutBelowTheCentre) {
  EXPECT_EQ(welcome_->backgroundView()->image()->name(), "loading_bg");
  EXPECT_EQ(welcome_->backgroundView()->frame(), welcome_->view()->bounds());
  // Half of a 667 point high screen plus 80 gives 413.5. The login button ends at 457.5, and after
  // a gap of 10 the two lower buttons start at 467.5.
  const double top = 667.0 / 2 + 80;
  EXPECT_EQ(welcome_->loginBtn()->frame(), kit::Rect(10, top, 355, 44));
  EXPECT_EQ(welcome_->loginBtn()->backgroundColor(), kit::Color::rgb(41, 151, 236));
  EXPECT_EQ(welcome_->loginBtn()->cornerRadius(), 5);
  EXPECT_EQ(welcome_->newButton()->frame().x(), 10);
  EXPECT_EQ(welcome_->newButton()->frame().y(), top + 44 + 10);
  // The right edge lines up with the login button's, 10 + 355 = 365.
  EXPECT_EQ(welcome_->forgotButton()->frame().maxX(), 365);
  EXPECT_EQ(welcome_->forgotButton()->frame().y(), top + 44 + 10);
  for (const auto& button : {welcome_->loginBtn(), welcome_->newButton(), welcome_->forgotButton()}) {
    EXPECT_EQ(button->currentTitleColor(), kit::Color::whiteColor());
  }
}

TEST_F(LoadingViewControllerTest, SwipingBackFromAPushedScreenShowsTheWelcomeScreenWithoutABar) {
  ASSERT_TRUE(driver_.tap("登录"));
  EXPECT_TRUE(driver_.swipeBack());
  EXPECT_EQ(driver_.topScreen(), welcome_);
  EXPECT_TRUE(stack_->isNavigationBarHidden());
  EXPECT_FALSE(driver_.swipeBack()) << "the welcome screen is the stack's root";
}

}  // namespace
}  // namespace lz
