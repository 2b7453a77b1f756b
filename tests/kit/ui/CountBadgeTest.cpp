// The count badge as the order lists, the profile tab and the goods detail use it.
#include "kit/ui/Button.h"
#include "kit/ui/CountBadge.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"
#include "support/WidgetDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Attaches a count badge to a button and checks when it shows, what it reads and where it lies
// among the button's subviews. A count above zero appears as its digits; zero or less hides the
// badge and empties its text. The first test puts the button on a screen to check visibility and
// touches; the second works on button and badge alone, with no screen.
TEST(CountBadgeTest, ShowsPositiveCountsOnlyOverTheViewItMarks) {
  test::ScreenDriver driver;
  test::WidgetDriver widgets(driver);
  auto screen = std::make_shared<kit::ViewController>();
  auto button = std::make_shared<kit::Button>(kit::Rect(0, 100, 53, 40));
  button->setTitle("待审核");
  int taps = 0;
  button->addAction([&taps] { ++taps; }, kit::ControlEvent::TouchUpInside);
  screen->view()->addSubview(button);

  auto badge = kit::CountBadge::attach(button);
  badge->setCircleFrame(kit::Rect(35, 5, 15, 15));
  badge->setCircleColor(kit::Color::rgb(255, 0, 51), kit::Color::whiteColor());
  driver.show(screen);
  EXPECT_EQ(badge->superview(), button);
  EXPECT_EQ(badge->frame(), kit::Rect(35, 5, 15, 15));
  EXPECT_EQ(badge->circleColor(), kit::Color::rgb(255, 0, 51));
  EXPECT_EQ(badge->textColor(), kit::Color::whiteColor());
  EXPECT_TRUE(badge->isHidden());  // a new badge counts 0

  struct Case {
    long count;
    bool shown;
    const char* text;
  };
  for (const Case& c : {Case{3, true, "3"}, Case{0, false, ""}, Case{-2, false, ""}, Case{12, true, "12"}}) {
    badge->setCount(c.count);
    EXPECT_EQ(!badge->isHidden(), c.shown) << c.count;
    EXPECT_EQ(badge->text(), c.text) << c.count;
    EXPECT_EQ(widgets.isOnScreen(badge), c.shown) << c.count;
    EXPECT_EQ(driver.isShown(std::to_string(c.count)), c.shown) << c.count;
  }

  // Over the badge the button still takes the tap.
  driver.tapAt(badge->convertPointToView(kit::Point{7, 7}, nullptr));
  // The loop ended on 12, so the badge is visible under the tap; 7,7 is near the middle of its 15
  // by 15 frame.
  EXPECT_EQ(taps, 1);
}

TEST(CountBadgeTest, IncrementsFromWhatItShows) {
  auto bar = std::make_shared<kit::Button>(kit::Rect(0, 0, 23, 23));
  auto badge = kit::CountBadge::attach(bar);
  badge->incrementBy(2);
  badge->incrementBy(3);
  EXPECT_EQ(badge->count(), 5);
  EXPECT_EQ(badge->text(), "5");
  badge->increment();
  EXPECT_EQ(badge->count(), 6);
  // 6 - 6 brings the count to 0, which hides the badge.
  badge->incrementBy(-6);
  EXPECT_TRUE(badge->isHidden());

  // A subview added later does not cover it.
  bar->addSubview(std::make_shared<kit::View>());
  // The other view came while the badge was hidden at 0; shown again, the badge must be last in
  // subviews, the topmost place.
  badge->setCount(1);
  EXPECT_EQ(bar->subviews().back(), badge);
}

}  // namespace
