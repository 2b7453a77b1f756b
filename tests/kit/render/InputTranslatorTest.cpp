// Desktop input on a window: clicks tap through hit testing, drags scroll and pull lists and
// swipe back, typing reaches the first responder, and the keyboard takes its own clicks.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/host/InputTranslator.h"
#include "kit/net/HttpClient.h"
#include "kit/net/WebView.h"
#include "kit/render/KeyboardStandIn.h"
#include "kit/render/Renderer.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/KeyboardManager.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/PictureFolder.h"
#include "support/ScreenDriver.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

using Kind = HostEvent::Kind;
using Gesture = InputTranslator::Gesture;

// Only the kind and the point are set, so a wheel event made from this needs its amount filled in
// by the caller.
HostEvent at(Kind kind, double x, double y) {
  HostEvent event;
  event.kind = kind;
  event.point = Point{x, y};
  return event;
}

// The text stays empty for keys that carry none, such as Backspace, Return and Escape. No point is
// set, since typing goes to the first responder and not to a place.
HostEvent typed(Kind kind, std::string text = {}) {
  HostEvent event;
  event.kind = kind;
  event.text = std::move(text);
  return event;
}

class InputTranslatorTest : public ::testing::Test {
 protected:
  // The keyboard manager is shared by the whole process, so it is reset here and again in
  // TearDown, or one test's settings would reach the next. The button covers x 50 to 150 and y 100
  // to 144: a click at (100, 120) hits it and one at (200, 120) misses.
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
    // The list must hold at least one point. A single point gives a press and a release with no
    // move between them, which is how click() is made. No time is advanced between the events, so
    // tests that depend on speed use timedDrag() or advance the driver themselves.
    input_.apply(at(Kind::PointerDown, points.front().x, points.front().y));
    for (std::size_t i = 1; i < points.size(); ++i) input_.apply(at(Kind::PointerMove, points[i].x, points[i].y));
    input_.apply(at(Kind::PointerUp, points.back().x, points.back().y));
    driver_.pump();
  }
  void click(double x, double y) { gesture({{x, y}}); }
  // A field low on the screen, which the keyboard lifts, with a button just under it that
  // counts its taps in `lowTaps`.
  std::shared_ptr<TextField> addLowFieldAndButton(int& lowTaps) {
    // The field spans y 560 to 600 and the button 610 to 650, so their middles, 580 and 630, are
    // the heights the keyboard tests click. The action keeps a reference to the caller's counter,
    // which must therefore outlive the last tap.
    auto field = std::make_shared<TextField>(Rect(20, 560, 300, 40));
    auto low = std::make_shared<Button>(Rect(20, 610, 300, 40));
    low->addAction([&lowTaps] { ++lowTaps; }, ControlEvent::TouchUpInside);
    screen_->view()->addSubview(field);
    screen_->view()->addSubview(low);
    driver_.pump();
    return field;
  }
  // A press at `from`, `moves` moves of `step` each `every` seconds apart (the first `every`
  // after the press), and the release where the last move ended, `releaseAfter` seconds later.
  void timedDrag(Point from, Point step, int moves, double every, double releaseAfter) {
    input_.apply(at(Kind::PointerDown, from.x, from.y));
    Point to = from;
    for (int i = 0; i < moves; ++i) {
      // Time passes before the move is sent, so the first move already lies one interval after the
      // press. Six moves of 14 points every 16 ms from x 5 end at x 89 after 96 ms. The release
      // repeats that last point, so its delay changes the speed but not the distance.
      driver_.advance(every);
      to = Point{to.x + step.x, to.y + step.y};
      input_.apply(at(Kind::PointerMove, to.x, to.y));
    }
    driver_.advance(releaseAfter);
    input_.apply(at(Kind::PointerUp, to.x, to.y));
    driver_.pump();
  }

  test::ScreenDriver driver_;
  // Built from the driver's window, so driver_ has to stay declared above it: members are
  // initialised in the order of their declaration.
  InputTranslator input_{std::static_pointer_cast<Window>(driver_.window().shared_from_this())};
  std::shared_ptr<ViewController> screen_;
  std::shared_ptr<Button> button_;
  int taps_ = 0;
};

TEST_F(InputTranslatorTest, AClickIsATapWhereItLandsAndADragIsNot) {
  click(100, 120);
  EXPECT_EQ(taps_, 1);
  EXPECT_EQ(input_.lastGesture(), Gesture::Tap);
  // The farthest point is 3 across and 4 down, 5 points from the press, which is still within a
  // tap.
  gesture({{100, 120}, {103, 124}, {100, 121}});
  EXPECT_EQ(taps_, 2) << "a hand that shakes a little still taps";
  // The release is one point from the press, but the pointer was 40 points away in between. The
  // farthest move decides, not where the pointer ends up.
  gesture({{100, 120}, {100, 160}, {100, 121}});
  EXPECT_EQ(taps_, 2) << "moved too far: a drag";
  EXPECT_EQ(input_.lastGesture(), Gesture::Drag);
  click(200, 120);
  EXPECT_EQ(taps_, 2) << "beside the button";
}

// A screen with a button where the fixture's button lies, counting its taps.
class PressCountingScreen : public ViewController {
 public:
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    // With the same frame on both screens, one click point hits whichever screen takes the press,
    // and the separate counters tell which one it was.
    auto button = std::make_shared<Button>(Rect(50, 100, 100, 44));
    button->addAction([this] { ++taps; }, ControlEvent::TouchUpInside);
    view()->addSubview(button);
  }
  int taps = 0;
};

