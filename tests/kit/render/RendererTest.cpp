// The renderer on screens built here: the common look of views, text, images, fields, bars,
// alerts and the overlay, each checked at the pixels where the layout puts it.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/media/Image.h"
#include "kit/render/ImagePainter.h"
#include "kit/render/Renderer.h"
#include "kit/render/StatusBarPainter.h"
#include "kit/render/TabBarPainter.h"
#include "kit/render/TextFieldPainter.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ProgressOverlay.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {
namespace {

using testing::findColor;
using testing::findPixels;
using testing::inWindow;
using testing::near;

constexpr Color kRed = Color::rgb(255, 0, 0);
constexpr Color kBlue = Color::rgb(0, 0, 255);
constexpr Color kWhite = Color::rgb(255, 255, 255);

// Callers nest these boxes, so the frame is in the coordinates of whatever view the box is added
// to, not of the window.
std::shared_ptr<View> box(Rect frame, Color color) {
  auto view = std::make_shared<View>(frame);
  view->setBackgroundColor(color);
  return view;
}

// Each test gets its own driver, renderer and empty screen. A test adds views to page(), lets the
// driver move time or touch things where needed, then reads colours from picture() at window
// points. The renderer is built with 2 pixels to a point, so half a point is the finest step a
// check can tell apart.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_shared<ViewController>();
    driver_.show(screen_);
  }
  View& page() { return *screen_->view(); }
  // The list is held by value, because removeFromSuperview() changes the page's own list while the
  // loop runs.
  void clearPage() {
    const auto subviews = page().subviews();
    for (const auto& sub : subviews) sub->removeFromSuperview();
  }
  // Renders the driver's whole window, so bars, alerts and the status bar are in it as well as the
  // page. With LANZHI_RENDER_DUMP set, the picture also goes to <folder>/<test name>.png; a test
  // that takes several pictures writes that same path each time.
  Canvas picture() {
    Canvas canvas = renderer_.render(driver_.window(), Clock::now());
    if (const char* folder = std::getenv("LANZHI_RENDER_DUMP")) {
      canvas.writePng(std::string(folder) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    }
    return canvas;
  }

  test::ScreenDriver driver_;
  Renderer renderer_{2};
  std::shared_ptr<ViewController> screen_;
};

// --- The look every view has --------------------------------------------------------------

struct LookCase {
  // One row of the table: build fills an emptied page, and expected lists window points with the
  // colour each must have. Most rows pair a point inside the drawn shape with one just outside, so
  // that a shape in the wrong place or of the wrong size fails too.
  const char* name;
  std::function<void(View& page)> build;
  std::vector<std::pair<Point, Color>> expected;
};

