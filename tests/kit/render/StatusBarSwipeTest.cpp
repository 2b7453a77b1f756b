// The status bar over screens that slide: a dark screen with a dark bar is swiped back off a
// light one whose top is a light strip (the light content the application asks for does not
// read there), or slides in and out animated. In every frame each pixel of the bar's content
// must read on what is drawn beneath it in that frame, the content splitting at the edge of
// the sliding screen. What lies beneath is the same frame drawn with the status bar hidden.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/host/InputTranslator.h"
#include "kit/render/Renderer.h"
#include "kit/render/StatusBarPainter.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

constexpr Color kSwipeStrip = Color::white(0.94);
constexpr Color kSwipeDarkBar = Color::rgb(40, 48, 70);

// A screen in one colour, with a strip of another across its top, that shows or hides its
// stack's bar as it appears.
class StripScreen : public ViewController {
 public:
  StripScreen(Color colour, Color strip, bool showsBar) : colour_(colour), strip_(strip), showsBar_(showsBar) {}
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(colour_);
    auto strip = std::make_shared<View>(Rect(0, 0, 375, 90));
    strip->setBackgroundColor(strip_);
    view()->addSubview(strip);
  }
  void viewWillAppear(bool animated) override {
    ViewController::viewWillAppear(animated);
    if (auto stack = navigationController()) stack->setNavigationBarHidden(!showsBar_, animated);
  }

 private:
  Color colour_;
  Color strip_;
  bool showsBar_;
};

double luminance(const Color& c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); }

// What one frame's status bar content showed in an area: its pixels in white ink, in black
// ink, and those that do not stand out from what lies beneath them.
struct BarInk {
  int white = 0;
  int black = 0;
  int unreadable = 0;
};

class StatusBarSwipeTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  static constexpr double kStart = 5;

  void SetUp() override {
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
    below_ = std::make_shared<StripScreen>(Color::whiteColor(), kSwipeStrip, false);
    stack_ = std::make_shared<NavigationController>(below_);
    stack_->navigationBar()->setBarTintColor(kSwipeDarkBar);
    stack_->navigationBar()->setTranslucent(false);
    driver_.show(stack_);
    top_ = std::make_shared<StripScreen>(kSwipeDarkBar, kSwipeDarkBar, true);
    stack_->pushViewController(top_, false);
    driver_.pump();
    driver_.advance(1);
    content_ = contentMask();
  }
  void TearDown() override { Application::sharedApplication().setStatusBarStyle(StatusBarStyle::Default); }

  double width() const { return driver_.window().bounds().width(); }

  // This moment drawn with the status bar and without it.
  std::pair<Canvas, Canvas> withAndWithout() {
    const double now = Clock::now();
    Canvas with = renderer_.render(driver_.window(), now);
    Application::sharedApplication().setStatusBarHidden(true);
    Canvas without = renderer_.render(driver_.window(), now);
    Application::sharedApplication().setStatusBarHidden(false);
    return {std::move(with), std::move(without)};
  }

  // The pixels the bar's content covers for the most part, found at rest on the dark screen
  // (light content there); the content stays where it is while the clock shows the same minute.
  std::vector<Point> contentMask() {
    const auto [with, without] = withAndWithout();
    std::vector<Point> mask;
    const double step = 1.0 / renderer_.scale();
    for (double y = step / 2; y < StatusBarPainter::kHeight; y += step) {
      for (double x = step / 2; x < width(); x += step) {
        const double beneath = luminance(without.colorAt(Point{x, y}));
        if (luminance(with.colorAt(Point{x, y})) - beneath > 0.8 * (1 - beneath)) mask.push_back(Point{x, y});
      }
    }
    return mask;
  }

  // The content's pixels in `area` of this frame: white or black by which way they differ from
  // what lies beneath, unreadable where they differ by less than a quarter of the way from
  // black to white (what a blend at a screen's edge beneath still gives).
  BarInk ink(const Rect& area) {
    const auto [with, without] = withAndWithout();
    BarInk found;
    for (const Point& p : content_) {
      if (!area.contains(p)) continue;
      const double drawn = luminance(with.colorAt(p));
      const double beneath = luminance(without.colorAt(p));
      if (std::abs(drawn - beneath) < 0.25) ++found.unreadable;
      (drawn > beneath ? found.white : found.black)++;
    }
    return found;
  }

  void press() {
    input_.apply(pointer(HostEvent::Kind::PointerDown, kStart));
    driver_.advance(kFrame);
    input_.apply(pointer(HostEvent::Kind::PointerMove, kStart + 15));
  }
  void dragTo(double fraction) {
    driver_.advance(kFrame);
    input_.apply(pointer(HostEvent::Kind::PointerMove, kStart + fraction * width()));
    driver_.pump();
  }
  static HostEvent pointer(HostEvent::Kind kind, double atX) {
    HostEvent event;
    event.kind = kind;
    event.point = Point{atX, 300};
    return event;
  }

  // The places of the signal, the time and the battery.
  const Rect signal_{0, 0, 45, StatusBarPainter::kHeight};
  const Rect time_{140, 0, 95, StatusBarPainter::kHeight};
  const Rect battery_{335, 0, 40, StatusBarPainter::kHeight};

  test::ScreenDriver driver_;
  InputTranslator input_{std::static_pointer_cast<Window>(driver_.window().shared_from_this())};
  Renderer renderer_{2};
  std::shared_ptr<NavigationController> stack_;
  std::shared_ptr<StripScreen> below_;
  std::shared_ptr<StripScreen> top_;
  std::vector<Point> content_;
};

