// The back swipe carries the navigation bar: while the finger drags the top screen, the bar's
// titles, back item and buttons cross-fade with its progress (the top screen's fading out,
// the screen below's in); let go short, they go back with the screen, let go far enough,
// they finish with it, from where the finger left them. A bar only one of the two screens
// shows moves with that screen and shows that screen's items. Driven through the window's
// input path, a frame every sixtieth of a second on the manual clock, reading how strongly
// each text of the bar was drawn and where the top screen was.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/host/InputTranslator.h"
#include "kit/render/RedrawGate.h"
#include "kit/render/Renderer.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {
namespace {

// A screen in one colour with a title, that shows or hides its stack's bar as it appears.
class SwipeBarScreen : public ViewController {
 public:
  SwipeBarScreen(std::string title, Color colour, bool showsBar) : colour_(colour), showsBar_(showsBar) {
    setTitle(std::move(title));
  }
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(colour_);
  }
  void viewWillAppear(bool animated) override {
    ViewController::viewWillAppear(animated);
    if (auto stack = navigationController()) stack->setNavigationBarHidden(!showsBar_, animated);
  }

 private:
  Color colour_;
  bool showsBar_;
};

// What one frame showed: how strongly each text was drawn (its labels' opacities added up)
// and how far the top screen covered the one below (1 in place, 0 gone).
struct BarFrame {
  std::map<std::string, double> strength;
  double cover = 0;

  double of(const std::string& text) const {
    auto it = strength.find(text);
    return it == strength.end() ? 0 : it->second;
  }
};

// Three screens: "Home" under "Balance" (a "Details" button on the right, "Back" as the back
// item of the screen above it) under "Log" (blue, on top). With "Log" on top the bar shows
// "Back" and "Log"; with "Balance" on top "Home", "Balance" and "Details".
class BackSwipeBarTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void build(bool belowShowsBar, bool topShowsBar) {
    auto home = std::make_shared<SwipeBarScreen>("Home", Color::whiteColor(), true);
    stack_ = std::make_shared<NavigationController>(home);
    stack_->navigationBar()->setBarTintColor(Color::whiteColor());
    stack_->navigationBar()->setTranslucent(false);
    driver_.show(stack_);
    below_ = std::make_shared<SwipeBarScreen>("Balance", Color::redColor(), belowShowsBar);
    below_->navigationItem()->setRightBarButtonItem(
        std::make_shared<BarButtonItem>("Details", BarButtonItemStyle::Plain));
    below_->navigationItem()->setBackBarButtonItem(std::make_shared<BarButtonItem>("Back", BarButtonItemStyle::Plain));
    stack_->pushViewController(below_, false);
    top_ = std::make_shared<SwipeBarScreen>("Log", Color::blueColor(), topShowsBar);
    stack_->pushViewController(top_, false);
    driver_.pump();
    renderer_.setDrawObserver([this](const View& view, double opacity, Point) {
      if (const auto* label = dynamic_cast<const Label*>(&view); label && !label->text().empty()) {
        drawn_.strength[label->text()] += opacity;
      }
    });
    playFrames();
  }
  void SetUp() override { build(true, true); }

  double width() const { return driver_.window().bounds().width(); }
  double x(double fraction) const { return kStart + fraction * width(); }

  // Draws a frame if the window asks for one (as the host asks RedrawGate), and what it showed.
  std::optional<BarFrame> frame() {
    driver_.pump();
    if (!gate_.shouldDraw(renderer_, driver_.window(), Clock::now())) return std::nullopt;
    drawn_ = {};
    last_ = renderer_.render(driver_.window(), Clock::now());
    const auto top = testing::findPixels(last_, Rect(0, 400, width(), 2), [](const Color& c) {
      return c.blue255() > 180 && c.red255() < 60 && c.green255() < 60;
    });
    drawn_.cover = top.count ? 1 - (top.minX - 0.5) / width() : 0;
    return drawn_;
  }
  // A frame now, whether or not the window asks for one.
  BarFrame drawNow() {
    gate_.invalidate();
    auto drawn = frame();
    EXPECT_TRUE(drawn);
    return drawn.value_or(BarFrame{});
  }
  // The frames from now until the window asks for none, a sixtieth of a second apart.
  std::vector<BarFrame> playFrames() {
    std::vector<BarFrame> frames;
    for (int i = 0; i < 120; ++i) {
      auto drawn = frame();
      if (!drawn) return frames;
      frames.push_back(*drawn);
      driver_.advance(kFrame);
    }
    ADD_FAILURE() << "still moving after two seconds";
    return frames;
  }
  // The pointer goes down at the left edge and moves right, a frame at a time.
  void press() {
    input_.apply(pointer(HostEvent::Kind::PointerDown, kStart));
    driver_.advance(kFrame);
    input_.apply(pointer(HostEvent::Kind::PointerMove, kStart + 15));
  }
  // Moves the held pointer to `fraction` of the width from where it went down, and draws.
  BarFrame dragTo(double fraction) {
    driver_.advance(kFrame);
    input_.apply(pointer(HostEvent::Kind::PointerMove, x(fraction)));
    auto drawn = frame();
    EXPECT_TRUE(drawn) << "a frame for the move to " << fraction;
    return drawn.value_or(BarFrame{});
  }
  // Holds still (no flick), lets go where it is, and plays the frames to rest.
  std::vector<BarFrame> release(double fraction) {
    driver_.advance(0.2);
    input_.apply(pointer(HostEvent::Kind::PointerUp, x(fraction)));
    return playFrames();
  }

  static HostEvent pointer(HostEvent::Kind kind, double atX) {
    HostEvent event;
    event.kind = kind;
    event.point = Point{atX, 300};
    return event;
  }

  static constexpr double kStart = 5;
  // How far a frame's strength of a text may be from the progress it shows: the screen's
  // place is read to the pixel (1/375 of the width).
  static constexpr double kNear = 0.01;

  const std::vector<std::string> topItems_{"Back", "Log"};
  const std::vector<std::string> belowItems_{"Home", "Balance", "Details"};
  test::ScreenDriver driver_;
  InputTranslator input_{std::static_pointer_cast<Window>(driver_.window().shared_from_this())};
  Renderer renderer_{1};
  RedrawGate gate_;
  BarFrame drawn_;
  Canvas last_{Size{1, 1}, 1};
  std::shared_ptr<NavigationController> stack_;
  std::shared_ptr<SwipeBarScreen> below_;
  std::shared_ptr<SwipeBarScreen> top_;
};