// The cases share one screen, so each must stand alone: the page is emptied before a case builds
// its views. Blended colours are worked out over white; half-transparent red leaves green and blue
// at 255 * 0.5 = 127.5, hence the 128.
TEST_F(RendererTest, ViewsDrawTheirColoursCornersClippingBordersAlphaTransformsAndOffsets) {
  const LookCase cases[] = {
      {"colour with alpha over the white window",
       [](View& p) { p.addSubview(box(Rect(50, 50, 100, 100), Color(1, 0, 0, 0.5))); },
       {{{100, 100}, Color::rgb(255, 128, 128)}, {{40, 100}, kWhite}}},
      {"view alpha fades it with its subviews as one",
       [](View& p) {
         // The red box covers the parent's top left quarter, and the pair must fade as one flat
         // picture. Red at half strength over white gives 255,128,128; fading each view by itself
         // would let the blue through and give about 191,64,128.
         auto parent = box(Rect(50, 50, 100, 100), kBlue);
         parent->addSubview(box(Rect(0, 0, 50, 50), kRed));
         parent->setAlpha(0.5);
         p.addSubview(parent);
       },
       {{{75, 75}, Color::rgb(255, 128, 128)}, {{125, 125}, Color::rgb(128, 128, 255)}}},
      {"hidden and transparent views are not drawn",
       [](View& p) {
         auto hidden = box(Rect(50, 50, 100, 100), kRed);
         hidden->setHidden(true);
         auto clear = box(Rect(200, 50, 100, 100), kRed);
         clear->setAlpha(0.005);
         p.addSubview(hidden);
         p.addSubview(clear);
       },
       {{{100, 100}, kWhite}, {{250, 100}, kWhite}}},
      {"corner radius rounds the background",
       [](View& p) {
         auto round = box(Rect(50, 50, 100, 100), kRed);
         // With radius 30 the corner's circle is centred at 80,80. The point 52,52 is about 39.6
         // points from there, so it stays white, while 100,52 lies on the straight part of the top
         // edge and is red.
         round->setCornerRadius(30);
         p.addSubview(round);
       },
       {{{52, 52}, kWhite}, {{100, 52}, kRed}, {{100, 100}, kRed}}},
      {"a subview shows outside its superview unless it clips",
       [](View& p) {
         auto open = box(Rect(50, 50, 50, 50), kBlue);
         // The red box lands at 75 to 175 in the window, well past its parent's edge at 100, so
         // 140,140 is red only if drawing goes on outside the superview.
         open->addSubview(box(Rect(25, 25, 100, 100), kRed));
         auto clipping = box(Rect(200, 50, 50, 50), kBlue);
         // The same nesting, 150 points to the right. Red may show only where the two boxes
         // overlap, 225 to 250 across and 75 to 100 down: 240,90 is inside that, 290,140 is not.
         clipping->setClipsToBounds(true);
         clipping->addSubview(box(Rect(25, 25, 100, 100), kRed));
         p.addSubview(open);
         p.addSubview(clipping);
       },
       {{{140, 140}, kRed}, {{290, 140}, kWhite}, {{240, 90}, kRed}}},
      {"the border lies inside the bounds, above the subviews",
       [](View& p) {
         auto framed = box(Rect(50, 50, 100, 100), kWhite);
         // The border takes up 50 to 54 across, so 51 and 53.5 are blue, 56 is the subview and 48
         // is the page.
         framed->setBorderWidth(4);
         framed->setBorderColor(kBlue);
         // This fills the whole bounds on purpose of the check: blue at the edge then shows that
         // the border is drawn after the subviews.
         framed->addSubview(box(Rect(0, 0, 100, 100), kRed));
         p.addSubview(framed);
       },
       {{{51, 100}, kBlue}, {{53.5, 100}, kBlue}, {{56, 100}, kRed}, {{48, 100}, kWhite}}},
      {"a transform moves and scales about the centre",
       [](View& p) {
         auto moved = box(Rect(50, 50, 40, 40), kRed);
         // The frame stays at 50 to 90, but the box is drawn 100 points to the right, centred on
         // 170,70, and nothing is left at the old place.
         moved->setTransform(Transform::translation(100, 0));
         auto grown = box(Rect(50, 200, 40, 40), kBlue);
         // Doubling about the centre 70,220 spreads the box over 30 to 110. The point at 35 tells
         // this from scaling about the top left corner, which would begin at 50.
         grown->setTransform(Transform::scale(2));
         p.addSubview(moved);
         p.addSubview(grown);
       },
       {{{70, 70}, kWhite}, {{170, 70}, kRed}, {{35, 220}, kBlue}, {{25, 220}, kWhite}}},
      {"a scroll view shows its content from its offset",
       [](View& p) {
         auto scroll = std::make_shared<ScrollView>(Rect(50, 50, 100, 100));
         scroll->setContentSize(Size{100, 400});
         scroll->addSubview(box(Rect(0, 200, 100, 50), kRed));
         // Content at 200 shows at 50 + 200 - 180 = 70 in the window, so the red band runs from 70
         // to 120: 80 is red and 60 is still white.
         scroll->setContentOffset(Point{0, 180});
         p.addSubview(scroll);
       },
       {{{100, 80}, kRed}, {{100, 60}, kWhite}}},
  };
  // The trace puts the case's name on a failure, and the message adds the point and the colour
  // found there. The tolerance of 3 leaves room for rounding in the blends.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearPage();
    c.build(page());
    const Canvas canvas = picture();
    for (const auto& [point, color] : c.expected) {
      EXPECT_TRUE(near(canvas.colorAt(point), color, 3))
          << "at " << point.x << "," << point.y << " got " << canvas.colorAt(point).red255() << ","
          << canvas.colorAt(point).green255() << "," << canvas.colorAt(point).blue255();
    }
  }
}

// --- Text ------------------------------------------------------------------------------------

