// The places where the drawing follows a phone's own look: the app's tab bar with its
// pictures above its titles, an action sheet's title on the sheet's panel, a picture larger
// than its button, and the status bar in the application's style.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/media/Image.h"
#include "kit/render/KeyboardStandIn.h"
#include "kit/render/Renderer.h"
#include "kit/render/StatusBarPainter.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kit {
namespace {

using testing::findColor;
using testing::findPixels;
using testing::inWindow;
using testing::near;

// Puts screens in a window through ScreenDriver, draws that window into a Canvas and judges the
// result in two ways: positions from the views' frames, and colours from counts of matching
// pixels. The fixture supplies the window, a renderer at two pixels to the point and showPage for
// a plain page. Frames are in points while counts are in pixels, so at this scale a count of 60 is
// 15 square points. The status bar style lives in the shared Application and would carry over from
// test to test, so the fixture puts it back after each one.
constexpr Color kLookTabTint = Color::rgb(78, 146, 227);
constexpr Color kLookTabGrey = Color::rgb(146, 146, 146);
// 153 is 255 times 0.6: a white page left at 60 per cent of its brightness.
constexpr Color kLookDimmed = Color::rgb(153, 153, 153);
constexpr Color kLookPanel = Color::white(0.97);

// One channel below 200 is enough, so black and the tab tint (red 78) both count as ink, while
// white and very light greys do not.
bool isTabTitleInk(const Color& c) { return c.red255() < 200 || c.green255() < 200 || c.blue255() < 200; }

class PhoneLookTest : public ::testing::Test {
 protected:
  void TearDown() override { Application::sharedApplication().setStatusBarStyle(StatusBarStyle::Default); }