// Each of a frame's texts at the strength of the screen it belongs to: the top screen's as
// far as it still covers, the screen below's as far as it has come out.
void expectCrossFade(const BarFrame& drawn, const std::vector<std::string>& top, const std::vector<std::string>& below,
                     double near) {
  for (const auto& text : top) EXPECT_NEAR(drawn.of(text), drawn.cover, near) << text << " (top screen's)";
  for (const auto& text : below) EXPECT_NEAR(drawn.of(text), 1 - drawn.cover, near) << text << " (below's)";
}

TEST_F(BackSwipeBarTest, TheBarCrossFadesWithTheFingersProgressBothWays) {
  const BarFrame still = drawNow();
  for (const auto& text : topItems_) EXPECT_EQ(still.of(text), 1) << text;
  for (const auto& text : belowItems_) EXPECT_EQ(still.of(text), 0) << text;

  press();
  for (const double fraction : {0.4, 2.0 / 3, 0.2}) {
    SCOPED_TRACE(fraction);
    const BarFrame drawn = dragTo(fraction);
    EXPECT_NEAR(drawn.cover, 1 - fraction, kNear) << "the top screen under the pointer";
    expectCrossFade(drawn, topItems_, belowItems_, kNear);
  }
}

// The screen below's right button shows only there: its ink in the picture at 40% of the drag
// is 40% of its ink at rest, as the frame's strengths say.
TEST_F(BackSwipeBarTest, ThePictureShowsTheButtonOfTheScreenBelowAsFarAsTheDragGoes) {
  // The bar's right end, above its shadow line.
  const Rect right(width() - 80, 22, 80, NavigationBar::kHeight - 4);
  auto ink = [&](const Canvas& canvas) {
    double sum = 0;
    for (double y = right.minY() + 0.5; y < right.maxY(); y += 1) {
      for (double x = right.minX() + 0.5; x < right.maxX(); x += 1) {
        const Color c = canvas.colorAt(Point{x, y});
        sum += 3 * 255 - c.red255() - c.green255() - c.blue255();
      }
    }
    return sum;
  };
  press();
  dragTo(0.4);
  const double atForty = ink(last_);
  driver_.advance(kFrame);
  input_.apply(pointer(HostEvent::Kind::PointerMove, x(0.75)));
  release(0.75);
  ASSERT_EQ(stack_->topViewController(), below_);
  drawNow();
  const double full = ink(last_);
  ASSERT_GT(full, 1000) << "the button has ink there";
  EXPECT_NEAR(atForty / full, 0.4, 0.05);
}

TEST_F(BackSwipeBarTest, LetGoShortTheBarGoesBackWithTheScreen) {
  press();
  dragTo(0.4);
  const auto frames = release(0.4);
  ASSERT_GE(frames.size(), 5u);
  EXPECT_EQ(stack_->topViewController(), top_) << "nothing popped";
  EXPECT_NEAR(frames.front().cover, 0.6, 0.1) << "the first frame goes on from where the finger left it";
  double last = 0.6;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    expectCrossFade(frames[i], topItems_, belowItems_, kNear);
    EXPECT_GE(frames[i].cover, last - kNear) << "only on its way back";
    last = frames[i].cover;
  }
  const BarFrame& rest = frames.back();
  for (const auto& text : topItems_) EXPECT_EQ(rest.of(text), 1) << text;
  for (const auto& text : belowItems_) EXPECT_EQ(rest.of(text), 0) << text;
}