bool isInk(const Color& c) { return c.red255() < 128 && c.green255() < 128 && c.blue255() < 128; }

// The labels lie in separate bands down the page, so one picture serves for all four and ink found
// in a band belongs to one label. The background is white and the text dark, which is what isInk
// relies on.
TEST_F(RendererTest, LabelsAlignTruncateAndWrapTheirTextInsideTheirBounds) {
  // The label is added to the page here and also returned, so that the checks can ask where it
  // lies in the window.
  auto make = [&](Rect frame, const std::string& text, TextAlignment alignment, int lines = 1) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFontOfSize(16));
    label->setTextAlignment(alignment);
    label->setNumberOfLines(lines);
    page().addSubview(label);
    return label;
  };
  auto centred = make(Rect(20, 40, 335, 30), "订单", TextAlignment::Center);
  auto right = make(Rect(20, 80, 335, 30), "订单", TextAlignment::Right);
  // The text needs far more than 60 points and has one line to go on, so it must be shortened at
  // the label's right edge, x = 80.
  auto narrow = make(Rect(20, 120, 60, 30), "一段放不下的很长很长的文字", TextAlignment::Left);
  // Sixty letters in a column 100 points wide want more than the two lines allowed, and the label
  // is much taller than two lines, so both the limit and the vertical placing can be seen.
  auto wrapped = make(Rect(20, 160, 100, 200), std::string(20, 'x') + " " + std::string(20, 'y') + " " +
                                                   std::string(20, 'z'),
                      TextAlignment::Left, 2);
  const Canvas canvas = picture();

  const auto c = findPixels(canvas, inWindow(*centred), isInk);
  // The label's middle: 20 + 335 / 2 = 187.5 across and 40 + 30 / 2 = 55 down.
  EXPECT_NEAR(c.centre().x, 187.5, 2);
  EXPECT_NEAR(c.centre().y, 55, 2);
  const auto r = findPixels(canvas, inWindow(*right), isInk);
  // The label ends at 355 and two 16 point characters take about 32 points, which puts their
  // middle near 339; centred text would be at 187.5.
  EXPECT_GT(r.centre().x, 320);
  // The whole width of the window in the narrow label's band, wider than the label itself, so that
  // text running over the edge would be counted.
  const Rect around(0, 120, 375, 30);
  const auto n = findPixels(canvas, around, isInk);
  EXPECT_GT(n.count, 50);
  EXPECT_EQ(findPixels(canvas, Rect(80, 120, 295, 30), isInk).count, 0) << "cut at the label's edge";

  // The label's middle is at 160 + 200 / 2 = 260. Two centred lines therefore meet there, one
  // filling the line height above 260 and the other the line height below.
  const double line = Font::systemFontOfSize(16).lineHeight();
  const auto w = findPixels(canvas, inWindow(*wrapped), isInk);
  EXPECT_GT(w.count, 100);
  EXPECT_GT(findPixels(canvas, Rect(20, 260 - line, 100, line), isInk).count, 50);
  EXPECT_GT(findPixels(canvas, Rect(20, 260, 100, line), isInk).count, 50);
  // From the label's top to 2 points short of the first line. The 2 points, here and below the
  // second line, allow for strokes that reach slightly out of their line.
  EXPECT_EQ(findPixels(canvas, Rect(20, 160, 100, 100 - line - 2), isInk).count, 0) << "two lines, centred";
  EXPECT_EQ(findPixels(canvas, Rect(20, 260 + line + 2, 100, 100 - line - 2), isInk).count, 0) << "two lines only";
}

// A range is a start and a length, so the second one, 3 and 3, covers the last three characters
// and not an empty stretch. Both colours must be found, with the red to the left of the blue.
TEST_F(RendererTest, AttributedRangesTakeTheirColours) {
  auto label = std::make_shared<Label>(Rect(20, 40, 335, 40));
  AttributedString text("红红红蓝蓝蓝");
  text.addColor(kRed, TextRange{0, 3});
  text.addColor(kBlue, TextRange{3, 3});
  // The font goes over the full text after the colours and must leave them in place. Thick strokes
  // also give more pixels of full colour to count.
  text.addFont(Font::boldSystemFontOfSize(24), TextRange{0, 6});
  label->setAttributedText(text);
  page().addSubview(label);
  const Canvas canvas = picture();
  // Edge pixels are mixed with the white page, which raises the other channels; asking for blue
  // under 80 keeps to the solid inside of the strokes.
  auto red = findPixels(canvas, inWindow(*label), [](const Color& c) { return c.red255() > 200 && c.blue255() < 80; });
  auto blue = findPixels(canvas, inWindow(*label), [](const Color& c) { return c.blue255() > 200 && c.red255() < 80; });
  EXPECT_GT(red.count, 50);
  EXPECT_GT(blue.count, 50);
  EXPECT_LT(red.centre().x, blue.centre().x);
}