  // Draws the window as it stands at the clock's present moment, so a test must advance the clock
  // past an animation before calling this.
  Canvas picture() {
    Canvas canvas = renderer_.render(driver_.window(), Clock::now());
    // With the variable set, the picture is also written to that folder under the test's name. A
    // test that calls this more than once overwrites its own file, so the last picture remains.
    if (const char* folder = std::getenv("LANZHI_RENDER_DUMP")) {
      canvas.writePng(std::string(folder) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    }
    return canvas;
  }

  // Returns the screen so that a test can add views to it or present another screen from it.
  std::shared_ptr<ViewController> showPage(Color background) {
    auto screen = std::make_shared<ViewController>();
    screen->view()->setBackgroundColor(background);
    driver_.show(screen);
    return screen;
  }

  test::ScreenDriver driver_;
  Renderer renderer_{2};
};

// --- Tab bar -----------------------------------------------------------------------------------

// The app's four tabs as start-up makes them: its pictures, kept in their own colours (grey,
// and the tab tint when selected), and 12-point titles, black or in the tab tint.
std::shared_ptr<TabBarController> appTabs() {
  struct Tab {
    const char* title;
    const char* image;
  };
  const Tab tabs[] = {{"首页", "tabbar_home"}, {"购物车", "tabbar_shopCart"}, {"充值", "tabbar_charge"}, {"个人中心", "tabbar_me"}};
  auto controller = std::make_shared<TabBarController>();
  std::vector<std::shared_ptr<ViewController>> screens;
  for (const auto& tab : tabs) {
    auto screen = std::make_shared<ViewController>();
    // The selected picture is looked up under the same name with a suffix, so tabbar_home goes
    // with tabbar_home_selected.
    auto item = std::make_shared<TabBarItem>(tab.title, Image::named(tab.image),
                                             Image::named(std::string(tab.image) + "_selected"));
    item->setImageRenderingMode(ImageRenderingMode::AlwaysOriginal);
    item->setTitleTextAttributes({Font::systemFontOfSize(12), Color::blackColor()}, ControlState::Normal);
    item->setTitleTextAttributes({Font::systemFontOfSize(12), kLookTabTint}, ControlState::Selected);
    screen->setTabBarItem(item);
    screens.push_back(screen);
  }
  controller->setViewControllers(screens);
  controller->tabBar()->setSelectedImageTintColor(kLookTabTint);
  return controller;
}

TEST_F(PhoneLookTest, AppTabsShowTheirPictureAboveTheirTitleAndTheSelectedOneInTheTabTint) {
  auto tabs = appTabs();
  driver_.show(tabs);
  // Selecting the first tab and then the last shows that the tint moves: the first tab must be
  // grey again in the second round.
  for (long selected : {0L, 3L}) {
    ASSERT_TRUE(driver_.selectTab(selected));
    const Canvas canvas = picture();
    const auto& buttons = tabs->tabBar()->itemButtons();
    ASSERT_EQ(buttons.size(), 4u);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const std::string title = buttons[i]->currentTitle();
      const Rect button = inWindow(*buttons[i]);
      const Rect pictureArea = inWindow(*buttons[i]->imageView());
      const Rect titleArea = inWindow(*buttons[i]->titleLabel());
      EXPECT_LE(pictureArea.maxY(), titleArea.minY()) << title << ": picture above title";
      EXPECT_NEAR(pictureArea.midX(), button.midX(), 0.5) << title;
      EXPECT_NEAR(titleArea.midX(), button.midX(), 0.5) << title;
      EXPECT_LE(titleArea.maxY(), button.maxY()) << title;
      // The comparison is exact: a title cut down to fit its button would differ from its
      // intrinsic size.
      EXPECT_EQ(titleArea.size, buttons[i]->titleLabel()->intrinsicContentSize()) << title << " is not squeezed";

      const bool isSelected = static_cast<long>(i) == selected;
      // Tint and grey share the same green value but differ by 68 in red and 81 in blue, so a
      // tolerance of 12 cannot take one for the other.
      const auto tinted = findColor(canvas, pictureArea, kLookTabTint, 12);
      const auto grey = findColor(canvas, pictureArea, kLookTabGrey, 12);
      // The selection decides which colour must be there and which must be missing altogether, so
      // a picture drawn in both colours fails too.
      EXPECT_GT((isSelected ? tinted : grey).count, 60) << title;
      EXPECT_EQ((isSelected ? grey : tinted).count, 0) << title;
      const auto ink = findPixels(canvas, titleArea, isTabTitleInk);
      EXPECT_GT(ink.count, 40) << title;
      // middle() is the centre of the box around the ink, not the mean of its pixels, so
      // characters with uneven strokes do not shift it.
      EXPECT_NEAR(ink.middle().x, button.midX(), 2) << title;
      // One comparison checks both directions: a selected title needs more than 20 tinted pixels,
      // and any other title may have at most 20. The wide tolerance of 40 takes in the softened
      // edges of the strokes.
      EXPECT_EQ(findColor(canvas, titleArea, kLookTabTint, 40).count > 20, isSelected) << title;
    }
  }
}

// --- Action sheet ------------------------------------------------------------------------------

TEST_F(PhoneLookTest, AnActionSheetsTitleSitsOnItsLightPanelAboveItsButtons) {
  showPage(Color::whiteColor());
  auto sheet = std::make_shared<ActionSheet>(std::string("选择等级"), std::weak_ptr<ActionSheetDelegate>(),
                                             std::string("取消"), std::nullopt,
                                             std::vector<std::string>{"一级代理", "二级代理"});
  sheet->showInView(driver_.window().subviews().front());
  driver_.advance(ScreenTransition::kAlertDuration);  // once it has come in
  const Canvas canvas = picture();

  const auto& buttons = sheet->buttons();
  // The cancel title and the two choices make three buttons; the sheet's title is a label and adds
  // none.
  ASSERT_EQ(buttons.size(), 3u);
  const Rect first = inWindow(*buttons[0]);
  auto titleLabel = std::dynamic_pointer_cast<Label>(driver_.find("选择等级"));
  // The cast gives null if the text is not found or belongs to something other than a label, so
  // the test stops here before using it.
  ASSERT_TRUE(titleLabel);
  const Rect title = inWindow(*titleLabel);
  EXPECT_LT(title.maxY(), first.minY());
  // Around the title the sheet's own panel, light; above the sheet the dimmed screen.
  for (const Point at : {Point{first.minX() + 6, title.midY()}, Point{first.midX(), title.minY() - 8},
                         Point{first.maxX() - 6, first.minY() - 4}}) {
    // The panel is about 247 and the plain page 255, so a tolerance of 2 tells the panel from a
    // white page showing through.
    EXPECT_TRUE(near(canvas.colorAt(at), kLookPanel, 2)) << at.x << "," << at.y;
  }
  EXPECT_TRUE(near(canvas.colorAt({first.midX(), title.minY() - 30}), kLookDimmed, 3));
  // Grey text that reads on the panel: its darkest strokes at least 3:1 against it.
  const auto strokes = findPixels(canvas, title, [](const Color& c) { return c.red255() < 150; });
  EXPECT_GT(strokes.count, 40);
  EXPECT_NEAR(strokes.middle().x, first.midX(), 3);
  // The separator between the title and the first choice.
  EXPECT_FALSE(near(canvas.colorAt({first.midX(), first.minY() - 0.25}), kLookPanel, 10));
}

// --- Button with a larger picture ------------------------------------------------------------

TEST_F(PhoneLookTest, APictureLargerThanItsButtonIsDrawnWithinTheButtonsFrame) {
  auto screen = showPage(Color::whiteColor());
  struct Case {
    Rect frame;
    double pictureSide;
    const char* title;
  };
  // Both pictures are larger than their frames: 30 points in a 13-point square without a title,
  // and 40 points in a height of 20 beside a title.
  const Case cases[] = {{{100, 100, 13, 13}, 30, ""}, {{100, 200, 120, 20}, 40, "条件"}};
  std::vector<std::shared_ptr<Button>> buttons;
  for (const auto& c : cases) {
    auto button = std::make_shared<Button>(c.frame);
    const int pixels = static_cast<int>(c.pictureSide * 2);
    // The pixels are wrapped again with a scale of 2, so 60 pixels make a picture of 30 points.
    // Without that scale its size in points would not be pictureSide.
    button->setImage(std::make_shared<Image>(pixels, pixels, Image::filled(pixels, pixels, 255, 0, 0)->rgba(), 2.0));
    if (*c.title) {
      button->setTitle(c.title);
      button->setTitleColor(Color::blackColor());
    }
    screen->view()->addSubview(button);
    buttons.push_back(button);
  }
  driver_.pump();
  const Canvas canvas = picture();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const Rect frame = inWindow(*buttons[i]);
    const Rect pictureArea = inWindow(*buttons[i]->imageView());
    EXPECT_LE(pictureArea.height(), frame.height()) << i;
    EXPECT_GE(pictureArea.minY(), frame.minY()) << i;
    EXPECT_LE(pictureArea.maxY(), frame.maxY()) << i;
    // Looks 20 points beyond the frame on each side. Centred at full size the pictures would stick
    // out by 8.5 and 10 points, so the overflow would be seen, and the two areas do not overlap,
    // so neither button's red counts for the other.
    const Rect around(frame.x() - 20, frame.y() - 20, frame.width() + 40, frame.height() + 40);
    const auto red = findColor(canvas, around, Color::rgb(255, 0, 0), 10);
    EXPECT_GT(red.count, 100) << i;
    // The spot's limits are pixel centres, so a row of red just above the frame would lie a
    // quarter of a point outside it and fail.
    EXPECT_GE(red.minY, frame.minY()) << i << ": nothing above the frame";
    EXPECT_LE(red.maxY, frame.maxY()) << i << ": nothing below the frame";
    EXPECT_GE(red.minX, frame.minX()) << i;
    EXPECT_LE(red.maxX, frame.maxX()) << i;
  }
  EXPECT_EQ(inWindow(*buttons[0]->imageView()), inWindow(*buttons[0])) << "a bare picture fills its small button";
}

