/*
 * Exercises the last registration screen and the step picture shown on the registration screens.
 * Both ways out, the button and the back button, must replace the whole root with a fresh welcome
 * screen instead of returning to the stack underneath, and must keep the session. The swipe back
 * is switched off, since it would reveal the screen below.
 */
#include "account/EntryScreenTest.h"
#include "account/RegisterDoneViewController.h"
#include "account/RegisterStepView.h"
#include "kit/media/Image.h"
#include "kit/ui/GestureRecognizer.h"
#include "screen/BaseNavigationController.h"
#include "screen/BaseViewController.h"

namespace lz::test {
namespace {

class RegisterDoneViewControllerTest : public EntryScreenTest {
 protected:
  // The way there: a first order paid from a screen of some stack.
  void openFromAStack() {
    SessionStore::shared().setToken(kit::Json("reg-token"));
    SessionStore::shared().setPhone(kit::Json("13800000000"));
    auto stack = std::make_shared<BaseNavigationController>();
    // Two screens lie underneath, so an ordinary pop would have somewhere to go and the check for
    // a single welcome screen would fail.
    stack->setViewControllers({std::make_shared<BaseViewController>(), std::make_shared<BaseViewController>()});
    driver_.show(stack);
    screen_ = std::make_shared<RegisterDoneViewController>();
    stack->pushViewController(screen_, true);
    driver_.pump();
  }

  void expectWelcomeAsTheOnlyScreen() {
    auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(driver_.rootScreen());
    ASSERT_NE(navigation, nullptr);
    // The old root was a BaseNavigationController. A root that is a navigation controller but not
    // of that type proves that the stack was replaced, not just emptied.
    EXPECT_EQ(std::dynamic_pointer_cast<BaseNavigationController>(navigation), nullptr);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<LoadingViewController>(navigation->viewControllers()[0]), nullptr);
    EXPECT_EQ(SessionStore::shared().token(), kit::Json("reg-token"));
  }

  std::shared_ptr<RegisterDoneViewController> screen_;
};

TEST_F(RegisterDoneViewControllerTest, ShowsTheAgentsMobileNumber) {
  openFromAStack();
  EXPECT_EQ(screen_->title(), "注册完成");
  EXPECT_TRUE(driver_.isShown("您已成功注册岚芷云集！"));
  EXPECT_TRUE(driver_.isShown("13800000000"));
  EXPECT_EQ(screen_->stepView()->image()->name(), "zc_lc4");
  EXPECT_EQ(screen_->view()->backgroundColor(), kit::Color::rgb(241, 241, 241));
}

TEST_F(RegisterDoneViewControllerTest, BothButtonsLeadToTheWelcomeScreenKeepingTheSession) {
  openFromAStack();
  ASSERT_TRUE(driver_.tap("登录进首页"));
  expectWelcomeAsTheOnlyScreen();

  // The first tap replaced the root, so the back button needs a newly built stack.
  openFromAStack();
  ASSERT_TRUE(driver_.tapBack());
  expectWelcomeAsTheOnlyScreen();
}

TEST_F(RegisterDoneViewControllerTest, ASwipeDoesNotGoBack) {
  openFromAStack();
  EXPECT_FALSE(driver_.swipeBack());
  EXPECT_EQ(driver_.topScreen(), screen_);
  EXPECT_FALSE(driver_.shownNavigationController()->interactivePopGestureRecognizer()->isEnabled());
}

TEST(RegisterStepViewTest, ShowsTheImageOfItsStep) {
  const std::pair<long, const char*> steps[] = {{1, "zc_lc"}, {2, "zc_lc2"}, {3, "zc_lc3"}, {4, "zc_lc4"}};
  for (const auto& [step, name] : steps) {
    RegisterStepView view(step);
    ASSERT_NE(view.stepView()->image(), nullptr);
    EXPECT_EQ(view.stepView()->image()->name(), name);
  }
  // Steps outside 1 to 4 give no image; they are not clamped to the nearest step.
  for (long step : {0L, 5L, -1L}) EXPECT_EQ(RegisterStepView(step).stepView()->image(), nullptr) << step;
}

}  // namespace
}  // namespace lz::test
