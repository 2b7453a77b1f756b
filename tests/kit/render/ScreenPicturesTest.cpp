// The welcome and login screens as they draw: buttons, fields and titles where the layout
// puts them.
#include "PixelProbe.h"
#include "account/LoginViewController.h"
#include "kit/foundation/Clock.h"
#include "kit/media/Image.h"
#include "kit/render/ImagePainter.h"
#include "kit/render/KeyboardStandIn.h"
#include "kit/render/Renderer.h"
#include "kit/render/TextFieldPainter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "screen/BaseNavigationController.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "shell/LoadingViewController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kit {
namespace {

using testing::findColor;
using testing::findPixels;
using testing::inWindow;
using testing::near;

// The high limit on all three channels counts the solid inside of white strokes and leaves out
// their blended edges and the coloured backgrounds.
bool isWhite(const Color& c) { return c.red255() > 235 && c.green255() > 235 && c.blue255() > 235; }

// The placeholder's grey is a little blue; the edges of black text on white are plain grey.
bool isPlaceholderInk(const Color& c) {
  // The second condition does the sorting: a plain grey such as 199,199,199 has a difference of 0
  // and is refused, however near it is to the placeholder's colour.
  return near(c, TextFieldPainter::kPlaceholderColor, 30) && c.blue255() - c.red255() >= 3;
}

// The colour of a picture at a point, for a picture drawn one point to one point.
Color pixelOf(const Image& image, Point at) {
  // Points become pixels by the image's scale, cut down to whole numbers. The point must lie
  // inside the picture, as nothing here checks it.
  const int x = static_cast<int>(at.x * image.scale());
  const int y = static_cast<int>(at.y * image.scale());
  // Rows follow one another with 4 bytes to a pixel. At scale 2 in a picture 750 pixels wide, the
  // point 60,300 is pixel 120,600 and starts at byte (600 * 750 + 120) * 4 = 1,800,480. The fourth
  // byte is left out, so the result matches the screen only where the picture is opaque.
  const auto* p = &image.rgba()[(static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4];
  return Color::rgb(p[0], p[1], p[2]);
}

// Each test starts on the welcome screen inside a navigation controller and moves on by taps and
// typing, as a user would. Positions are asked of the live views, so the checks follow the layout,
// while the colours are fixed here or read from the app's pictures.
class ScreenPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before any screen is built, so that the bars made afterwards take up the app's look.
    lz::BaseNavigationController::load();
    welcome_ = std::make_shared<lz::LoadingViewController>();
    driver_.show(std::make_shared<NavigationController>(welcome_));
  }
  // The app's bar look is the whole program's; the tests after these draw the kit's own bars.
  void TearDown() override { NavigationBar::resetAppearance(); }