// --- Status bar -----------------------------------------------------------------------------

class DarkTextScreen : public ViewController {
 public:
  // Asks for dark content whatever the application's style is; the test below shows it while that
  // style is still light.
  StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::Default; }
};

TEST_F(PhoneLookTest, TheStatusBarFollowsTheApplicationsStyleUnlessAScreenSaysOtherwise) {
  const Rect statusBar(0, 0, 375, StatusBarPainter::kHeight);
  // The tab tint used as the page matches neither test, its red of 78 being too high for black and
  // too low for white, so what is counted comes from the bar's content.
  auto white = [](const Color& c) { return c.red255() > 230 && c.green255() > 230 && c.blue255() > 230; };
  auto black = [](const Color& c) { return c.red255() < 40 && c.green255() < 40 && c.blue255() < 40; };

  Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
  showPage(kLookTabTint);
  Canvas canvas = picture();
  EXPECT_GT(findPixels(canvas, statusBar, white).count, 100) << "light content from the application's style";
  EXPECT_EQ(findPixels(canvas, statusBar, black).count, 0);

  auto dark = std::make_shared<DarkTextScreen>();
  dark->view()->setBackgroundColor(kLookTabTint);
  // The application's style is left at light content here, so dark ink can come only from this
  // screen's own preference.
  driver_.show(dark);
  canvas = picture();
  EXPECT_GT(findPixels(canvas, statusBar, black).count, 100) << "the screen's own style";
  EXPECT_EQ(findPixels(canvas, statusBar, white).count, 0);
}

