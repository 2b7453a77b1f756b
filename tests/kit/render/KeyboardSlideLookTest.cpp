// The keyboard as it is drawn while it comes and goes: it slides up from below the window
// and down out of it over a quarter second with the screens' lift, the host keeps drawing
// frames meanwhile, and what lifts stays below the status bar all the way.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/render/KeyboardStandIn.h"
#include "kit/render/Renderer.h"
#include "kit/render/StatusBarPainter.h"
#include "kit/ui/KeyboardManager.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace kit {
namespace {

using testing::findPixels;
using testing::near;

class KeyboardSlideLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyboardManager::shared().reset();
    auto screen = std::make_shared<ViewController>();
    driver_.show(screen);
    screen->view()->setBackgroundColor(Color::whiteColor());
    auto bar = std::make_shared<View>(Rect(0, 0, 375, 64));
    bar->setBackgroundColor(Color::redColor());
    auto content = std::make_shared<View>(Rect(0, 64, 375, 400));
    content->setBackgroundColor(Color::blueColor());
    for (const auto& view : {bar, content, std::static_pointer_cast<View>(field_)}) screen->view()->addSubview(view);
    driver_.pump();
  }
  void TearDown() override { KeyboardManager::shared().reset(); }

  test::ScreenDriver driver_;
  std::shared_ptr<TextField> field_ = std::make_shared<TextField>(Rect(20, 560, 335, 30));
  Renderer renderer_{1};
};

bool isKeyboardGrey(const Color& c) { return near(c, KeyboardStandIn::kPanelColor, 2); }
bool isLiftedBlue(const Color& c) { return c.blue255() > 180 && c.red255() < 60 && c.green255() < 60; }
bool isBarRed(const Color& c) { return c.red255() > 180 && c.green255() < 60 && c.blue255() < 60; }

TEST_F(KeyboardSlideLookTest, TheKeyboardSlidesInAndOutWithTheLiftUnderAStillStatusBar) {
  struct Step {
    const char* moment;
    bool focus;        // the field takes the focus (else it gives it up) at the step's start
    bool change;       // whether the step starts with that change
    double after;      // share of the keyboard's time gone since
    double rise;       // how much of the keyboard shows
    bool moving;       // whether the frame asks for the next one
  };
  const Step steps[] = {
      {"focused", true, true, 0, 0, true},
      {"coming, halfway", true, false, 0.5, 0.5, true},
      {"up", true, false, 0.5, 1, false},
      {"resigned", false, true, 0, 1, true},
      {"going, halfway", false, false, 0.5, 0.5, true},
      {"gone", false, false, 0.5, 0, false},
  };
  Window& window = driver_.window();
  ASSERT_TRUE(field_->becomeFirstResponder());
  const double fullLift = KeyboardStandIn::lift(window);
  ASSERT_TRUE(field_->resignFirstResponder());
  driver_.advance(1);
  ASSERT_GT(fullLift, 150);
  const Rect statusBar(0, 0, 375, StatusBarPainter::kHeight);
  const double travel = Window::kKeyboardHeight + KeyboardStandIn::kToolbarHeight;

  for (const auto& step : steps) {
    SCOPED_TRACE(step.moment);
    if (step.change) {
      ASSERT_TRUE(step.focus ? field_->becomeFirstResponder() : field_->resignFirstResponder());
    }
    driver_.advance(step.after * Window::kKeyboardDuration);
    const Canvas canvas = renderer_.render(window, Clock::now());

    const auto keys = findPixels(canvas, Rect(0, 0, 2, 667), isKeyboardGrey);
    if (step.rise == 0) {
      EXPECT_EQ(keys.count, 0) << "none of the keyboard shows";
    } else {
      EXPECT_NEAR(keys.minY, window.keyboardFrame().minY() + (1 - step.rise) * travel, 1) << "the keys' top";
    }
    const auto lifted = findPixels(canvas, Rect(0, StatusBarPainter::kHeight, 375, 647), isLiftedBlue);
    EXPECT_NEAR(lifted.maxY, 464 - step.rise * fullLift, 1) << "the screens move with the keyboard";
    EXPECT_EQ(findPixels(canvas, statusBar, isLiftedBlue).count, 0) << "nothing lifted passes under the status bar";
    EXPECT_GT(findPixels(canvas, statusBar, isBarRed).count, 375 * 20 * 3 / 4) << "what is there stays there";
    EXPECT_EQ(renderer_.lastFrameMoved(), step.moving);
  }
}

}  // namespace
}  // namespace kit
