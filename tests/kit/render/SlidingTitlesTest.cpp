// The navigation bar's two titles move with the screens while they cross-fade, as on a phone:
// in a push the new title comes in from the bar's right edge to the middle while the old one
// goes left to where the back item's text starts; in a pop and a swipe back the leaving title
// goes right and the coming one comes from the back item's place to the middle. Read from
// where the renderer draws each title text and how strongly, a frame at a time on the manual
// clock.
#include "kit/foundation/Clock.h"
#include "kit/render/Renderer.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace kit {
namespace {

// Where a text was drawn in a frame (its label's left edge on the window, and its width) and
// how strongly (its labels' opacities added up).
struct DrawnTitle {
  double strength = 0;
  double x = 0;
  double width = 0;

  double midX() const { return x + width / 2; }
};

using DrawnTitles = std::map<std::string, DrawnTitle>;

enum class TitleChange { Push, Pop, HeldSwipe };

const char* titleChangeName(TitleChange change) {
  switch (change) {
    case TitleChange::Push: return "push";
    case TitleChange::Pop: return "pop";
    case TitleChange::HeldSwipe: return "held swipe";
  }
  return "";
}

// "First" (its back item titled "Back") under "Second", both showing the bar.
class SlidingTitlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer_.setDrawObserver([this](const View& view, double opacity, Point origin) {
      const auto* label = dynamic_cast<const Label*>(&view);
      if (!label || label->text().empty()) return;
      DrawnTitle& text = drawn_[label->text()];
      text.strength += opacity;
      text.x = origin.x;
      text.width = view.frame().width();
    });
    build(false);
    atRestFirst_ = draw();
    stack_->pushViewController(second_, false);
    driver_.pump();
    atRestSecond_ = draw();
  }

  // A new stack showing "First", with "Second" pushed on it when `secondOnTop`.
  void build(bool secondOnTop) {
    auto first = std::make_shared<ViewController>();
    first->setTitle("First");
    first->navigationItem()->setBackBarButtonItem(std::make_shared<BarButtonItem>("Back", BarButtonItemStyle::Plain));
    stack_ = std::make_shared<NavigationController>(first);
    stack_->navigationBar()->setBarTintColor(Color::whiteColor());
    stack_->navigationBar()->setTranslucent(false);
    driver_.show(stack_);
    second_ = std::make_shared<ViewController>();
    second_->setTitle("Second");
    if (secondOnTop) stack_->pushViewController(second_, false);
    driver_.pump();
  }

  DrawnTitles draw() {
    drawn_.clear();
    renderer_.render(driver_.window(), Clock::now());
    return drawn_;
  }

  // Starts `change` on a fresh stack and lets it go `progress` of its way.
  void play(TitleChange change, double progress) {
    build(change != TitleChange::Push);
    switch (change) {
      case TitleChange::Push:
        stack_->pushViewController(second_, true);
        driver_.pump();
        driver_.advance(progress * ScreenTransition::kDuration);
        break;
      case TitleChange::Pop:
        stack_->popViewControllerAnimated(true);
        driver_.pump();
        driver_.advance(progress * ScreenTransition::kDuration);
        break;
      case TitleChange::HeldSwipe:
        ASSERT_TRUE(stack_->beginInteractivePop(Point{5, 300}));
        stack_->updateInteractivePop(progress);
        driver_.pump();
        break;
    }
  }

  // How far "Second" covers "First" now, as the screens show it.
  double cover(TitleChange change) const {
    if (const ScreenTransition* slide = ScreenTransitions::shared().of(*stack_->view())) {
      return std::clamp(slide->cover(Clock::now()), 0.0, 1.0);
    }
    return change == TitleChange::Push ? 1 : 0;
  }

  double width() const { return driver_.window().bounds().width(); }

  // Where the titles are at `cover`: "Second" (the front screen's) from its middle on the bar's
  // right edge to its place; "First" (the back screen's) from its place to the back item's text.
  double secondMidXAt(double cover) const {
    const double rest = atRestSecond_.at("Second").midX();
    return rest + (1 - cover) * (width() - rest);
  }
  double firstXAt(double cover) const {
    const double rest = atRestFirst_.at("First").x;
    return rest + cover * (atRestSecond_.at("Back").x - rest);
  }

  test::ScreenDriver driver_;
  Renderer renderer_{1};
  DrawnTitles drawn_;
  DrawnTitles atRestFirst_;
  DrawnTitles atRestSecond_;
  std::shared_ptr<NavigationController> stack_;
  std::shared_ptr<ViewController> second_;
};