TEST_F(PhoneLookTest, TheStatusBarTakesTheOtherColourWhereItsOwnWouldNotRead) {
  const Rect statusBar(0, 0, 375, StatusBarPainter::kHeight);
  auto white = [](const Color& c) { return c.red255() > 230 && c.green255() > 230 && c.blue255() > 230; };
  auto black = [](const Color& c) { return c.red255() < 40 && c.green255() < 40 && c.blue255() < 40; };
  struct Case {
    const char* what;
    StatusBarStyle style;
    Color page;
    bool whiteInk;
  };
  const Case cases[] = {
      {"light content on the tab tint", StatusBarStyle::LightContent, kLookTabTint, true},
      {"light content on a light grey list", StatusBarStyle::LightContent, Color::white(0.94), false},
      {"dark content on white", StatusBarStyle::Default, Color::whiteColor(), false},
      {"dark content on near black", StatusBarStyle::Default, Color::white(0.1), true},
  };
  for (const auto& c : cases) {
    Application::sharedApplication().setStatusBarStyle(c.style);
    showPage(c.page);
    const Canvas canvas = picture();
    // Just the expected ink is counted, because a page may match the opposite test itself:
    // white(0.94) is about 240 and passes as white, and white(0.1) is about 26 and passes as
    // black.
    EXPECT_GT(findPixels(canvas, statusBar, c.whiteInk ? white : black).count, 100) << c.what;
  }
}