enum class Ink { White, Black, Both };

void expectInk(const BarInk& found, Ink expected, const char* piece) {
  EXPECT_EQ(found.unreadable, 0) << piece << ": pixels that do not read on what lies beneath";
  EXPECT_EQ(found.white > 0, expected != Ink::Black) << piece << " white: " << found.white;
  EXPECT_EQ(found.black > 0, expected != Ink::White) << piece << " black: " << found.black;
}

TEST_F(StatusBarSwipeTest, ASwipedScreensContentReadsOnWhatLiesBeneathItInEveryFrame) {
  ASSERT_GT(content_.size(), 300u) << "the signal, the time and the battery found at rest";
  const BarInk rest = ink(Rect(0, 0, width(), StatusBarPainter::kHeight));
  EXPECT_EQ(rest.black, 0) << "light content on the dark bar";
  // The light strip comes out on the left: first under the signal, then the time (split by
  // the top screen's edge halfway), the battery staying on the dark bar.
  struct Case {
    double fraction;
    Ink signal;
    Ink time;
    Ink battery;
  };
  const Case cases[] = {
      {0.25, Ink::Black, Ink::White, Ink::White},
      {0.5, Ink::Black, Ink::Both, Ink::White},
      {0.75, Ink::Black, Ink::Black, Ink::White},
  };
  press();
  for (const auto& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.fraction) + " of the swipe");
    dragTo(c.fraction);
    expectInk(ink(signal_), c.signal, "the signal");
    expectInk(ink(time_), c.time, "the time");
    expectInk(ink(battery_), c.battery, "the battery");
  }
}

// The same holds while a push and a pop slide the screens by themselves.
TEST_F(StatusBarSwipeTest, ThePushedAndPoppedScreensContentReadsInEveryFrame) {
  const Rect bar(0, 0, width(), StatusBarPainter::kHeight);
  for (const bool push : {false, true}) {
    SCOPED_TRACE(push ? "push" : "pop");
    if (push) {
      stack_->pushViewController(std::make_shared<StripScreen>(kSwipeDarkBar, kSwipeDarkBar, true), true);
    } else {
      stack_->popViewControllerAnimated(true);
    }
    driver_.pump();
    const ScreenTransition* slide = ScreenTransitions::shared().of(*stack_->view());
    ASSERT_TRUE(slide);
    const ScreenTransition motion = *slide;
    int split = 0;
    for (double at = motion.start; at < motion.endTime(); at += motion.duration / 12) {
      driver_.advance(at - Clock::now());
      const BarInk found = ink(bar);
      SCOPED_TRACE("the sliding screen at " + std::to_string(motion.cover(at)));
      EXPECT_EQ(found.unreadable, 0);
      if (found.white > 0 && found.black > 0) ++split;
    }
    EXPECT_GE(split, 2) << "frames with the light strip under part of the content";
    driver_.advance(1);
  }
}

}  // namespace
}  // namespace kit
