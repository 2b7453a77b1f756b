// Desktop input on a window: clicks tap through hit testing, drags scroll and pull lists and
// swipe back, typing reaches the first responder, and the keyboard takes its own clicks.
#include "kit/host/InputTranslator.h"
#include "kit/render/KeyboardStandIn.h"
#include "kit/ui/Button.h"
#include "kit/ui/KeyboardManager.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kit {
namespace {

using Kind = HostEvent::Kind;
using Gesture = InputTranslator::Gesture;

HostEvent at(Kind kind, double x, double y) {
  HostEvent event;
  event.kind = kind;
  event.point = Point{x, y};
  return event;
}

HostEvent typed(Kind kind, std::string text = {}) {
  HostEvent event;
  event.kind = kind;
  event.text = std::move(text);
  return event;
}

class InputTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyboardManager::shared().reset();
    screen_ = std::make_shared<ViewController>();
    driver_.show(screen_);
    button_ = std::make_shared<Button>(Rect(50, 100, 100, 44));
    button_->addAction([this] { ++taps_; }, ControlEvent::TouchUpInside);
    screen_->view()->addSubview(button_);
    driver_.pump();
  }
  void TearDown() override { KeyboardManager::shared().reset(); }

  // A press, moves through `points`, and a release at the last one.
  void gesture(const std::vector<Point>& points) {
    input_.apply(at(Kind::PointerDown, points.front().x, points.front().y));
    for (std::size_t i = 1; i < points.size(); ++i) input_.apply(at(Kind::PointerMove, points[i].x, points[i].y));
    input_.apply(at(Kind::PointerUp, points.back().x, points.back().y));
    driver_.pump();
  }
  void click(double x, double y) { gesture({{x, y}}); }

  test::ScreenDriver driver_;
  InputTranslator input_{std::static_pointer_cast<Window>(driver_.window().shared_from_this())};
  std::shared_ptr<ViewController> screen_;
  std::shared_ptr<Button> button_;
  int taps_ = 0;
};

TEST_F(InputTranslatorTest, AClickIsATapWhereItLandsAndADragIsNot) {
  click(100, 120);
  EXPECT_EQ(taps_, 1);
  EXPECT_EQ(input_.lastGesture(), Gesture::Tap);
  gesture({{100, 120}, {103, 124}, {100, 121}});
  EXPECT_EQ(taps_, 2) << "a hand that shakes a little still taps";
  gesture({{100, 120}, {100, 160}, {100, 121}});
  EXPECT_EQ(taps_, 2) << "moved too far: a drag";
  EXPECT_EQ(input_.lastGesture(), Gesture::Drag);
  click(200, 120);
  EXPECT_EQ(taps_, 2) << "beside the button";
}

TEST_F(InputTranslatorTest, DraggingMovesTheListUnderThePointerAndPullingPastTheTopIsSeen) {
  auto list = std::make_shared<ScrollView>(Rect(0, 200, 375, 300));
  list->setContentSize(Size{375, 1000});
  screen_->view()->addSubview(list);
  std::vector<ScrollEvent> events;
  double lowest = 0;
  list->addScrollObserver([&](ScrollView& s, ScrollEvent e) {
    events.push_back(e);
    lowest = std::min(lowest, s.contentOffset().y);
  });
  driver_.pump();

  gesture({{100, 450}, {100, 400}, {100, 250}});
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 200) << "the content follows the finger up";
  EXPECT_DOUBLE_EQ(list->contentOffset().x, 0) << "a vertical drag moves one way only";
  gesture({{100, 250}, {100, 300}, {100, 650}});
  EXPECT_LT(lowest, -100) << "pulled past the top";
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 0) << "and sprang back on release";
  EXPECT_EQ(events.front(), ScrollEvent::WillBeginDragging);
  EXPECT_EQ(std::count(events.begin(), events.end(), ScrollEvent::DidEndDragging), 2);

  input_.apply([] {
    HostEvent e = at(Kind::Wheel, 100, 300);
    e.amount = -120;
    return e;
  }());
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 120);
  input_.apply([] {
    HostEvent e = at(Kind::Wheel, 100, 300);
    e.amount = 400;
    return e;
  }());
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 0) << "the wheel stays inside the content";
}

