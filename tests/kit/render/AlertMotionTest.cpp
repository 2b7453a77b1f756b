// Alerts and action sheets come and go as on a phone: an alert's dimming and box fade in, the
// box from a little larger; a sheet slides up over its dimming; taking either down plays the
// same backwards. The model changes at once: the alert is shown, or gone, the moment it is
// asked.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/render/Renderer.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

using testing::findColor;
using testing::inWindow;

// Grey 247 on the 0 to 255 scale. The probes look for it within 3, so the white screen at 255 is
// never taken for the panel.
constexpr Color kPanel = Color::white(0.97);

class AlertMotionTest : public ::testing::Test {
 protected:
  // The white background is a precondition of dimming(), which measures how far a point has fallen
  // from 255.
  void SetUp() override {
    auto screen = std::make_shared<ViewController>();
    screen->view()->setBackgroundColor(Color::whiteColor());
    screen_ = screen;
    driver_.show(screen);
    driver_.pump();
  }

  // The clock is driven by hand, so two pictures without an advance between them show the same
  // instant.
  Canvas picture() { return renderer_.render(driver_.window(), Clock::now()); }
  // How dark the dimming is at a point far from any box: 0 none, 1 as when at rest.
  double dimming(const Canvas& canvas) const {
    // Read at x 5, y 150, over bare screen. A grey of 204 gives (255 - 204) / (255 - 153) = 0.5,
    // half of the full dimming.
    const double grey = canvas.colorAt({5, 150}).red255();
    return (255 - grey) / (255 - kRestingGrey);
  }

  // What white reads under the full dimming: 255 * 0.6 = 153, as black at 40 percent leaves it.
  static constexpr double kRestingGrey = 153;
  test::ScreenDriver driver_;
  Renderer renderer_{1};
  std::shared_ptr<ViewController> screen_;
};

TEST_F(AlertMotionTest, AnAlertFadesInFromALittleLargerAndFadesOutWhenTakenDown) {
  auto alert = std::make_shared<AlertView>(std::string("提示"), std::string("确定删除？"),
                                           std::weak_ptr<AlertViewDelegate>(), std::string("确定"));
  alert->show();
  driver_.pump();
  EXPECT_EQ(driver_.alert(), alert) << "shown in the model at once";
  // The resting place from the model, not the drawn one, so the same two probe points serve for
  // the growing and the settled picture.
  const Rect box = inWindow(*alert->box());
  EXPECT_NEAR(dimming(picture()), 0, 0.05) << "nothing yet at the start";

  driver_.advance(ScreenTransition::kAlertDuration / 2);
  const Canvas halfway = picture();
  EXPECT_GT(dimming(halfway), 0.2);
  EXPECT_LT(dimming(halfway), 0.95);
  // Larger than at rest: the box's panel reaches beyond its resting edge, lighter than the
  // dimming further out.
  auto pastTheEdge = [&](const Canvas& canvas) {
    // Compares a point 3 outside the resting edge with one 20 outside. While the box is oversized
    // its light panel covers the nearer point and the difference is large; at rest both lie on the
    // dimming and the difference is close to 0.
    return canvas.colorAt({box.minX() - 3, box.midY()}).red255() - canvas.colorAt({box.minX() - 20, box.midY()}).red255();
  };
  EXPECT_GT(pastTheEdge(halfway), 20) << "grown past its edge";

  driver_.advance(ScreenTransition::kAlertDuration / 2);
  const Canvas settled = picture();
  EXPECT_NEAR(dimming(settled), 1, 0.03);
  EXPECT_LT(std::abs(pastTheEdge(settled)), 3) << "at its own size";

  // The button removes the alert from the model, yet the pictures after it must still show the
  // fade, so what is drawn outlives what the model holds.
  driver_.pressAlertButton("确定");
  EXPECT_EQ(driver_.alert(), nullptr) << "gone from the model at once";
  driver_.advance(ScreenTransition::kAlertDuration / 2);
  const Canvas leaving = picture();
  EXPECT_GT(dimming(leaving), 0.1) << "still fading out";
  EXPECT_LT(dimming(leaving), 0.95);
  driver_.advance(ScreenTransition::kAlertDuration / 2);
  EXPECT_NEAR(dimming(picture()), 0, 0.02) << "and gone";
  // Asks about the frame that picture() rendered just above, so it has to follow that call: with
  // the fade over, nothing is left in motion.
  EXPECT_FALSE(renderer_.lastFrameMoved());
}