TEST_F(InputTranslatorTest, ADoubleClickOnAButtonThatPresentsASheetPresentsOneSheetAndLeavesItUnanswered) {
  auto sheet = std::make_shared<PressCountingScreen>();
  // This action is added beside the one that counts taps_, so one accepted click both counts and
  // presents.
  button_->addAction([&] { screen_->presentViewController(sheet, true); }, ControlEvent::TouchUpInside);
  click(100, 120);
  // No time has been advanced since the first click, so the sheet is still at the very start of
  // its rise. The click must reach neither the button below nor the sheet's button at the same
  // place.
  click(100, 120);
  EXPECT_EQ(taps_, 1);
  EXPECT_EQ(driver_.topScreen(), sheet);
  EXPECT_EQ(sheet->taps, 0) << "the second click came while the sheet rose";
  EXPECT_EQ(input_.lastGesture(), Gesture::Ignored);
  driver_.advance(ScreenTransition::kDuration);
  click(100, 120);
  EXPECT_EQ(sheet->taps, 1) << "once it has risen the sheet takes clicks";
}

TEST_F(InputTranslatorTest, APressThatBeginsWhileScreensChangeGoesToNothingAndOneAfterwardsActs) {
  std::shared_ptr<NavigationController> stack;
  std::shared_ptr<PressCountingScreen> below;
  std::shared_ptr<PressCountingScreen> above;
  std::shared_ptr<AlertView> alert;
  const Point onButton{100, 122};
  const auto nothing = [] {};
  // Worked out when called and not up front, because the alert does not exist until a case has
  // made it.
  const auto onAlertsButton = [&] {
    const Rect button = testing::inWindow(*alert->buttons().front());
    return Point{button.midX(), button.midY()};
  };
  // The functions capture the screens by reference, so they act on the fresh ones that the loop
  // makes for its current case. Keeping prepare apart from change leaves exactly one motion
  // running when the clicks begin.
  struct Case {
    const char* name;
    std::function<void()> prepare;  // without motion
    std::function<void()> change;   // with it
    double duration;
    std::function<Point()> target;  // where what shows on top afterwards takes a press
    std::function<int()> answers;   // how many it took
  };
  const Case cases[] = {
      {"a push", nothing, [&] { stack->pushViewController(above, true); }, ScreenTransition::kDuration,
       [&] { return onButton; }, [&] { return above->taps; }},
      {"a pop", [&] { stack->pushViewController(above, false); }, [&] { stack->popViewControllerAnimated(true); },
       ScreenTransition::kDuration, [&] { return onButton; }, [&] { return below->taps; }},
      {"a presentation", nothing, [&] { stack->presentViewController(above, true); }, ScreenTransition::kDuration,
       [&] { return onButton; }, [&] { return above->taps; }},
      {"a dismissal", [&] { stack->presentViewController(above, false); },
       [&] { above->dismissViewControllerAnimated(true); }, ScreenTransition::kDuration, [&] { return onButton; },
       [&] { return below->taps; }},
      {"an alert coming", nothing,
       [&] {
         // Here an answer is read from the alert itself: it counts as one once the alert is no
         // longer visible, since its button adds to no tap counter.
         alert = std::make_shared<AlertView>("稍候", std::nullopt, std::weak_ptr<AlertViewDelegate>{}, "好");
         alert->show();
       },
       ScreenTransition::kAlertDuration, onAlertsButton, [&] { return alert->isVisible() ? 0 : 1; }},
      {"an alert going",
       [&] {
         alert = std::make_shared<AlertView>("稍候", std::nullopt, std::weak_ptr<AlertViewDelegate>{}, "好");
         alert->show();
         // The entrance is run to its end first, so that the only motion under test is the alert's
         // going.
         driver_.advance(ScreenTransition::kAlertDuration);
       },
       [&] { alert->dismissWithClickedButtonIndex(0, true); }, ScreenTransition::kAlertDuration,
       [&] { return onButton; }, [&] { return below->taps; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    below = std::make_shared<PressCountingScreen>();
    above = std::make_shared<PressCountingScreen>();
    stack = std::make_shared<NavigationController>(below);
    stack->setNavigationBarHidden(true);
    driver_.show(stack);
    c.prepare();
    driver_.pump();
    c.change();
    driver_.pump();
    // Asked for after the change has been pumped, since an alert's button can only be located once
    // the alert is there.
    const Point where = c.target();

    click(where.x, where.y);
    EXPECT_EQ(input_.lastGesture(), Gesture::Ignored);
    EXPECT_EQ(c.answers(), 0) << "a click while the screens move";
    // The second form of the same rule: the press falls within the motion and the release after
    // it. A check made only on release would find the screens still and let the tap through.
    input_.apply(at(Kind::PointerDown, where.x, where.y));
    driver_.advance(c.duration);
    input_.apply(at(Kind::PointerUp, where.x, where.y));
    driver_.pump();
    EXPECT_EQ(c.answers(), 0) << "a press that began while they moved and ends after";
    // Both counters together must equal the answers, which were just found to be zero, so a tap
    // that reached the covered screen instead of the top one is caught as well.
    EXPECT_EQ(below->taps + above->taps, c.answers()) << "nothing else took them either";

    click(where.x, where.y);
    EXPECT_EQ(input_.lastGesture(), Gesture::Tap);
    EXPECT_EQ(c.answers(), 1) << "a click once they are still";
    // Gives an alert that the last click dismissed time to leave before the next case shows a new
    // stack.
    driver_.advance(1);
  }
}

TEST_F(InputTranslatorTest, AClickWhoseScreenStartsMovingUnderItTapsNothing) {
  auto stack = std::make_shared<NavigationController>(std::make_shared<PressCountingScreen>());
  stack->setNavigationBarHidden(true);
  driver_.show(stack);
  auto below = std::static_pointer_cast<PressCountingScreen>(stack->topViewController());
  auto pushed = std::make_shared<PressCountingScreen>();
  // The reverse order of the test above: the press begins on a still screen and the motion starts
  // before the release. Neither the screen pressed nor the one arriving may take the tap, although
  // both have a button at this point.
  input_.apply(at(Kind::PointerDown, 100, 122));
  stack->pushViewController(pushed, true);  // as a reply that comes in while the button is held
  input_.apply(at(Kind::PointerUp, 100, 122));
  driver_.pump();
  EXPECT_EQ(below->taps + pushed->taps, 0);
  driver_.advance(ScreenTransition::kDuration);
  click(100, 122);
  EXPECT_EQ(pushed->taps, 1);
}

// A screen showing a page of forty pictures, all of whose replies wait, with a pull-down that
// reloads it (a member of the screen, as the usage page's).
class PicturePageScreen : public ViewController {
 public:
  // The client is kept by reference, so it must outlive the screen and any transfer its web view
  // has running.
  PicturePageScreen(HttpClient& client, std::string url) : client_(client), url_(std::move(url)) {}
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    webView = std::make_shared<WebView>(Rect(0, 64, 375, 603));
    webView->setHttpClient(client_);
    view()->addSubview(webView);
    // The screen holds the web view, and the header on its scroll view is given the screen as
    // target. If the header kept its target alive, that could close a ring, and the test below,
    // which expects the screen to expire, would fail.
    RefreshHeader::attach(webView->scrollView(), RefreshStyle::ArrowAndStateText)
        ->setRefreshingTarget(this, &PicturePageScreen::reload);
    webView->loadRequest(url_);
  }
  void reload() { webView->reload(); }
  std::shared_ptr<WebView> webView;

 private:
  HttpClient& client_;
  std::string url_;
};

TEST_F(InputTranslatorTest, NothingAPressWhileScreensChangeLandsOnOutlivesItsScreen) {
  lz::test::TestServer server;
  HttpClient client{RunLoop::main()};
  lz::test::TestServer::Reply picture{200, "image/png", "-", 0};
  // A held reply is not sent until releaseHeld(), which keeps the picture transfers running for as
  // long as the case needs them.
  picture.held = true;
  std::string html;
  for (int i = 0; i < 40; ++i) {
    server.reply("GET", "/page/p" + std::to_string(i) + ".png", picture);
    html += "<p>图 " + std::to_string(i) + "</p><img src=\"p" + std::to_string(i) + ".png\" alt=\"图\">";
  }
  server.reply("GET", "/page/", lz::test::TestServer::Reply{200, "text/html", html, 0});
  // Those that run at once of the page's forty; the others wait.
  constexpr auto kRunning = static_cast<std::size_t>(HttpClient::kMaxPicturesPerServer);
  // Counts paths that start with "/page/p", so the request for the page itself, "/page/", stays
  // out of the count.
  const auto pictureRequests = [&] {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.path.rfind("/page/p", 0) == 0 ? 1 : 0;
    return count;
  };

  // Frames are drawn around the presses and the closing motion, so a view that drawing kept hold
  // of would also show up in the expiry checks.
  Renderer renderer(1);
  const auto frame = [&] { renderer.render(driver_.window(), Clock::now()); };
  // What the presses while the page opens land on.
  std::vector<std::weak_ptr<View>> touched;
  // Views are noted only while the page opens. Presses during the closing motion can land on the
  // root screen, which is meant to live on.
  bool opening = false;
  // A tenth of a second into what moves now, drawn as the window draws it: a click on each
  // point, then a press on the first held until the motion is over. None of them acts.
  const auto pressWhileItMoves = [&](const std::vector<Point>& points, double duration) {
    frame();
    driver_.advance(0.1);
    frame();
    for (const Point at : points) {
      // The view is looked up before the click and kept only weakly, so the test itself never
      // prolongs its life.
      if (opening) touched.push_back(driver_.window().hitTest(at));
      click(at.x, at.y);
      EXPECT_EQ(input_.lastGesture(), Gesture::Ignored);
    }
    input_.apply(kit::at(Kind::PointerDown, points.front().x, points.front().y));
    frame();
    // The full duration is added although a tenth of a second has already gone, so the motion is
    // surely over when the release comes. The release is still ignored, because its press began
    // during the motion.
    driver_.advance(duration);
    frame();
    input_.apply(kit::at(Kind::PointerUp, points.front().x, points.front().y));
    driver_.pump();
    EXPECT_EQ(input_.lastGesture(), Gesture::Ignored);
  };
  const auto centre = [this](const View& view) {
    // Layout comes first, since a view just added or moved may not have its final frame yet.
    driver_.window().layoutIfNeeded();
    const Rect frame = testing::inWindow(view);
    return Point{frame.midX(), frame.midY()};
  };

  std::shared_ptr<NavigationController> stack;
  std::shared_ptr<PicturePageScreen> page;
  // Only the alert case fills this. In the others it stays empty, and an empty weak pointer counts
  // as expired, so the same check at the end serves them too.
  std::weak_ptr<AlertView> alertLeft;
  const Point onPage{187, 333};
  const auto backButton = [&] { return centre(*stack->navigationBar()->backButton()); };
  struct Case {
    const char* name;
    std::function<void()> open;   // with presses while it opens
    std::function<void()> close;  // the page no longer held by the test
  };
  const Case cases[] = {
      {"pushed, then popped by code",
       [&] {
         stack->pushViewController(page, true);
         // The first point is the one held until the motion ends, the rest are only clicked. The
         // next case gives the same two points in the other order, so the page and the back button
         // each get the long press once.
         pressWhileItMoves({onPage, backButton()}, ScreenTransition::kDuration);
       },
       [&] { stack->popViewControllerAnimated(true); }},
      {"pushed, then popped by its back button",
       [&] {
         stack->pushViewController(page, true);
         pressWhileItMoves({backButton(), onPage}, ScreenTransition::kDuration);
       },
       [&] {
         // The place is taken while the screens are still and used again after the click, when the
         // button is already on its way out.
         const Point back = backButton();
         click(back.x, back.y);
         EXPECT_EQ(input_.lastGesture(), Gesture::Tap);
         pressWhileItMoves({back, onPage}, ScreenTransition::kDuration);
       }},
      {"presented, then dismissed",
       [&] {
         stack->presentViewController(page, true);
         pressWhileItMoves({onPage}, ScreenTransition::kDuration);
       },
       [&] { stack->dismissViewControllerAnimated(true); }},
      {"pushed under an alert coming and going, then popped",
       [&] {
         // Pushed without motion, so that the alert's coming and going are the only things moving.
         stack->pushViewController(page, false);
         driver_.pump();
         auto alert = std::make_shared<AlertView>("稍候", std::nullopt, std::weak_ptr<AlertViewDelegate>{}, "好");
         alertLeft = alert;
         alert->show();
         const Point ok = centre(*alert->buttons().front());
         pressWhileItMoves({ok, onPage}, ScreenTransition::kAlertDuration);
         // A failed assertion here returns from this lambda only. The case's remaining steps still
         // run.
         ASSERT_TRUE(alert->isVisible()) << "the presses while it came answered nothing";
         click(ok.x, ok.y);
         EXPECT_EQ(input_.lastGesture(), Gesture::Tap);
         EXPECT_FALSE(alert->isVisible());
         pressWhileItMoves({onPage, ok}, ScreenTransition::kAlertDuration);
       },
       [&] { stack->popViewControllerAnimated(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    stack = std::make_shared<NavigationController>(std::make_shared<PressCountingScreen>());
    driver_.show(stack);
    page = std::make_shared<PicturePageScreen>(client, server.url("/page/"));
    // A weak pointer, like those for the web view and the alert, so that watching the screen does
    // not keep it alive.
    const std::weak_ptr<PicturePageScreen> screenLeft = page;
    touched.clear();
    opening = true;
    c.open();
    opening = false;
    // Waits until the server holds as many pictures as the client runs at once. Closing any
    // earlier could pass without a running transfer ever having been cancelled.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.heldCount() == kRunning; }, 30)) << "its pictures are asked for";
    const std::weak_ptr<WebView> viewLeft = page->webView;
    // The test's own reference must go before the closing, leaving the screen to those that show
    // it. Otherwise it could not expire, however well they let go.
    page.reset();
    c.close();
    frame();
    driver_.advance(ScreenTransition::kDuration);
    frame();
    driver_.pump();

    EXPECT_EQ(driver_.topScreen(), stack->viewControllers().front());
    EXPECT_TRUE(screenLeft.expired()) << "the screen is gone";
    EXPECT_TRUE(viewLeft.expired()) << "its web view too";
    EXPECT_TRUE(alertLeft.expired()) << "and the alert answered over it";
    for (const auto& view : touched) EXPECT_TRUE(view.expired()) << "and every view the presses landed on";
    // Checked while the server still holds its replies, so the client can only be idle because the
    // transfers were cancelled, not because they finished.
    EXPECT_TRUE(client.isIdle()) << "its transfers were cancelled";
    EXPECT_EQ(pictureRequests(), kRunning) << "the waiting ones were never sent";
    // Comes after the checks and clears the held replies, so the next case counts its own from
    // zero.
    server.releaseHeld();
  }
}

TEST_F(InputTranslatorTest, DraggingMovesTheListUnderThePointerAndPullingPastTheTopIsSeen) {
  auto list = std::make_shared<ScrollView>(Rect(0, 200, 375, 300));
  list->setContentSize(Size{375, 1000});
  screen_->view()->addSubview(list);
  std::vector<ScrollEvent> events;
  double lowest = 0;
  // The lowest offset is recorded as the events come, because after the release the list springs
  // back and the final offset no longer shows the pull.
  list->addScrollObserver([&](ScrollView& s, ScrollEvent e) {
    events.push_back(e);
    lowest = std::min(lowest, s.contentOffset().y);
  });
  driver_.pump();

  // From y 450 to 250 is 200 points up, so the offset becomes 200, the first move included. The
  // limit is 1000 - 300 = 700, well beyond that.
  gesture({{100, 450}, {100, 400}, {100, 250}});
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 200) << "the content follows the finger up";
  EXPECT_DOUBLE_EQ(list->contentOffset().x, 0) << "a vertical drag moves one way only";
  // Going 400 points down uses up the offset of 200 and leaves 200 points of pull past the top.
  // The check asks for only 50, so the list may resist the pull.
  gesture({{100, 250}, {100, 300}, {100, 650}});
  EXPECT_LT(lowest, -50) << "pulled past the top";
  driver_.advance(1);
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 0) << "and sprang back on release";
  EXPECT_EQ(events.front(), ScrollEvent::WillBeginDragging);
  EXPECT_EQ(std::count(events.begin(), events.end(), ScrollEvent::DidEndDragging), 2);

  // A negative amount moves further down the content: -120 takes the offset from 0 to 120. The
  // next event, +400, would give -280 and stops at 0, with no pull past the top as a drag has.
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
  // The third path covers 210 points, more than the first one's 195, and still pops nothing: where
  // the drag begins counts as well as how far it goes.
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
    // Takes off the screen that an unfinished swipe left, so the next case starts from the root
    // alone. After a pop there is nothing left to remove.
    stack->popToRootViewControllerAnimated(false);
    driver_.pump();
  }
  gesture({{5, 300}, {40, 302}, {200, 305}});
  EXPECT_EQ(stack->viewControllers().size(), 1u) << "the root stays";
}

// A screen in one colour that notes its appearance hooks.
class SwipeLoggedScreen : public ViewController {
 public:
  SwipeLoggedScreen(std::string name, Color colour, std::shared_ptr<std::vector<std::string>> log)
      : name_(std::move(name)), colour_(colour), log_(std::move(log)) {}
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(colour_);
  }
  void viewWillAppear(bool animated) override {
    ViewController::viewWillAppear(animated);
    note("willAppear");
  }
  void viewDidAppear(bool animated) override {
    ViewController::viewDidAppear(animated);
    note("didAppear");
    // The recognizer belongs to the stack, not to this screen, so the switch stays off for
    // whatever that stack shows afterwards. The fixture makes a new stack for each test.
    if (swipeOff) navigationController()->interactivePopGestureRecognizer()->setEnabled(false);
  }
  void viewWillDisappear(bool animated) override {
    ViewController::viewWillDisappear(animated);
    note("willDisappear");
  }
  void viewDidDisappear(bool animated) override {
    ViewController::viewDidDisappear(animated);
    note("didDisappear");
  }
  bool swipeOff = false;

 private:
  // Both screens write to one shared log, so the order of hooks between them can be checked, not
  // only the order within one screen.
  void note(const char* hook) { log_->push_back(name_ + "." + hook); }
  std::string name_;
  Color colour_;
  std::shared_ptr<std::vector<std::string>> log_;
};