// Over each change's way: both titles where the screens' progress has them, each as strong as
// its screen shows (a push and a pop fade by the clock, a swipe with the finger); the two apart
// halfway; the leaving one moving the way its screen goes; at both ends each at its place.
TEST_F(SlidingTitlesTest, TheTitlesSlideWithTheScreensWhileTheyCrossFade) {
  ASSERT_NEAR(atRestFirst_.at("First").midX(), width() / 2, 1);
  ASSERT_NEAR(atRestSecond_.at("Second").midX(), width() / 2, 1);
  ASSERT_LT(atRestSecond_.at("Back").x, width() / 4) << "the back item's text, where the leaving title goes";
  for (const TitleChange change : {TitleChange::Push, TitleChange::Pop, TitleChange::HeldSwipe}) {
    const std::string leaving = change == TitleChange::Push ? "First" : "Second";
    const std::string coming = change == TitleChange::Push ? "Second" : "First";
    for (const double progress : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      SCOPED_TRACE(std::string(titleChangeName(change)) + " at " + std::to_string(progress));
      play(change, progress);
      const DrawnTitles drawn = draw();
      const double c = cover(change);
      const double secondShows = change == TitleChange::Push ? progress : 1 - progress;
      const auto strength = [&](const std::string& text) { return drawn.count(text) ? drawn.at(text).strength : 0; };
      EXPECT_NEAR(strength("Second"), secondShows, 0.01);
      EXPECT_NEAR(strength("First"), 1 - secondShows, 0.01);
      if (drawn.count("Second")) {
        EXPECT_NEAR(drawn.at("Second").midX(), secondMidXAt(c), 0.5) << "cover " << c;
      }
      if (drawn.count("First")) {
        EXPECT_NEAR(drawn.at("First").x, firstXAt(c), 0.5) << "cover " << c;
      }

      const DrawnTitles& before = change == TitleChange::Push ? atRestFirst_ : atRestSecond_;
      const DrawnTitles& after = change == TitleChange::Push ? atRestSecond_ : atRestFirst_;
      if (progress == 0) {
        ASSERT_TRUE(drawn.count(leaving));
        EXPECT_NEAR(drawn.at(leaving).x, before.at(leaving).x, 0.01) << leaving << " at its place";
      }
      if (progress == 1) {
        ASSERT_TRUE(drawn.count(coming));
        EXPECT_NEAR(drawn.at(coming).x, after.at(coming).x, 0.01) << coming << " at its place";
      }
      if (progress == 0.5) {
        ASSERT_TRUE(drawn.count(leaving) && drawn.count(coming));
        EXPECT_GT(std::abs(drawn.at(leaving).x - drawn.at(coming).x), 40) << "not drawn over each other";
        const double moved = drawn.at(leaving).x - before.at(leaving).x;
        if (change == TitleChange::Push) {
          EXPECT_LT(moved, -40) << leaving << " goes left";
        } else {
          EXPECT_GT(moved, 40) << leaving << " goes right";
        }
      }
    }
  }
}

// Let go, the titles go on with the screens from where the finger left them, to the places
// of the screen that ends on top.
TEST_F(SlidingTitlesTest, LetGoTheTitlesGoOnFromWhereTheFingerLeftThem) {
  struct Case {
    double heldAt;
    bool pops;
  };
  for (const Case c : {Case{0.4, false}, Case{0.7, true}}) {
    SCOPED_TRACE(c.pops ? "let go far enough" : "let go short");
    play(TitleChange::HeldSwipe, c.heldAt);
    const DrawnTitles held = draw();
    stack_->endInteractivePop(c.pops);
    driver_.pump();
    const DrawnTitles released = draw();
    for (const char* text : {"First", "Second"}) {
      ASSERT_TRUE(held.count(text) && released.count(text)) << text;
      EXPECT_NEAR(released.at(text).x, held.at(text).x, 0.01) << text;
      EXPECT_NEAR(released.at(text).strength, held.at(text).strength, 0.01) << text;
    }
    driver_.advance(ScreenTransition::kDuration / 4);
    const DrawnTitles going = draw();
    const double c2 = cover(TitleChange::HeldSwipe);
    EXPECT_NEAR(going.at("Second").midX(), secondMidXAt(c2), 0.5);
    EXPECT_NEAR(going.at("First").x, firstXAt(c2), 0.5);
    driver_.advance(ScreenTransition::kDuration);
    const DrawnTitles rest = draw();
    const std::string onTop = c.pops ? "First" : "Second";
    const DrawnTitles& expected = c.pops ? atRestFirst_ : atRestSecond_;
    EXPECT_EQ(rest.count(c.pops ? "Second" : "First"), 0u);
    ASSERT_TRUE(rest.count(onTop));
    EXPECT_EQ(rest.at(onTop).x, expected.at(onTop).x);
    EXPECT_EQ(rest.at(onTop).strength, 1);
  }
}

}  // namespace
}  // namespace kit