TEST_F(BackSwipeBarTest, LetGoFarEnoughTheBarFinishesWithTheScreen) {
  press();
  dragTo(0.4);
  dragTo(2.0 / 3);
  const auto frames = release(2.0 / 3);
  ASSERT_GE(frames.size(), 5u);
  EXPECT_EQ(stack_->topViewController(), below_) << "popped";
  EXPECT_NEAR(frames.front().cover, 1.0 / 3, 0.1) << "the first frame goes on from where the finger left it";
  double last = 1.0 / 3;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    expectCrossFade(frames[i], topItems_, belowItems_, kNear);
    EXPECT_LE(frames[i].cover, last + kNear) << "only on its way out";
    last = frames[i].cover;
  }
  const BarFrame& rest = frames.back();
  EXPECT_EQ(rest.cover, 0);
  for (const auto& text : topItems_) EXPECT_EQ(rest.of(text), 0) << text;
  for (const auto& text : belowItems_) EXPECT_EQ(rest.of(text), 1) << text;
}

// One of the two screens shows no bar: the bar moves with the other one, showing that
// screen's title at full strength, before and after the release; the top screen keeps the
// place it had with or without the bar, whatever the screen below asks of the bar.
TEST_F(BackSwipeBarTest, ABarOnlyOneScreenShowsMovesWithThatScreenAndShowsItsItems) {
  struct Case {
    const char* name;
    bool belowShowsBar;
    bool topShowsBar;
    double releaseAt;
  };
  const Case cases[] = {
      {"a screen with a bar under one without, let go short", true, false, 0.4},
      {"a screen with a bar under one without, let go far", true, false, 2.0 / 3},
      {"a screen without a bar under one with it, let go short", false, true, 0.4},
      {"a screen without a bar under one with it, let go far", false, true, 2.0 / 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    build(c.belowShowsBar, c.topShowsBar);
    const std::string shown = c.topShowsBar ? "Log" : "Balance";
    const auto& hidden = c.topShowsBar ? belowItems_ : topItems_;
    const double topEdge = c.topShowsBar ? NavigationController::kStatusBarHeight + NavigationBar::kHeight : 0;
    auto topScreenTop = [&] {
      return testing::findPixels(last_, Rect(width() - 10, 0, 2, 200), [](const Color& colour) {
               return colour.blue255() > 180 && colour.red255() < 60 && colour.green255() < 60;
             }).minY;
    };
    drawNow();
    EXPECT_EQ(topScreenTop(), topEdge + 0.5) << "at rest";
    press();
    std::vector<BarFrame> frames{dragTo(0.4)};
    EXPECT_EQ(topScreenTop(), topEdge + 0.5) << "where it was at rest";
    EXPECT_EQ(top_->view()->frame().minY(), topEdge) << "its content too, where a bar covers its top";
    // The bar's place: right of the top screen's edge when it is the top screen's, left of it
    // when it is the one below's.
    const double edge = 0.4 * width();
    auto barInk = [&](double from, double to) {
      return testing::findPixels(last_, Rect(from, 30, to - from, 2), [](const Color& colour) {
               return colour.red255() > 200 && colour.green255() > 200 && colour.blue255() > 200;
             }).count;
    };
    EXPECT_GT(barInk(c.topShowsBar ? edge + 2 : 0, c.topShowsBar ? width() : edge - 2), 0) << "with its screen";
    EXPECT_EQ(barInk(c.topShowsBar ? 0 : edge + 2, c.topShowsBar ? edge - 2 : width()), 0) << "not with the other";
    if (c.releaseAt > 0.5) frames.push_back(dragTo(c.releaseAt));
    for (const auto& drawn : release(c.releaseAt)) frames.push_back(drawn);
    EXPECT_EQ(frames.front().of(shown), 1) << shown << " at 40%";
    for (std::size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(i);
      // Whole, or not drawn once it has left the window.
      const double strength = frames[i].of(shown);
      EXPECT_TRUE(strength == 0 || strength == 1) << shown << " at " << strength;
      for (const auto& text : hidden) EXPECT_EQ(frames[i].of(text), 0) << text;
    }
    const bool popped = c.releaseAt > 0.5;
    EXPECT_EQ(frames.back().of(shown), (popped ? c.belowShowsBar : c.topShowsBar) ? 1 : 0) << "at rest";
  }
}

}  // namespace
}  // namespace kit