class BackSwipeTest : public InputTranslatorTest {
 protected:
  void SetUp() override {
    InputTranslatorTest::SetUp();
    // Red below and blue on top: topScreenLeft() tells the two screens apart by colour alone.
    below_ = std::make_shared<SwipeLoggedScreen>("A", Color::redColor(), log_);
    stack_ = std::make_shared<NavigationController>(below_);
    stack_->setNavigationBarHidden(true);
    driver_.show(stack_);
  }
  std::shared_ptr<SwipeLoggedScreen> pushTop(bool swipeOff = false) {
    auto top = std::make_shared<SwipeLoggedScreen>("B", Color::blueColor(), log_);
    // Has to be set before the push, because the screen reads it in viewDidAppear. The log is
    // cleared after the pump, so only the hooks of the swipe itself remain for the test.
    top->swipeOff = swipeOff;
    stack_->pushViewController(top, false);
    driver_.pump();
    log_->clear();
    return top;
  }
  double width() const { return driver_.window().bounds().width(); }
  // Where the top screen's left edge shows now.
  double topScreenLeft() {
    // Draws a frame now and looks along a strip two points high for the leftmost blue pixel. A
    // screen in place reads 0.5, not 0. The call also makes this the renderer's last frame, which
    // is the one lastFrameMoved() then speaks of.
    const Canvas drawn = renderer_.render(driver_.window(), Clock::now());
    return testing::findPixels(drawn, Rect(0, 300, width(), 2), [](const Color& c) {
             return c.blue255() > 180 && c.red255() < 60;
           }).minX;
  }
  std::vector<std::string> takeLog() {
    auto out = *log_;
    log_->clear();
    return out;
  }

