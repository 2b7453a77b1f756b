// The star-rating view as the rating, team-change and score screens use it.
#include "kit/ui/Animator.h"
#include "kit/ui/StarRateView.h"
#include "kit/ui/Target.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"
#include "support/WidgetDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The rating screen: delegate of its stars, which start full; it keeps the whole stars.
class RatingScreen : public kit::ViewController, public kit::StarRateViewDelegate {
 public:
  // The delegate is set before the score, so a report caused by setScorePercent(1) would land in
  // reports. The first test relies on this order when it expects the list to be empty.
  void viewDidLoad() override {
    stars = std::make_shared<kit::StarRateView>(kit::Rect(50, 60, 275, 44), 5);
    stars->setHasAnimation(true);
    stars->setDelegate(kit::weakFrom(this));
    stars->setScorePercent(1);
    view()->addSubview(stars);
  }
  void starRateViewScorePercentDidChange(kit::StarRateView&, double percent) override { reports.push_back(percent); }

  std::shared_ptr<kit::StarRateView> stars;
  std::vector<double> reports;
};

TEST(StarRateViewTest, ATapLightsTheStarUnderTheFingerAndThoseLeftOfItReportingChangesOnly) {
  test::ScreenDriver driver;
  test::WidgetDriver widgets(driver);
  auto screen = std::make_shared<RatingScreen>();
  driver.show(screen);
  EXPECT_EQ(screen->stars->scorePercent(), 1);
  EXPECT_TRUE(screen->reports.empty());  // it started full: no change

  ASSERT_TRUE(widgets.tapStar(screen->stars, 3));
  // The third of five stars stands for 3 / 5 = 0.6.
  EXPECT_EQ(screen->reports, (std::vector<double>{0.6}));
  EXPECT_EQ(screen->stars->litStars(), 3);
  ASSERT_TRUE(widgets.tapStar(screen->stars, 3));  // the last lit star again: nothing
  EXPECT_EQ(screen->reports.size(), 1u);
  widgets.tapStar(screen->stars, 1);
  widgets.tapStar(screen->stars, 5);
  // The list is cumulative: star 1 adds 1 / 5 = 0.2 and star 5 adds 5 / 5 = 1.0. The repeated tap
  // on star 3 left no second 0.6.
  EXPECT_EQ(screen->reports, (std::vector<double>{0.6, 0.2, 1.0}));

  // The very left edge still counts as the first star.
  driver.tapAt(screen->stars->convertPointToView(kit::Point{0, 10}, nullptr));
  // At x = 0 the score is one whole star, 0.2, and not 0. The score was 1.0 before, so this is a
  // change and is reported.
  EXPECT_EQ(screen->reports.back(), 0.2);
}

TEST(StarRateViewTest, ValuesAreClampedAndPartStarsLightPartOfTheWidth) {
  auto stars = std::make_shared<kit::StarRateView>(kit::Rect(0, 0, 200, 40), 5);
  struct Case {
    double set;
    double held;
  };
  // 1.4 and -0.5 are held at the ends of 0 to 1, and NaN is held as 0. The 0.5 case has to stay
  // last, because the litStars check after the loop reads the score it leaves behind.
  for (const Case& c : {Case{0.7, 0.7}, Case{3.5 / 5, 0.7}, Case{1.4, 1}, Case{-0.5, 0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0}, Case{0.5, 0.5}}) {
    stars->setScorePercent(c.set);
    EXPECT_EQ(stars->scorePercent(), c.held) << c.set;
    // The lit part takes its share of the 200 points, so 0.7 gives 140. The comparison allows for
    // rounding in the product.
    EXPECT_DOUBLE_EQ(stars->litView()->frame().width(), 200 * c.held) << c.set;
  }
  // 0.5 of five stars is 2.5, so the count is not rounded to whole stars.
  EXPECT_EQ(stars->litStars(), 2.5);
}

TEST(StarRateViewTest, AnimatedChangesMoveTheLitPartOverTime) {
  test::ScreenDriver driver;
  auto stars = std::make_shared<kit::StarRateView>(kit::Rect(0, 0, 200, 40), 5);
  stars->setHasAnimation(true);
  stars->setScorePercent(0.4);
  // The change is read from the animator as a transition of the lit view, whose target width is
  // 200 * 0.4 = 80.
  auto moving = kit::Animator::shared().transitions(stars->litView().get());
  ASSERT_EQ(moving.size(), 1u);
  EXPECT_EQ(std::get<kit::Rect>(moving[0].to).width(), 80);

  stars->setHasAnimation(false);
  stars->setScorePercent(0.8);
  // Waiting a full duration lets the transition started for 0.4 run out, so the list can be empty
  // only if the unanimated change to 0.8 added none that is still running. 200 * 0.8 = 160.
  driver.advance(kit::StarRateView::kAnimationDuration);
  EXPECT_TRUE(kit::Animator::shared().transitions(stars->litView().get()).empty());
  EXPECT_EQ(stars->litView()->frame().width(), 160);
}

}  // namespace