  // The window once the screen a tap opened has slid in. LANZHI_RENDER_DUMP=<folder> keeps each
  // picture as <test name>.png for a look.
  Canvas picture() {
    // Must come before the render: a screen still sliding in would be drawn away from the place
    // its layout gives, and the pixel checks would miss it.
    ScreenTransitions::shared().finishAll();
    Canvas canvas = renderer_.render(driver_.window(), Clock::now());
    if (const char* folder = std::getenv("LANZHI_RENDER_DUMP")) {
      canvas.writePng(std::string(folder) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    }
    return canvas;
  }

  // The title's ink is centred on the title label, which lies inside its button.
  static void expectTitleOn(const Canvas& canvas, const Button& button, const std::function<bool(const Color&)>& ink) {
    auto label = const_cast<Button&>(button).titleLabel();
    const Rect title = inWindow(*label);
    // An empty area would hold no pixels to judge. ASSERT leaves only this helper, so the test
    // that called it is marked failed but goes on.
    ASSERT_FALSE(title.isEmpty());
    const auto spot = findPixels(canvas, title, ink);
    EXPECT_GT(spot.count, 60) << "the title's strokes are drawn";
    EXPECT_NEAR(spot.centre().x, title.midX(), 3);
    EXPECT_NEAR(spot.centre().y, title.midY(), 3);
    const Rect buttonArea = inWindow(button);
    EXPECT_GE(title.minX(), buttonArea.minX());
    EXPECT_LE(title.maxX(), buttonArea.maxX());
  }

  test::ScreenDriver driver_;
  Renderer renderer_{2};
  std::shared_ptr<lz::LoadingViewController> welcome_;
};

TEST_F(ScreenPicturesTest, WelcomeScreenShowsItsThreeButtonsOverItsPicture) {
  const Canvas canvas = picture();
  // The window is 375 x 667 points, drawn at 2 pixels to a point.
  EXPECT_EQ(canvas.pixelWidth(), 750);
  EXPECT_EQ(canvas.pixelHeight(), 1334);

  const Rect login = inWindow(*welcome_->loginBtn());
  // Six points in from either side, at mid height, is the button's face: past the edge and short
  // of the title.
  EXPECT_TRUE(near(canvas.colorAt({login.minX() + 6, login.midY()}), Color::rgb(41, 151, 236), 2));
  EXPECT_TRUE(near(canvas.colorAt({login.maxX() - 6, login.midY()}), Color::rgb(41, 151, 236), 2));
  // The first pixel of the corner, which the rounding leaves to the picture behind.
  EXPECT_FALSE(near(canvas.colorAt({login.minX() + 0.25, login.minY() + 0.25}), Color::rgb(41, 151, 236), 30))
      << "rounded corners";
  expectTitleOn(canvas, *welcome_->loginBtn(), isWhite);
  expectTitleOn(canvas, *welcome_->newButton(), isWhite);
  expectTitleOn(canvas, *welcome_->forgotButton(), isWhite);

  // Between the two small buttons only the picture shows, filling the screen point for point.
  const Rect left = inWindow(*welcome_->newButton());
  const Rect right = inWindow(*welcome_->forgotButton());
  // Kept 4 points clear of each button, hence the 8 taken off the width, so that their edges don't
  // count.
  const Rect gap(left.maxX() + 4, left.minY(), right.minX() - left.maxX() - 8, left.height());
  EXPECT_EQ(findPixels(canvas, gap, isWhite).count, 0);
  // The placeholder's fill here would mean the background picture had not been found.
  EXPECT_EQ(findColor(canvas, gap, ImagePainter::kPlaceholderFill, 2).count, 0);
  const auto background = Image::named("loading_bg");
  ASSERT_FALSE(background->isPlaceholder());
  for (const Point at : {Point{60, 300}, Point{187, 600}, Point{gap.midX(), gap.midY()}}) {
    EXPECT_TRUE(near(canvas.colorAt(at), pixelOf(*background, at), 3)) << at.x << "," << at.y;
  }
}

TEST_F(ScreenPicturesTest, LoginScreenShowsItsBarFieldsAndButtons) {
  // The tap goes by the button's title and opens the login screen; without that screen nothing
  // below has a meaning, so the test stops if it fails.
  ASSERT_TRUE(driver_.tap("登录"));
  auto login = driver_.topScreenAs<lz::LoginViewController>();
  ASSERT_TRUE(login);
  auto phone = login->phoneTextField();
  auto password = login->passwrodTextField();

  Canvas canvas = picture();
  auto bar = driver_.shownNavigationController()->navigationBar();
  const auto title = findPixels(canvas, inWindow(*bar->titleLabel()), isWhite);
  EXPECT_GT(title.count, 60);
  EXPECT_NEAR(title.centre().x, 375.0 / 2, 3) << "the title in the middle of the bar";
  const auto barPicture = Image::named("common_bg");
  ASSERT_FALSE(barPicture->isPlaceholder());
  // The bar's picture starts at the window's top left corner and is drawn point for point, so the
  // same coordinates serve for the canvas and for the picture.
  EXPECT_TRUE(near(canvas.colorAt({100, 10}), pixelOf(*barPicture, {100, 10}), 3))
      << "the bar's background reaches under the status bar";
  EXPECT_TRUE(near(canvas.colorAt({100, 60}), pixelOf(*barPicture, {100, 60}), 3));

  for (const auto& field : {phone, password}) {
    const Rect room = TextFieldPainter::textRect(*field, field->bounds());
    // textRect() is relative to the field, so its x is moved by the field's window position. The
    // field's full height is kept, since only the horizontal place matters here.
    const Rect area(inWindow(*field).x() + room.x(), inWindow(*field).y(), room.width(), field->bounds().height());
    const auto placeholder = findPixels(canvas, area, isPlaceholderInk);
    EXPECT_GT(placeholder.count, 40) << field->placeholder();
    EXPECT_LT(placeholder.centre().x, area.midX()) << "left-aligned";
  }
  const Rect button = inWindow(*login->loginButton());
  EXPECT_TRUE(near(canvas.colorAt({button.minX() + 6, button.midY()}), lz::PageStyle::kActionColor, 2));
  expectTitleOn(canvas, *login->loginButton(), isWhite);
  // This title is dark and neutral, so its ink is told by a low red that is nearly equal to the
  // blue.
  expectTitleOn(canvas, *login->forgetButton(),
                [](const Color& c) { return c.red255() < 160 && std::abs(c.red255() - c.blue255()) < 4; });
  // Below the login button near the left edge, where only the page's own background shows.
  EXPECT_TRUE(near(canvas.colorAt({5, inWindow(*login->loginButton()).maxY() + 60}), lz::palette::kPage, 2));
}

TEST_F(ScreenPicturesTest, TypingShowsTheTextTheSecureDotsTheCaretAndTheKeyboard) {
  ASSERT_TRUE(driver_.tap("登录"));
  auto login = driver_.topScreenAs<lz::LoginViewController>();
  auto phone = login->phoneTextField();
  auto password = login->passwrodTextField();
  // The phone number goes in first and the password second, which leaves the password field as the
  // one being edited for the caret checks.
  ASSERT_TRUE(driver_.type(phone, "13800000000"));
  ASSERT_TRUE(driver_.type(password, "secret"));

  Canvas canvas = picture();
  auto dark = [](const Color& c) { return c.red255() < 90 && c.green255() < 90 && c.blue255() < 90; };
  const Rect phoneArea = inWindow(*phone);
  const Rect passwordArea = inWindow(*password);
  EXPECT_GT(findPixels(canvas, phoneArea, dark).count, 100) << "the number";
  EXPECT_EQ(findPixels(canvas, phoneArea, isPlaceholderInk).count, 0) << "no placeholder";
  const auto dots = findPixels(canvas, passwordArea, dark);
  EXPECT_GT(dots.count, 30);
  // A full stop would sit low on the line; the dots must be centred on the field to within 2
  // points.
  EXPECT_NEAR(dots.centre().y, passwordArea.midY(), 2) << "dots sit on the middle of the line";

  // The caret is the only thing looked for in the tint colour, so finding it in one field and not
  // in the other tells which is being edited.
  const Color tint = password->tintColor();
  EXPECT_GT(findColor(canvas, passwordArea, tint, 10).count, 20) << "the caret in the field being edited";
  EXPECT_EQ(findColor(canvas, phoneArea, tint, 10).count, 0);

  ASSERT_TRUE(driver_.window().isKeyboardVisible());
  // The panel's place is asked of the window, and the point tested is at its left edge just below
  // the top.
  const Rect panel = KeyboardStandIn::panelFrame(driver_.window());
  EXPECT_TRUE(near(canvas.colorAt({1, panel.minY() + 3}), KeyboardStandIn::kPanelColor, 2));
  // No lift means the window's content is not moved up for the keyboard, so the field areas taken
  // from the layout match the picture.
  EXPECT_DOUBLE_EQ(KeyboardStandIn::lift(driver_.window()), 0) << "the fields lie high enough";
}

}  // namespace
}  // namespace kit