  std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<SwipeLoggedScreen> below_;
  std::shared_ptr<NavigationController> stack_;
  Renderer renderer_{1};
};

TEST_F(BackSwipeTest, TheTopScreenFollowsThePointerAndSpringsBackWhenLetGoBeforeTheMiddle) {
  auto top = pushTop();
  input_.apply(at(Kind::PointerDown, 5, 300));
  input_.apply(at(Kind::PointerMove, 20, 300));
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"B.willDisappear", "A.willAppear"})) << "as the drag starts";
  // The distance counts from the press at x 5, not from where the drag was recognised, so the
  // screen's left edge is expected at held - 5.
  const double held = 5 + 0.4 * width();
  input_.apply(at(Kind::PointerMove, held, 300));
  EXPECT_NEAR(topScreenLeft(), held - 5, 2) << "the top screen moves with the pointer";
  EXPECT_FALSE(renderer_.lastFrameMoved()) << "a held screen waits for the pointer, not the clock";
  // A second without moves leaves the release no speed, so the position alone decides.
  driver_.advance(1);
  input_.apply(at(Kind::PointerUp, held, 300));
  driver_.pump();
  EXPECT_EQ(input_.lastGesture(), Gesture::SwipeBack);
  EXPECT_EQ(stack_->viewControllers().size(), 2u) << "let go slowly before the middle: nothing is popped";
  // The hooks are complete as soon as the pointer is let go, before the screen has slid back.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"B.willAppear", "A.willDisappear", "B.didAppear", "A.didDisappear"}));
  EXPECT_TRUE(top->isVisible());
  EXPECT_FALSE(below_->isVisible());
  // No time has passed since the release, so the edge must still be near 40% of the width. A
  // screen that jumped home would read 0.5.
  EXPECT_GT(topScreenLeft(), 100) << "it slides back from where it was let go";
  driver_.advance(ScreenTransition::kDuration);
  EXPECT_EQ(topScreenLeft(), 0.5) << "back in place";
}