// --- Images ----------------------------------------------------------------------------------

TEST_F(RendererTest, ImagesFitByContentModeAndMissingOnesDrawAsANamedPlaceholder) {
  // Both points are in the window. The outside point is picked so that a wrong mode gives itself
  // away: a fitted image is 50 points square at 75 to 125, so 60 must be white, though ScaleToFill
  // would paint it.
  struct Case {
    ContentMode mode;
    Point inside;
    Point outside;
  };
  // A 10 x 10 point red image in a 100 x 50 view at (50, 50).
  const Case cases[] = {
      {ContentMode::ScaleToFill, {55, 55}, {45, 55}},
      {ContentMode::ScaleAspectFit, {100, 75}, {60, 75}},
      {ContentMode::Center, {100, 75}, {90, 75}},
      {ContentMode::TopLeft, {52, 52}, {65, 52}},
      {ContentMode::BottomRight, {148, 98}, {135, 98}},
  };
  auto red = Image::filled(20, 20, 255, 0, 0);
  // The same pixels wrapped again with a scale of 2, so 20 pixels measure 10 points. With the
  // scale ignored, the image would be 20 points wide and cover the outside points of Center,
  // TopLeft and BottomRight.
  red = std::make_shared<Image>(20, 20, red->rgba(), 2.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    clearPage();
    auto view = std::make_shared<ImageView>(Rect(50, 50, 100, 50));
    view->setImage(red);
    view->setContentMode(c.mode);
    page().addSubview(view);
    const Canvas canvas = picture();
    EXPECT_TRUE(near(canvas.colorAt(c.inside), kRed, 3));
    EXPECT_TRUE(near(canvas.colorAt(c.outside), kWhite, 3));
  }

  clearPage();
  auto missing = std::make_shared<ImageView>(Rect(50, 50, 200, 100));
  missing->setImage(Image::named("no_such_picture"));
  ASSERT_TRUE(missing->image()->isPlaceholder());
  page().addSubview(missing);
  const Canvas canvas = picture();
  // Near the left edge and below the middle, where the fill shows and the name, centred at 50 +
  // 200 / 2 = 150, does not reach.
  EXPECT_TRUE(near(canvas.colorAt({60, 90}), ImagePainter::kPlaceholderFill, 2));
  const auto name = findColor(canvas, inWindow(*missing), ImagePainter::kPlaceholderText, 10);
  EXPECT_GT(name.count, 40) << "the asset's name is written on it";
  EXPECT_NEAR(name.centre().x, 150, 4);
}

// Checks the arithmetic alone, without drawing. The modes that don't scale keep the 20 x 10 size
// and only move it: Right gives x = 100 - 20 = 80 and y = (50 - 10) / 2 = 20.
TEST(ImagePainterTest, FittedRectsFollowTheContentModes) {
  const Rect bounds(0, 0, 100, 50);
  // It has the same 2 to 1 shape as the bounds, so the three scaling modes agree in the table; the
  // square image after the loop tells them apart.
  const Size image{20, 10};
  struct Case {
    ContentMode mode;
    Rect expected;
  };
  const Case cases[] = {
      {ContentMode::ScaleToFill, Rect(0, 0, 100, 50)},   {ContentMode::ScaleAspectFit, Rect(0, 0, 100, 50)},
      {ContentMode::ScaleAspectFill, Rect(0, 0, 100, 50)}, {ContentMode::Center, Rect(40, 20, 20, 10)},
      {ContentMode::Top, Rect(40, 0, 20, 10)},            {ContentMode::Bottom, Rect(40, 40, 20, 10)},
      {ContentMode::Left, Rect(0, 20, 20, 10)},           {ContentMode::Right, Rect(80, 20, 20, 10)},
      {ContentMode::TopRight, Rect(80, 0, 20, 10)},       {ContentMode::BottomLeft, Rect(0, 40, 20, 10)},
  };
  for (const auto& c : cases) EXPECT_EQ(ImagePainter::fittedRect(image, bounds, c.mode), c.expected);
  // Fit takes the smaller ratio, 50 / 10 = 5, and centres the 50 point square at (100 - 50) / 2 =
  // 25.
  EXPECT_EQ(ImagePainter::fittedRect(Size{10, 10}, bounds, ContentMode::ScaleAspectFit), Rect(25, 0, 50, 50));
  // Fill takes the larger ratio, 100 / 10 = 10, so the height of 100 overflows the 50 point bounds
  // equally above and below, which makes y -25.
  EXPECT_EQ(ImagePainter::fittedRect(Size{10, 10}, bounds, ContentMode::ScaleAspectFill), Rect(0, -25, 100, 100));
}

