// The keyboard in the window's model comes and goes at once (first responder, visibility, the
// will-show and will-hide notifications); how much of it shows and how far the screens show
// lifted follow over the keyboard's quarter second, from wherever they show when the focus
// changes.
#include "kit/foundation/Clock.h"
#include "kit/ui/KeyboardManager.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace kit {
namespace {

// Puts one text field high and one low on a screen, moves the focus between them, and compares the
// window's model, which changes at once, with what it shows at the clock's present time. SetUp
// takes the low field's full lift from KeyboardManager, and the tests measure each stage of a
// slide as a share of it, advancing time through the driver. The manager's settings are shared by
// the whole run, so they are reset before and after each test.
class KeyboardSlideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyboardManager::shared().reset();
    auto screen = std::make_shared<ViewController>();
    driver_.show(screen);
    high_ = std::make_shared<TextField>(Rect(20, 100, 300, 40));
    low_ = std::make_shared<TextField>(Rect(20, 560, 300, 40));
    screen->view()->addSubview(high_);
    screen->view()->addSubview(low_);
    driver_.pump();
    // The rect repeats low_'s frame. With a 216-point keyboard, for example, the lift is 600 + 10
    // - (667 - 216 - 44) = 203. The assertion below keeps it well above zero, since with no lift
    // the halfway checks would prove nothing.
    lowLift_ = KeyboardManager::shared().liftFor(Rect(20, 560, 300, 40), 667, Window::kKeyboardHeight);
    ASSERT_GT(lowLift_, 100);
  }
  void TearDown() override { KeyboardManager::shared().reset(); }

  double rise() const { return driver_.window().keyboardRiseAt(Clock::now()); }
  // What shows at this moment; the window's keyboardLift() without a time is the model's final
  // value.
  double lift() const { return driver_.window().keyboardLiftAt(Clock::now()); }
  // Half the keyboard's time on: the ease in and out is halfway there.
  void halfway() { driver_.advance(Window::kKeyboardDuration / 2); }

  test::ScreenDriver driver_;
  std::shared_ptr<TextField> high_;
  std::shared_ptr<TextField> low_;
  double lowLift_ = 0;
};

TEST_F(KeyboardSlideTest, TheKeyboardAndTheLiftSlideInAndOutWhileTheModelChangesAtOnce) {
  ASSERT_TRUE(low_->becomeFirstResponder());
  EXPECT_TRUE(driver_.window().isKeyboardVisible()) << "the model is up at once";
  EXPECT_DOUBLE_EQ(driver_.window().keyboardLift(), lowLift_);
  EXPECT_DOUBLE_EQ(rise(), 0) << "nothing of it shows yet";
  EXPECT_DOUBLE_EQ(lift(), 0);
  halfway();
  EXPECT_NEAR(rise(), 0.5, 1e-9);
  EXPECT_NEAR(lift(), lowLift_ / 2, 1e-9);
  halfway();
  EXPECT_DOUBLE_EQ(rise(), 1);
  EXPECT_DOUBLE_EQ(lift(), lowLift_);

  ASSERT_TRUE(low_->resignFirstResponder());
  EXPECT_FALSE(driver_.window().isKeyboardVisible());
  EXPECT_DOUBLE_EQ(driver_.window().keyboardLift(), 0);
  EXPECT_DOUBLE_EQ(rise(), 1) << "it goes from where it was";
  EXPECT_DOUBLE_EQ(lift(), lowLift_);
  EXPECT_EQ(driver_.window().keyboardOwner(), low_) << "its keys stay the field's while it goes";
  halfway();
  EXPECT_NEAR(rise(), 0.5, 1e-9);
  halfway();
  EXPECT_DOUBLE_EQ(rise(), 0);
  EXPECT_DOUBLE_EQ(lift(), 0);
}

TEST_F(KeyboardSlideTest, AChangeOfMindMidwayTurnsBackFromWhereItShows) {
  ASSERT_TRUE(low_->becomeFirstResponder());
  halfway();
  // The slide in is only half done here, so the way out has to start from 0.5 and not from 1.
  ASSERT_TRUE(low_->resignFirstResponder());
  EXPECT_NEAR(rise(), 0.5, 1e-9) << "no jump to the top first";
  EXPECT_NEAR(lift(), lowLift_ / 2, 1e-9);
  driver_.advance(Window::kKeyboardDuration);
  EXPECT_DOUBLE_EQ(rise(), 0);
  EXPECT_DOUBLE_EQ(lift(), 0);
}

TEST_F(KeyboardSlideTest, MovingTheFocusKeepsTheKeyboardInPlaceAndSlidesTheLift) {
  // This field ends at 140, far above the keyboard's top, so the keyboard comes up while the
  // screens stay where they are.
  ASSERT_TRUE(high_->becomeFirstResponder());
  driver_.advance(Window::kKeyboardDuration);
  ASSERT_DOUBLE_EQ(lift(), 0) << "the high field needs no lift";

  // The keyboard is already up, so only the lift has a distance to cover.
  ASSERT_TRUE(low_->becomeFirstResponder());
  EXPECT_DOUBLE_EQ(rise(), 1);
  EXPECT_DOUBLE_EQ(lift(), 0) << "the screens start from where they were";
  halfway();
  EXPECT_DOUBLE_EQ(rise(), 1);
  EXPECT_NEAR(lift(), lowLift_ / 2, 1e-9);
  halfway();
  EXPECT_DOUBLE_EQ(lift(), lowLift_);

  ASSERT_TRUE(high_->becomeFirstResponder());
  EXPECT_DOUBLE_EQ(lift(), lowLift_) << "and back down from the low field's lift";
  halfway();
  EXPECT_NEAR(lift(), lowLift_ / 2, 1e-9);
  EXPECT_NE(ScreenTransitions::shared().keyboardOf(driver_.window(), Clock::now()), nullptr);
  // Half of the way down is still left here. Finishing takes the lift straight to the high field's
  // 0, and the rise stays 1 because a field still has the focus.
  ScreenTransitions::shared().finishAll();
  EXPECT_DOUBLE_EQ(lift(), 0) << "skipping past what moves skips the keyboard's slide";
  EXPECT_DOUBLE_EQ(rise(), 1);
}

}  // namespace
}  // namespace kit