TEST_F(BackSwipeTest, ReleasedPastTheMiddleOrFlickedTheSwipePops) {
  struct Case {
    const char* name;
    double to;
    double secondsBetweenMoves;
    bool pops;
  };
  // The last two rows cover the same 20% and differ only in time. With half a second between moves
  // the earlier ones are too old to lend any speed, while moves 10 ms apart make a flick.
  const Case cases[] = {
      {"to 70%, slowly", 0.7, 0.5, true},
      {"to 45%, slowly", 0.45, 0.5, false},
      {"to 20%, flicked", 0.2, 0.01, true},
      {"to 20%, slowly", 0.2, 0.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto top = pushTop();
    input_.apply(at(Kind::PointerDown, 5, 300));
    driver_.advance(c.secondsBetweenMoves);
    input_.apply(at(Kind::PointerMove, 20, 300));
    driver_.advance(c.secondsBetweenMoves);
    input_.apply(at(Kind::PointerMove, 5 + c.to * width(), 300));
    input_.apply(at(Kind::PointerUp, 5 + c.to * width(), 300));
    driver_.pump();
    EXPECT_EQ(stack_->viewControllers().size(), c.pops ? 1u : 2u);
    if (c.pops) {
      // The first two hooks come from the start of the drag and the last two from the pop. A swipe
      // that springs back is not checked here, and the next pushTop() clears its hooks from the
      // log.
      EXPECT_EQ(takeLog(), (std::vector<std::string>{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}))
          << "did-disappear only once the pop is done";
      EXPECT_TRUE(below_->isVisible());
      EXPECT_FALSE(top->isVisible());
    }
    driver_.advance(ScreenTransition::kDuration);
    stack_->popToRootViewControllerAnimated(false);
    driver_.pump();
  }
}

// The speed on release is the pointer's over its last tenth of a second, the release included:
// moves every frame and a release a little later are a flick, a pause before letting go is not.
TEST_F(BackSwipeTest, AFlickIsTheSpeedOfTheLastMovesEvenWhenTheReleaseComesLater) {
  struct Case {
    const char* name;
    double step;  // points a move, a move every 16 ms
    double releaseAfter;
    bool pops;
  };
  // Six moves of 14 points cover 84 points and six of 4 cover 24, so the distance never reaches
  // the middle. The pause of 150 ms is longer than the tenth of a second looked at, so the same
  // fast moves no longer count.
  const Case cases[] = {
      {"14 pt a frame (875 pt/s), let go 8 ms after the last move", 14, 0.008, true},
      {"14 pt a frame, let go at once", 14, 0, true},
      {"14 pt a frame, held still 150 ms, then let go", 14, 0.15, false},
      {"4 pt a frame (250 pt/s), let go 8 ms later", 4, 0.008, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pushTop();
    timedDrag({5, 300}, {c.step, 0}, 6, 0.016, c.releaseAfter);
    ASSERT_LT(6 * c.step / width(), 0.5) << "short of the middle: only the speed can pop it";
    EXPECT_EQ(stack_->viewControllers().size(), c.pops ? 1u : 2u);
    // Lets the pop or the spring back finish before the stack is brought to its root for the next
    // case.
    driver_.advance(ScreenTransition::kDuration);
    stack_->popToRootViewControllerAnimated(false);
    driver_.pump();
  }
}

TEST_F(BackSwipeTest, AScreenThatTurnsTheSwipeOffDoesNotMove) {
  auto top = pushTop(true);
  ASSERT_FALSE(stack_->interactivePopGestureRecognizer()->isEnabled());
  input_.apply(at(Kind::PointerDown, 5, 300));
  input_.apply(at(Kind::PointerMove, 20, 300));
  // 70% of the width, which pops when the swipe is on, so only the switch can be what stops it.
  input_.apply(at(Kind::PointerMove, 5 + 0.7 * width(), 300));
  EXPECT_EQ(topScreenLeft(), 0.5);
  input_.apply(at(Kind::PointerUp, 5 + 0.7 * width(), 300));
  driver_.pump();
  EXPECT_EQ(stack_->viewControllers().size(), 2u);
  EXPECT_TRUE(log_->empty());
  EXPECT_TRUE(top->isVisible());
  // No transition may even have been started for the stack: one left standing at zero would look
  // the same on screen.
  EXPECT_EQ(ScreenTransitions::shared().of(*stack_->view()), nullptr);
}

// Twenty rows in one column; each pick a person makes is noted.
class WheelPicks : public PickerViewDataSource, public PickerViewDelegate {
 public:
  int numberOfComponentsInPickerView(PickerView&) override { return 1; }
  int pickerViewNumberOfRowsInComponent(PickerView&, int) override { return 20; }
  std::string pickerViewTitleForRowForComponent(PickerView&, int row, int) override { return std::to_string(row); }
  // Only picks made by a person are noted. The selectRow() calls in the tests leave no entry,
  // which is why the first list expected is just 8.
  void pickerViewDidSelectRowInComponent(PickerView&, int row, int) override { picks.push_back(row); }
  std::vector<int> picks;
};

TEST_F(InputTranslatorTest, APickerWheelTurnsWithADragAndANotchOfTheMouseWheel) {
  auto picker = std::make_shared<PickerView>(Rect(0, 300, 375, 216));
  auto picks = std::make_shared<WheelPicks>();
  picker->setDataSource(picks);
  picker->setDelegate(picks);
  screen_->view()->addSubview(picker);
  picker->selectRow(5, 0);
  driver_.pump();
  // The picker starts at y 300 and is 216 high, so the middle row lies at 408.
  const double middle = 300 + 108;
  const double row = PickerView::kRowHeight;

  input_.apply(at(Kind::PointerDown, 180, middle));
  input_.apply(at(Kind::PointerMove, 180, middle - 20));
  // From row 5, 1.6 rows up shows position 6.6. The first move of 20 points counts towards the
  // distance and is not lost in recognising the drag.
  input_.apply(at(Kind::PointerMove, 180, middle - 1.6 * row));
  EXPECT_NEAR(picker->shownPosition(0, Clock::now()), 6.6, 1e-9) << "the rows follow the pointer";
  EXPECT_EQ(picker->selectedRowInComponent(0), 5) << "nothing is picked while the finger holds it";
  EXPECT_EQ(picker->visibleRows(0).back() - picker->visibleRows(0).front(), 2 * picker->visibleRowRadius())
      << "the rows around the one passing the middle are drawn";
  input_.apply(at(Kind::PointerMove, 180, middle - 3 * row));
  input_.apply(at(Kind::PointerUp, 180, middle - 3 * row));
  EXPECT_EQ(input_.lastGesture(), Gesture::TurnWheel);
  EXPECT_EQ(picker->selectedRowInComponent(0), 8) << "a drag of three rows' height: three rows down";
  EXPECT_EQ(picks->picks, (std::vector<int>{8}));

  input_.apply(at(Kind::PointerDown, 180, middle));
  input_.apply(at(Kind::PointerMove, 180, middle + 30));
  // Dragging down turns back: 8 - 1.3 = 6.7, and the nearest row is 7. The row is picked at once,
  // while the shown position still has to travel from 6.7.
  input_.apply(at(Kind::PointerMove, 180, middle + 1.3 * row));
  input_.apply(at(Kind::PointerUp, 180, middle + 1.3 * row));
  EXPECT_EQ(picker->selectedRowInComponent(0), 7) << "settles on the nearest row";
  EXPECT_TRUE(picker->isSettling(0, Clock::now()));
  EXPECT_NEAR(picker->shownPosition(0, Clock::now()), 6.7, 1e-9) << "from where it was let go";
  driver_.advance(PickerView::kSettleSeconds);
  EXPECT_EQ(picker->shownPosition(0, Clock::now()), 7);

  input_.apply(at(Kind::PointerDown, 180, middle));
  driver_.advance(0.01);
  input_.apply(at(Kind::PointerMove, 180, middle - 20));
  driver_.advance(0.01);
  // 40 points in 20 ms is 2000 points a second. The drag is 1.25 rows, from 7 to 8.25, and
  // coasting 7.5 more gives 15.75, so the wheel settles on 16.
  input_.apply(at(Kind::PointerMove, 180, middle - 40));
  input_.apply(at(Kind::PointerUp, 180, middle - 40));
  EXPECT_EQ(picker->selectedRowInComponent(0), 16) << "flicked at 2000 points a second: 8.25 rows, coasting 7.5 on";
  driver_.advance(PickerView::kSettleSeconds);

  input_.apply(at(Kind::PointerDown, 180, middle));
  input_.apply(at(Kind::PointerMove, 180, middle + 20));
  input_.apply(at(Kind::PointerMove, 180, middle + 10));
  // The release carries its own position: the last move was still 10 points off, and only the
  // release returns to the start.
  input_.apply(at(Kind::PointerUp, 180, middle));
  EXPECT_EQ(picker->selectedRowInComponent(0), 16);
  EXPECT_EQ(picks->picks.size(), 3u) << "back where it was: no pick";

  HostEvent notch;
  notch.kind = Kind::Wheel;
  notch.point = Point{180, middle};
  // A negative amount turns to later rows, as it moves further down a list. Two notches the other
  // way then take 17 to 15.
  notch.amount = -InputTranslator::kWheelNotch;
  input_.apply(notch);
  EXPECT_EQ(picker->selectedRowInComponent(0), 17) << "one notch down, one row on";
  notch.amount = 2 * InputTranslator::kWheelNotch;
  input_.apply(notch);
  EXPECT_EQ(picker->selectedRowInComponent(0), 15);
  EXPECT_EQ(picks->picks, (std::vector<int>{8, 7, 16, 17, 15}));

  // One row height below the middle shows the row after 15.
  click(180, middle + row);
  EXPECT_EQ(picker->selectedRowInComponent(0), 16) << "a click on a row still picks it";
}

TEST_F(InputTranslatorTest, AFlickedWheelCoastsOnAndOneLetGoAfterAPauseSettlesWhereItIs) {
  struct Case {
    const char* name;
    double releaseAfter;
    int row;
  };
  // Four moves of 10 points up, 16 ms apart (1.25 rows dragged), from row 5: 555 points a
  // second over the window coasts two rows on; without speed it settles on the nearest row.
  const Case cases[] = {
      {"let go 8 ms after the last move", 0.008, 8},
      {"held still 150 ms, then let go", 0.15, 6},
  };
  auto picker = std::make_shared<PickerView>(Rect(0, 300, 375, 216));
  auto picks = std::make_shared<WheelPicks>();
  picker->setDataSource(picks);
  picker->setDelegate(picks);
  screen_->view()->addSubview(picker);
  driver_.pump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    picker->selectRow(5, 0);
    timedDrag({180, 300 + 108}, {0, -10}, 4, 0.016, c.releaseAfter);
    EXPECT_EQ(input_.lastGesture(), Gesture::TurnWheel);
    EXPECT_EQ(picker->selectedRowInComponent(0), c.row);
    // Ends the settling before the next case sets row 5 again, so that its drag starts from a
    // wheel at rest.
    driver_.advance(PickerView::kSettleSeconds);
  }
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
  // Text that arrives with no first responder is dropped, not kept for the field that is clicked
  // next.
  input_.apply(typed(Kind::Text, "ignored"));
  EXPECT_EQ(field->text(), "") << "nothing is first responder yet";

  click(100, 220);
  ASSERT_TRUE(field->isFirstResponder());
  input_.apply(typed(Kind::Text, "岚a"));
  input_.apply(typed(Kind::Text, "芷"));
  EXPECT_EQ(field->text(), "岚a芷");
  // Must take off the whole last character, which is several bytes long in UTF-8. Removing a
  // single byte would leave broken text.
  input_.apply(typed(Kind::Backspace));
  EXPECT_EQ(field->text(), "岚a");
  input_.apply(typed(Kind::Paste, "123"));
  EXPECT_EQ(field->text(), "岚a123");
  input_.apply(typed(Kind::Return));
  EXPECT_EQ(counter->returns, 1);
  input_.apply(typed(Kind::Escape));
  EXPECT_FALSE(field->isFirstResponder());
}

// Takes cancels of the picker it presents.
class CancelCounter : public ImagePickerControllerDelegate {
 public:
  void imagePickerControllerDidCancel(ImagePickerController& picker) override {
    ++cancels;
    // The delegate closes the picker, without motion, so the screen below is on top again after
    // the next pump.
    picker.dismissViewControllerAnimated(false);
  }
  int cancels = 0;
};

TEST_F(InputTranslatorTest, EscapeEndsEditingFirstThenCancelsThePresentedPicker) {
  lz::test::PictureFolder pictures;
  auto field = std::make_shared<TextField>(Rect(20, 200, 300, 40));
  screen_->view()->addSubview(field);
  driver_.pump();
  click(100, 220);
  ASSERT_TRUE(field->isFirstResponder());
  input_.apply(typed(Kind::Escape));
  EXPECT_FALSE(field->isFirstResponder());
  input_.apply(typed(Kind::Escape));  // nothing to end, nothing presented: nothing happens
  EXPECT_EQ(driver_.topScreen(), screen_);

  auto counter = std::make_shared<CancelCounter>();
  auto picker = std::make_shared<ImagePickerController>();
  picker->setDelegate(counter);
  screen_->presentViewController(picker, false);
  driver_.pump();
  EXPECT_EQ(driver_.topScreen(), picker);
  // The field has already lost the keyboard, so this Escape has no editing to end and goes on to
  // the picker.
  input_.apply(typed(Kind::Escape));
  driver_.pump();
  EXPECT_EQ(counter->cancels, 1);
  EXPECT_EQ(driver_.topScreen(), screen_);
}

TEST_F(InputTranslatorTest, TheKeyboardTakesItsClicksAndLiftedScreensAreClickedWhereTheyShow) {
  int lowTaps = 0;
  const auto field = addLowFieldAndButton(lowTaps);

  click(100, 580);
  ASSERT_TRUE(field->isFirstResponder());
  // Waits out the whole slide, so that the lift below is the final one. The next test covers the
  // time in between.
  driver_.advance(Window::kKeyboardDuration);
  Window& window = driver_.window();
  const double lift = KeyboardStandIn::lift(window);
  EXPECT_DOUBLE_EQ(lift, KeyboardManager::shared().liftFor(Rect(20, 560, 300, 40), 667, Window::kKeyboardHeight));
  // With no lift, the shown and the real places would be the same and the clicks below would prove
  // nothing.
  ASSERT_GT(lift, 0);

  click(100, 580 - lift);
  EXPECT_TRUE(field->isFirstResponder()) << "the field, where it shows now";
  // The way back from what is seen to the window's own layout: the lift is added again, so 580 -
  // lift becomes 580.
  EXPECT_EQ(input_.windowPoint({100, 580 - lift}).y, 580);

  const Rect keys = KeyboardStandIn::panelFrame(window);
  click(keys.midX(), keys.midY());
  EXPECT_EQ(input_.lastGesture(), Gesture::Keyboard);
  // The button is lifted along with the field, so the click on the keys must not pass through the
  // keyboard to whatever lies behind it.
  EXPECT_EQ(lowTaps, 0);
  EXPECT_TRUE(field->isFirstResponder()) << "a key does not end editing";

  const Rect done = KeyboardStandIn::doneButtonFrame(window);
  click(done.midX(), done.midY());
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(window.isKeyboardVisible());
  driver_.advance(Window::kKeyboardDuration);
  click(100, 630);
  EXPECT_EQ(lowTaps, 1) << "back in place once the keyboard is down";
}

TEST_F(InputTranslatorTest, WhileTheKeyboardSlidesClicksLandWhereTheScreensAndTheKeysShow) {
  int lowTaps = 0;
  const auto field = addLowFieldAndButton(lowTaps);
  Window& window = driver_.window();

  click(100, 580);
  ASSERT_TRUE(field->isFirstResponder());
  driver_.advance(Window::kKeyboardDuration / 2);
  const double halfLift = KeyboardStandIn::liftAt(window, Clock::now());
  ASSERT_NEAR(halfLift, KeyboardStandIn::lift(window) / 2, 1e-9);
  // How far the keyboard still lies below its final place. The frames from KeyboardStandIn are the
  // final ones, so a click on something seen during the slide has to add this.
  const double drop = KeyboardStandIn::drop(window, Clock::now());
  ASSERT_GT(drop, 0);

  const Point onLow{100, 630 - halfLift};
  // Makes sure the point tells two rules apart: judged by the keyboard's final frame the click
  // would go to the keys, judged by what shows now it goes to the button.
  ASSERT_TRUE(KeyboardStandIn::covers(window, onLow)) << "where the keyboard will lie but has not come yet";
  click(onLow.x, onLow.y);
  EXPECT_EQ(lowTaps, 1) << "the button, where it shows half lifted";

  const Rect keys = KeyboardStandIn::panelFrame(window);
  // Ten points above the bottom edge, which the rising panel already covers halfway through, while
  // its upper part has not reached its final place.
  click(keys.midX(), keys.maxY() - 10);
  EXPECT_EQ(input_.lastGesture(), Gesture::Keyboard) << "the keys, where they show";
  const Rect done = KeyboardStandIn::doneButtonFrame(window);
  click(done.midX(), done.midY() + drop);
  EXPECT_FALSE(field->isFirstResponder()) << "the done button, where it shows";
}

}  // namespace
}  // namespace kit