TEST_F(PhoneLookTest, AWhiteScreenRisingUnderTheStatusBarTurnsItsContentDarkOnceItLiesUnderMostOfIt) {
  Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
  auto below = showPage(Color::rgb(60, 60, 60));  // dark, but not the black of the content
  driver_.pump();
  auto sheet = std::make_shared<ViewController>();
  sheet->view()->setBackgroundColor(Color::whiteColor());
  below->presentViewController(sheet, true);
  driver_.pump();
  const ScreenTransition* rise = ScreenTransitions::shared().of(driver_.window());
  ASSERT_TRUE(rise);
  // A copy of the motion, so the loop does not rely on the pointer into the shared transitions
  // staying valid.
  const ScreenTransition motion = *rise;
  const double height = driver_.window().bounds().height();
  auto black = [](const Color& c) { return c.red255() < 40 && c.green255() < 40 && c.blue255() < 40; };
  auto white = [](const Color& c) { return c.red255() > 230 && c.green255() > 230 && c.blue255() > 230; };
  // The time, at the middle of the bar, clear of the signal and the battery.
  const Rect time(150, 0, 75, StatusBarPainter::kHeight);
  Renderer pointScale{1};  // enough to tell the colours apart, at a quarter of the pixels
  int judged = 0;
  // Steps through the motion by passing each time to the renderer, while the clock itself stands
  // still.
  for (double at = motion.start; at < motion.endTime(); at += motion.duration / 120) {
    // The cover runs towards 1 as the screen rises. On a window 600 points high, a cover of 0.98
    // puts the edge 12 points from the top.
    const double top = (1 - motion.cover(at)) * height;  // the rising screen's top edge
    const bool mostlyOnWhite = top <= 9;
    // Frames are skipped while the edge is still below the bar, and also between 9 and 12 points,
    // so the exact moment of the change is left open.
    if (top >= StatusBarPainter::kHeight || (top > 9 && top < 12)) continue;
    SCOPED_TRACE("the rising screen's top at " + std::to_string(top));
    const Canvas canvas = pointScale.render(driver_.window(), at);
    // The part of the time's area that the white screen has reached, from its edge down to the
    // bottom of the bar.
    const Rect underTheTop(time.minX(), top, time.width(), time.maxY() - top);
    if (mostlyOnWhite) {
      EXPECT_GT(findPixels(canvas, underTheTop, black).count, 20) << "dark content on the white top";
    } else {
      EXPECT_EQ(findPixels(canvas, time, black).count, 0) << "still light on the dark screen beneath";
      // White is counted above the edge only, since below it the rising screen is white itself and
      // would satisfy the test without any content.
      EXPECT_GT(findPixels(canvas, Rect(time.minX(), 0, time.width(), top), white).count, 20);
    }
    ++judged;
  }
  // Guards against a loop that skipped its frames and so checked nothing.
  EXPECT_GT(judged, 4) << "frames with the rising edge under the bar";
}

TEST_F(PhoneLookTest, WhatLiftsForTheKeyboardStaysBelowTheStatusBar) {
  auto screen = showPage(Color::whiteColor());
  auto bar = std::make_shared<View>(Rect(0, 0, 375, 64));
  bar->setBackgroundColor(Color::redColor());
  // The content starts at 64 and the lift is more than 100, so moved freely its top would end
  // above the window's top edge, under the status bar.
  auto content = std::make_shared<View>(Rect(0, 64, 375, 400));
  content->setBackgroundColor(Color::blueColor());
  auto field = std::make_shared<TextField>(Rect(20, 560, 335, 30));
  for (const auto& view : {bar, content, std::static_pointer_cast<View>(field)}) screen->view()->addSubview(view);
  driver_.pump();
  ASSERT_TRUE(field->becomeFirstResponder());
  driver_.pump();
  ASSERT_GT(KeyboardStandIn::lift(driver_.window()), 100.0);
  // Lets the keyboard's movement finish, so the picture shows the lifted content at rest.
  driver_.advance(Window::kKeyboardDuration);
  const Canvas canvas = picture();
  auto reddish = [](const Color& c) { return c.red255() > 180 && c.green255() < 60 && c.blue255() < 60; };
  auto bluish = [](const Color& c) { return c.blue255() > 180 && c.red255() < 60 && c.green255() < 60; };
  const Rect statusBar(0, 0, 375, StatusBarPainter::kHeight);
  EXPECT_EQ(findPixels(canvas, statusBar, bluish).count, 0) << "nothing lifted passes under the status bar";
  // At four pixels to the square point, 375 * 20 pixels are a strip of the full width 5 points
  // high; red must cover more than that.
  EXPECT_GT(findPixels(canvas, statusBar, reddish).count, 375 * 20) << "the top of the screen stays there";
  EXPECT_GT(findPixels(canvas, Rect(0, 22, 375, 4), bluish).count, 0) << "the lifted content starts below it";
}

}  // namespace
}  // namespace kit