TEST_F(AlertMotionTest, AnActionSheetSlidesUpOverItsDimmingAndBackDown) {
  auto sheet = std::make_shared<ActionSheet>(std::nullopt, std::weak_ptr<ActionSheetDelegate>(), std::string("取消"),
                                             std::nullopt, std::vector<std::string>{"拍照", "从相册选择"});
  sheet->showInView(screen_->view());
  driver_.pump();
  const Rect box = inWindow(*sheet->box());
  const double height = driver_.window().bounds().height();
  auto panelTop = [&](const Canvas& canvas) {
    // Searches a column one point wide through the sheet's middle; the topmost panel-coloured
    // pixel is the sheet's current top edge.
    return findColor(canvas, Rect(box.midX(), 0, 1, height), kPanel, 3).minY;
  };
  EXPECT_EQ(findColor(picture(), Rect(box.midX(), 0, 1, height), kPanel, 3).count, 0) << "below the window at first";

  driver_.advance(ScreenTransition::kAlertDuration / 2);
  const Canvas halfway = picture();
  // The 20 points of margin tell a sheet still travelling from one that has already arrived.
  EXPECT_GT(panelTop(halfway), box.minY() + 20) << "on its way up";
  EXPECT_LT(panelTop(halfway), height);
  EXPECT_GT(dimming(halfway), 0.2);
  EXPECT_LT(dimming(halfway), 0.95);
  // Near the top of the screen, just above the sheet's resting top, and just above where its top
  // is now. Had the dimming slid up with the sheet, these heights would differ in shade.
  for (const double y : {30.0, box.minY() - 10, panelTop(halfway) - 10}) {
    EXPECT_NEAR((255 - halfway.colorAt({5, y}).red255()) / (255 - kRestingGrey), dimming(halfway), 0.03)
        << "the dimming fades in place, one shade from the top down to the panel: at " << y;
  }

  driver_.advance(ScreenTransition::kAlertDuration / 2);
  EXPECT_NEAR(panelTop(picture()), box.minY(), 1.5);

  driver_.pressAlertButton("取消");
  EXPECT_EQ(driver_.alert(), nullptr);
  driver_.advance(ScreenTransition::kAlertDuration / 2);
  const Canvas falling = picture();
  EXPECT_GT(panelTop(falling), box.minY() + 20) << "on its way down";
  EXPECT_LT(panelTop(falling), height);
  driver_.advance(ScreenTransition::kAlertDuration / 2);
  EXPECT_EQ(findColor(picture(), Rect(box.midX(), 0, 1, height), kPanel, 3).count, 0);
}

TEST_F(AlertMotionTest, AnAlertTakenDownWithoutAnimationGoesAtOnce) {
  auto alert = std::make_shared<AlertView>(std::string("提示"), std::nullopt, std::weak_ptr<AlertViewDelegate>(),
                                           std::string("好"));
  alert->show();
  driver_.advance(ScreenTransition::kAlertDuration);
  // The false asks for no animation. The clock is not advanced afterwards, so a fade started here
  // would still show its full dimming in the picture.
  alert->dismissWithClickedButtonIndex(0, false);
  driver_.pump();
  EXPECT_NEAR(dimming(picture()), 0, 0.02);
}

TEST_F(AlertMotionTest, AnAlertTakenDownWithoutAnimationWhileItRisesGoesAtOnce) {
  auto alert = std::make_shared<AlertView>(std::string("提示"), std::nullopt, std::weak_ptr<AlertViewDelegate>(),
                                           std::string("好"));
  alert->show();
  // A quarter of the way in, the fade from show() is still running. Taking the alert down has to
  // end that one too, or part of the dimming would remain.
  driver_.advance(ScreenTransition::kAlertDuration / 4);
  alert->dismissWithClickedButtonIndex(0, false);
  driver_.pump();
  EXPECT_NEAR(dimming(picture()), 0, 0.02);
}

}  // namespace
}  // namespace kit