// --- Fields ----------------------------------------------------------------------------------

TEST_F(RendererTest, ASecureFieldShowsOneDotPerCharacterAndOnlyTheEditedFieldHasACaret) {
  auto secure = std::make_shared<TextField>(Rect(20, 40, 200, 40));
  secure->setSecureTextEntry(true);
  secure->setText("密a1");
  auto plain = std::make_shared<TextField>(Rect(20, 100, 200, 40));
  // An ordinary field holding three dots serves as the model: the secure field has the same size
  // and left edge, so its ink must match in amount and in horizontal place.
  plain->setText(TextFieldPainter::dots("abc"));
  page().addSubview(secure);
  page().addSubview(plain);
  // Three characters in five bytes must give three dots, each the three UTF-8 bytes of a bullet.
  // Counting bytes would give five.
  EXPECT_EQ(TextFieldPainter::dots("密a1"), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");

  const Canvas canvas = picture();
  const auto a = findPixels(canvas, inWindow(*secure), isInk);
  const auto b = findPixels(canvas, inWindow(*plain), isInk);
  EXPECT_GT(a.count, 10);
  EXPECT_EQ(a.count, b.count) << "the secure text draws as the dots";
  EXPECT_NEAR(a.centre().x, b.centre().x, 0.01);

  // The picture above was taken with neither field being edited, so no caret could upset the equal
  // ink counts. The tap starts editing in the secure field alone.
  ASSERT_TRUE(driver_.tap(secure));
  const Canvas editing = picture();
  EXPECT_GT(findColor(editing, inWindow(*secure), secure->tintColor(), 10).count, 10);
  EXPECT_EQ(findColor(editing, inWindow(*plain), plain->tintColor(), 10).count, 0);
}

TEST_F(RendererTest, ALongTextBeingTypedShowsItsEndAndRoundedFieldsDrawTheirBox) {
  auto field = std::make_shared<TextField>(Rect(20, 40, 100, 30));
  field->setBorderStyle(TextBorderStyle::RoundedRect);
  page().addSubview(field);
  // Typing through the driver leaves the field in editing with the caret after the last digit;
  // setText() alone would not show a caret.
  ASSERT_TRUE(driver_.type(field, "1234567890123456789012345"));
  const Canvas canvas = picture();
  const Rect area = inWindow(*field);
  const auto ink = findPixels(canvas, area, isInk);
  EXPECT_GT(ink.count, 100);
  const auto caret = findColor(canvas, area, field->tintColor(), 10);
  EXPECT_GT(caret.count, 10);
  // The field ends at x = 120, so the caret belongs near 113. Without scrolling, 25 digits would
  // carry it past the edge and out of view.
  EXPECT_NEAR(caret.centre().x, area.maxX() - 7, 3) << "the caret at the end, the start scrolled away";
  // The field's left edge is at x = 20, and 20.25 is the middle of the first pixel column there,
  // halfway down the field.
  EXPECT_TRUE(near(canvas.colorAt({20.25, 55}), Color::white(0.8), 4)) << "the box's edge";
}

// --- Bars --------------------------------------------------------------------------------------

TEST_F(RendererTest, NavigationBarReachesUnderTheStatusBarWithItsTitleAndBackButton) {
  auto first = std::make_shared<ViewController>();
  first->setTitle("首页");
  auto second = std::make_shared<ViewController>();
  second->setTitle("订单");
  auto stack = std::make_shared<NavigationController>(first);
  driver_.show(stack);
  // Pushed without animation, so the second screen is in place after one pump and the bar shows
  // its title along with a back button to the first.
  stack->pushViewController(second, false);
  driver_.pump();
  auto bar = stack->navigationBar();
  bar->setBackgroundImage(Image::filled(4, 4, 0, 128, 0));
  TextAttributes title{Font::boldSystemFontOfSize(18), kWhite};
  bar->setTitleTextAttributes(title);
  // Lets the bar take up the background and title look that were set after it was first laid out.
  driver_.pump();

  const Canvas canvas = picture();
  const Color green = Color::rgb(0, 128, 0);
  EXPECT_TRUE(near(canvas.colorAt({100, 10}), green, 2)) << "under the status bar";
  EXPECT_TRUE(near(canvas.colorAt({100, 62}), green, 2));
  // The bar's green must stop between 62 and 66. The wide tolerance of 40 makes this a demand for
  // a clearly different colour.
  EXPECT_FALSE(near(canvas.colorAt({100, 66}), green, 40));
  const auto titleInk = findColor(canvas, inWindow(*bar->titleLabel()), kWhite, 20);
  EXPECT_GT(titleInk.count, 40);
  EXPECT_NEAR(titleInk.centre().x, 187.5, 3);
  ASSERT_TRUE(bar->backButton());
  // Thin strokes mix with the green behind them, so the tint is matched loosely.
  EXPECT_GT(findColor(canvas, inWindow(*bar->backButton()), bar->itemTintColor(), 40).count, 30)
      << "the back button's title over the bar";
}

TEST_F(RendererTest, TabBarShowsTitlesInTheirStateColoursTintedPicturesAndBadges) {
  auto tabs = std::make_shared<TabBarController>();
  auto first = std::make_shared<ViewController>();
  auto second = std::make_shared<ViewController>();
  tabs->setViewControllers({first, second});
  // Black, 40 pixels at scale 2, so 20 points. Finding blue or grey in its place later proves that
  // the tint replaces the picture's own colour and uses only its shape.
  auto picture20 = std::make_shared<Image>(40, 40, Image::filled(40, 40, 0, 0, 0)->rgba(), 2.0);
  first->tabBarItem()->setTitle("首页");
  first->tabBarItem()->setImage(picture20);
  second->tabBarItem()->setTitle("我的");
  second->tabBarItem()->setImage(picture20);
  second->tabBarItem()->setBadgeValue("3");
  tabs->tabBar()->setSelectedImageTintColor(kBlue);
  driver_.show(tabs);

  const Canvas canvas = picture();
  const auto& buttons = tabs->tabBar()->itemButtons();
  ASSERT_EQ(buttons.size(), 2u);
  // The first tab is the selected one here, since nothing else has been chosen; the second must
  // keep the unselected tint.
  const Rect selected = inWindow(*buttons[0]->imageView());
  const Rect other = inWindow(*buttons[1]->imageView());
  EXPECT_TRUE(near(canvas.colorAt({selected.midX(), selected.midY()}), kBlue, 3)) << "selected picture tinted";
  EXPECT_TRUE(near(canvas.colorAt({other.midX(), other.midY()}), TabBarPainter::kUnselectedTint, 3));
  const Rect badge = TabBarPainter::badgeFrame(*buttons[1], TabBarPainter::kBadgeHeight);
  // badgeFrame() answers in the tab bar's coordinates, so the bar's own place in the window is
  // added before looking for pixels.
  const Rect badgeInWindow(inWindow(*tabs->tabBar()).x() + badge.x(), inWindow(*tabs->tabBar()).y() + badge.y(),
                           badge.width(), badge.height());
  EXPECT_GT(findColor(canvas, badgeInWindow, TabBarPainter::kBadgeColor, 3).count, 100);
  EXPECT_GT(findColor(canvas, badgeInWindow, kWhite, 40).count, 5) << "its number";
}

// --- Above the screens ---------------------------------------------------------------------

TEST_F(RendererTest, AnAlertDimsEverythingAndShowsItsBoxAboveTheStatusBar) {
  // White below the dimming makes its strength readable: 255 * 0.6 = 153 is white under a 40%
  // black layer.
  page().setBackgroundColor(kWhite);
  auto alert = std::make_shared<AlertView>(std::string("提示"), std::string("确定删除？"), std::weak_ptr<AlertViewDelegate>(),
                                           std::string("取消"), std::vector<std::string>{"确定"});
  alert->show();
  driver_.advance(ScreenTransition::kAlertDuration);  // once it has come in
  const Canvas canvas = picture();
  EXPECT_TRUE(near(canvas.colorAt({100, 10}), Color::rgb(153, 153, 153), 3)) << "the status bar is dimmed too";
  EXPECT_TRUE(near(canvas.colorAt({5, 600}), Color::rgb(153, 153, 153), 3));
  const auto& buttons = alert->buttons();
  ASSERT_EQ(buttons.size(), 2u);
  for (const auto& button : buttons) {
    // The title of each button, the cancel button included, is looked for inside that button's own
    // area, so a title drawn over its neighbour would fail.
    const auto ink = findColor(canvas, inWindow(*button), Color::systemBlueColor(), 40);
    EXPECT_GT(ink.count, 30) << button->currentTitle();
    EXPECT_NEAR(ink.centre().x, inWindow(*button).midX(), 3);
  }
}

// Built with no title and no destructive button, so the sheet has three buttons: the two choices
// and cancel.
TEST_F(RendererTest, AnActionSheetRisesFromTheBottomWithItsCancelButtonApart) {
  auto sheet = std::make_shared<ActionSheet>(std::nullopt, std::weak_ptr<ActionSheetDelegate>(), std::string("取消"),
                                             std::nullopt, std::vector<std::string>{"拍照", "从相册选择"});
  sheet->showInView(screen_->view());
  driver_.advance(ScreenTransition::kAlertDuration);  // once it has come in
  const Canvas canvas = picture();
  EXPECT_TRUE(near(canvas.colorAt({100, 100}), Color::rgb(153, 153, 153), 3));
  const auto& buttons = sheet->buttons();
  ASSERT_EQ(buttons.size(), 3u);
  double lowest = 0;
  for (const auto& button : buttons) {
    const Rect area = inWindow(*button);
    EXPECT_GT(area.minY(), 667.0 / 2) << button->currentTitle();
    // Four points in from the left at mid height is the button's face, clear of the centred title.
    EXPECT_TRUE(near(canvas.colorAt({area.minX() + 4, area.midY()}), Color::white(0.97), 3));
    EXPECT_NEAR(findColor(canvas, area, Color::systemBlueColor(), 40).middle().x, area.midX(), 1);
    lowest = std::max(lowest, area.maxY());
  }
  // Both sides come from the same calculation on the same button when cancel is lowest, so they
  // can be compared exactly.
  EXPECT_EQ(lowest, inWindow(*buttons[static_cast<std::size_t>(sheet->cancelButtonIndex())]).maxY())
      << "cancel at the bottom";
}

TEST_F(RendererTest, TheProgressOverlayTurnsItsSpinnerAndFadesOut) {
  auto overlay = std::make_shared<ProgressOverlay>();
  overlay->showInView(screen_->view(), "加载中...");
  driver_.pump();
  const Rect spinner = overlay->spinnerFrame();
  // spinnerFrame() is relative to the overlay, so the overlay's window position is added to get an
  // area of the picture.
  const Rect inPage(inWindow(*overlay).x() + spinner.x(), inWindow(*overlay).y() + spinner.y(), spinner.width(),
                    spinner.height());
  const Canvas first = picture();
  // This is about the frame rendered last, so it is asked straight after a picture taken while the
  // spinner turns.
  EXPECT_TRUE(renderer_.lastFrameMoved());
  auto bright = [](const Color& c) { return c.red255() > 200; };
  const auto before = findPixels(first, inPage, bright);
  EXPECT_GT(before.count, 20);
  driver_.advance(0.25);
  const auto after = findPixels(picture(), inPage, bright);
  // The spokes differ in brightness, so the middle of the bright pixels travels as they turn; a
  // spinner standing still would give a distance of 0.
  EXPECT_GT(std::abs(after.centre().x - before.centre().x) + std::abs(after.centre().y - before.centre().y), 0.5)
      << "the bright spokes went round";

  overlay->hide(true);
  driver_.advance(ProgressOverlay::kFadeDuration / 2);
  // The point lies 30 points below the spinner. The two limits shut out both an overlay still at
  // full strength and one already gone, which would leave the white page.
  const Color half = picture().colorAt({inPage.midX(), inPage.maxY() + 30});
  EXPECT_GT(half.red255(), 60);
  EXPECT_LT(half.red255(), 230) << "half faded";
  // One and a half fade durations have passed by now, so the end of the fade is well behind and
  // the page must be plain white again.
  driver_.advance(ProgressOverlay::kFadeDuration);
  EXPECT_TRUE(near(picture().colorAt({inPage.midX(), inPage.maxY() + 30}), kWhite, 2));
}

// --- A look at the window costs what shows -------------------------------------------------

// A scrolled list of 2,000 rows in a view that does not clip (as a web page's blocks lie): a
// look at the window reads the rows that show, and a change to one off screen changes its
// fingerprint only once it scrolls into view, as the picture does.
TEST_F(RendererTest, AFingerprintReadsTheViewsThatShowNotThoseScrolledAway) {
  constexpr int kRows = 2000;
  constexpr double kRowHeight = 20;
  auto scroll = std::make_shared<ScrollView>(Rect(0, 100, 375, 400));
  auto content = std::make_shared<View>(Rect(0, 0, 375, kRows * kRowHeight));
  std::vector<std::shared_ptr<Label>> rows;
  for (int i = 0; i < kRows; ++i) {
    auto row = std::make_shared<Label>(Rect(0, i * kRowHeight, 375, kRowHeight));
    row->setText("row " + std::to_string(i));
    content->addSubview(row);
    rows.push_back(row);
  }
  scroll->addSubview(content);
  scroll->setContentSize(Size{375, kRows * kRowHeight});
  page().addSubview(scroll);

  // The same time, 0, is passed on every call, so only a change in the views can make two
  // fingerprints differ.
  const auto atTop = renderer_.fingerprint(driver_.window(), 0);
  const std::size_t shownRows = static_cast<std::size_t>(400 / kRowHeight);
  // 400 / 20 = 20 rows fit in the scroll view. The other 20 are an allowance for the views around
  // them and rows cut by an edge, still far below 2,000.
  EXPECT_LE(renderer_.lastDigestedViews(), shownRows + 20) << "the rows on screen and what holds them";

  // Row 1000 lies 20,000 points down the content, while only the first 400 points show.
  rows[1000]->setText("changed far below");
  EXPECT_EQ(renderer_.fingerprint(driver_.window(), 0), atTop) << "nothing that shows changed";
  rows[5]->setText("changed on screen");
  const auto changed = renderer_.fingerprint(driver_.window(), 0);
  EXPECT_NE(changed, atTop);

  // The offset of 19,900 puts row 1000 at 100 points below the scroll view's top, with rows 995 to
  // 1014 in view.
  scroll->setContentOffset(Point{0, 1000 * kRowHeight - 100});
  const auto scrolled = renderer_.fingerprint(driver_.window(), 0);
  EXPECT_NE(scrolled, changed);
  EXPECT_LE(renderer_.lastDigestedViews(), shownRows + 20);
  rows[1000]->setText("changed again");
  const auto shownChange = renderer_.fingerprint(driver_.window(), 0);
  EXPECT_NE(shownChange, scrolled) << "now it shows";
  // A row moved into view from far away, with the list where it is.
  rows[1999]->setFrame(Rect(0, 1001 * kRowHeight, 375, kRowHeight));
  // Row 1999 now lies at 20,020, on top of row 1001 and in view. Neither its index nor its earlier
  // place may be used to pass it over.
  EXPECT_NE(renderer_.fingerprint(driver_.window(), 0), shownChange);
}

// Only the shape is checked, five characters with a colon in the third place, and not which hour
// comes out.
TEST(StatusBarPainterTest, TimeTextIsHoursAndMinutes) {
  EXPECT_EQ(StatusBarPainter::timeText(1767225600.0).size(), 5u);
  EXPECT_EQ(StatusBarPainter::timeText(1767225600.0)[2], ':');
}

}  // namespace
}  // namespace kit