TEST_F(InputTranslatorTest, ADragFromTheLeftEdgeSwipesBackWhenItGoesFarEnough) {
  auto first = std::make_shared<ViewController>();
  auto stack = std::make_shared<NavigationController>(first);
  driver_.show(stack);
  struct Case {
    const char* name;
    std::vector<Point> path;
    bool pops;
  };
  const Case cases[] = {
      {"from the edge, far", {{5, 300}, {40, 302}, {200, 305}}, true},
      {"from the edge, short", {{5, 300}, {40, 302}, {60, 305}}, false},
      {"from the middle", {{120, 300}, {160, 302}, {330, 305}}, false},
      {"to the left", {{20, 300}, {5, 300}, {0, 300}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stack->pushViewController(std::make_shared<ViewController>(), false);
    driver_.pump();
    gesture(c.path);
    EXPECT_EQ(stack->viewControllers().size(), c.pops ? 1u : 2u);
    stack->popToRootViewControllerAnimated(false);
    driver_.pump();
  }
  gesture({{5, 300}, {40, 302}, {200, 305}});
  EXPECT_EQ(stack->viewControllers().size(), 1u) << "the root stays";
}

class ReturnCounter : public TextFieldDelegate {
 public:
  bool textFieldShouldReturn(TextField&) override {
    ++returns;
    return true;
  }
  int returns = 0;
};

TEST_F(InputTranslatorTest, TypingGoesToTheFieldBeingEdited) {
  auto field = std::make_shared<TextField>(Rect(20, 200, 300, 40));
  auto counter = std::make_shared<ReturnCounter>();
  field->setDelegate(counter);
  screen_->view()->addSubview(field);
  driver_.pump();
  input_.apply(typed(Kind::Text, "ignored"));
  EXPECT_EQ(field->text(), "") << "nothing is first responder yet";

  click(100, 220);
  ASSERT_TRUE(field->isFirstResponder());
  input_.apply(typed(Kind::Text, "岚a"));
  input_.apply(typed(Kind::Text, "芷"));
  EXPECT_EQ(field->text(), "岚a芷");
  input_.apply(typed(Kind::Backspace));
  EXPECT_EQ(field->text(), "岚a");
  input_.apply(typed(Kind::Paste, "123"));
  EXPECT_EQ(field->text(), "岚a123");
  input_.apply(typed(Kind::Return));
  EXPECT_EQ(counter->returns, 1);
  input_.apply(typed(Kind::Escape));
  EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(InputTranslatorTest, TheKeyboardTakesItsClicksAndLiftedScreensAreClickedWhereTheyShow) {
  auto field = std::make_shared<TextField>(Rect(20, 560, 300, 40));
  auto low = std::make_shared<Button>(Rect(20, 610, 300, 40));
  int lowTaps = 0;
  low->addAction([&] { ++lowTaps; }, ControlEvent::TouchUpInside);
  screen_->view()->addSubview(field);
  screen_->view()->addSubview(low);
  driver_.pump();

  click(100, 580);
  ASSERT_TRUE(field->isFirstResponder());
  Window& window = driver_.window();
  const double lift = KeyboardStandIn::lift(window);
  EXPECT_DOUBLE_EQ(lift, KeyboardManager::shared().liftFor(Rect(20, 560, 300, 40), 667, Window::kKeyboardHeight));
  ASSERT_GT(lift, 0);

  click(100, 580 - lift);
  EXPECT_TRUE(field->isFirstResponder()) << "the field, where it shows now";
  EXPECT_EQ(input_.windowPoint({100, 580 - lift}).y, 580);

  const Rect keys = KeyboardStandIn::panelFrame(window);
  click(keys.midX(), keys.midY());
  EXPECT_EQ(input_.lastGesture(), Gesture::Keyboard);
  EXPECT_EQ(lowTaps, 0);
  EXPECT_TRUE(field->isFirstResponder()) << "a key does not end editing";

  const Rect done = KeyboardStandIn::doneButtonFrame(window);
  click(done.midX(), done.midY());
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(window.isKeyboardVisible());
  click(100, 630);
  EXPECT_EQ(lowTaps, 1) << "back in place once the keyboard is down";
}

}  // namespace
}  // namespace kit
