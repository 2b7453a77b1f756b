// What must fit where a phone makes it fit: the keyboard's caps with their labels and the
// number pad for digits, a badge whose number is wider than its circle, and a search bar as
// a navigation bar's title view between the bar's items.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/media/Image.h"
#include "kit/render/KeyboardStandIn.h"
#include "kit/render/Renderer.h"
#include "kit/render/TextFieldPainter.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/CountBadge.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace kit {
namespace {

using testing::findColor;
using testing::findPixels;
using testing::inset;
using testing::inWindow;
using testing::near;

// All three channels must be dark, so a saturated colour such as the badge's red does not count as
// ink.
bool isFittingInk(const Color& c) { return c.red255() < 100 && c.green255() < 100 && c.blue255() < 100; }
// All three channels must be bright, which picks white digits or labels out of a red or blue
// ground.
bool isFittingWhite(const Color& c) { return c.red255() > 230 && c.green255() > 230 && c.blue255() > 230; }

class FittingLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_shared<ViewController>();
    driver_.show(screen_);
  }

  std::shared_ptr<TextField> addField(KeyboardType type, ReturnKeyType returnKey = ReturnKeyType::Default,
                                      double top = 100) {
    auto field = std::make_shared<TextField>(Rect(20, top, 200, 30));
    field->setKeyboardType(type);
    field->setReturnKeyType(returnKey);
    screen_->view()->addSubview(field);
    return field;
  }

  // The window once the keyboard has slid into place.
  Canvas picture() {
    // Each call moves the clock on by this much, so other animations running at the time advance
    // too.
    driver_.advance(Window::kKeyboardDuration);
    Canvas canvas = renderer_.render(driver_.window(), Clock::now());
    // When the variable names a folder, the picture is also saved there under the test's name. A
    // test that takes several pictures keeps the last one, since each overwrites the one before.
    if (const char* folder = std::getenv("LANZHI_RENDER_DUMP")) {
      canvas.writePng(std::string(folder) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    }
    return canvas;
  }

  // Answers the first key with exactly this label, or nothing when the current layout has none,
  // which the number pad test uses to show that the letters are gone.
  std::optional<KeyboardStandIn::Key> key(const std::string& label) const {
    for (const auto& k : KeyboardStandIn::keys(driver_.window())) {
      if (k.label == label) return k;
    }
    return std::nullopt;
  }
  // Finds keys whose label varies, such as the return key with its title, or that are sought for
  // what they do.
  std::optional<KeyboardStandIn::Key> key(KeyboardStandIn::Key::Role role) const {
    for (const auto& k : KeyboardStandIn::keys(driver_.window())) {
      if (k.role == role) return k;
    }
    return std::nullopt;
  }

  // The label's ink lies on its cap, around the cap's middle.
  static void expectLabelOn(const Canvas& canvas, const KeyboardStandIn::Key& cap,
                            const std::function<bool(const Color&)>& ink) {
    SCOPED_TRACE(cap.label);
    // The inset keeps the cap's border and the ground around it from being counted as ink.
    const auto spot = findPixels(canvas, inset(cap.frame, 1), ink);
    EXPECT_GT(spot.count, 15) << "the label is drawn";
    EXPECT_NEAR(spot.middle().x, cap.frame.midX(), 3);
    // Looser than across, because letters such as "q" and "p" have tails and their ink lies off
    // the middle of the cap.
    EXPECT_NEAR(spot.middle().y, cap.frame.midY(), 8);
  }

  test::ScreenDriver driver_;
  // Two pixels a point, so small labels have enough pixels to count.
  Renderer renderer_{2};
  std::shared_ptr<ViewController> screen_;
};

// --- The keyboard --------------------------------------------------------------------------

TEST_F(FittingLookTest, TheLetterKeyboardsCapsCarryTheirLabelsAndTheReturnKeyTheFieldsTitle) {
  struct Case {
    ReturnKeyType returnKey;
    const char* title;
    Color cap;
  };
  // A plain return key has the grey of the function keys; one with an action of its own turns
  // blue.
  for (const Case& c : {Case{ReturnKeyType::Default, "换行", KeyboardStandIn::kFunctionKeyColor},
                        Case{ReturnKeyType::Search, "搜索", Color::systemBlueColor()},
                        Case{ReturnKeyType::Done, "完成", Color::systemBlueColor()}}) {
    SCOPED_TRACE(c.title);
    auto field = addField(KeyboardType::Default, c.returnKey);
    // The keyboard follows the first responder, so the field has to be tapped before there is a
    // layout to ask for.
    ASSERT_TRUE(driver_.tap(field));
    ASSERT_EQ(KeyboardStandIn::layout(driver_.window()), KeyboardStandIn::Layout::Letters);
    const Canvas canvas = picture();
    const Rect panel = KeyboardStandIn::panelFrame(driver_.window());
    for (const char* letter : {"q", "p", "a", "l", "m"}) {
      auto cap = key(letter);
      ASSERT_TRUE(cap) << letter;
      EXPECT_TRUE(panel.contains(cap->frame.origin)) << letter;
      // Close to the cap's top left corner, clear of the label in the middle, so this reads the
      // cap's own colour.
      EXPECT_TRUE(near(canvas.colorAt({cap->frame.minX() + 2, cap->frame.minY() + 4}), Color::whiteColor(), 3));
      expectLabelOn(canvas, *cap, isFittingInk);
    }
    auto space = key(KeyboardStandIn::Key::Role::Space);
    ASSERT_TRUE(space);
    EXPECT_GT(space->frame.width(), 150);
    expectLabelOn(canvas, *space, isFittingInk);
    auto remove = key(KeyboardStandIn::Key::Role::Delete);
    ASSERT_TRUE(remove);
    expectLabelOn(canvas, *remove, isFittingInk);
    EXPECT_GT(remove->frame.minX(), key("m")->frame.maxX()) << "delete at the end of the last letter row";

    auto enter = key(KeyboardStandIn::Key::Role::Return);
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->label, c.title);
    EXPECT_TRUE(near(canvas.colorAt({enter->frame.minX() + 3, enter->frame.minY() + 4}), c.cap, 3));
    // The ink to look for depends on the cap: dark on the grey one, white on the blue ones.
    expectLabelOn(canvas, *enter, c.returnKey == ReturnKeyType::Default ? isFittingInk : isFittingWhite);
    // Each round adds its own field at the same place, so the old one must go before the next tap.
    field->removeFromSuperview();
  }
}

TEST_F(FittingLookTest, AFieldForDigitsBringsUpTheNumberPad) {
  struct Case {
    KeyboardType type;
    std::string corner;  // the label of the key left of 0, "" for none
  };
  // The three pads differ in the key left of 0: none, a decimal point, or the phone's symbols.
  for (const Case& c : {Case{KeyboardType::NumberPad, ""}, Case{KeyboardType::DecimalPad, "."},
                        Case{KeyboardType::PhonePad, "+*#"}}) {
    SCOPED_TRACE(c.corner);
    auto field = addField(c.type);
    ASSERT_TRUE(driver_.tap(field));
    ASSERT_EQ(KeyboardStandIn::layout(driver_.window()), KeyboardStandIn::Layout::NumberPad);
    EXPECT_FALSE(key("q")) << "no letters";
    const Canvas canvas = picture();
    const Rect panel = KeyboardStandIn::panelFrame(driver_.window());
    for (const char* digit : {"1", "5", "9", "0"}) {
      auto cap = key(digit);
      ASSERT_TRUE(cap) << digit;
      // With four keys in a row none could be wider than a quarter of the panel.
      EXPECT_GT(cap->frame.width(), panel.width() / 4) << "three keys a row";
      EXPECT_TRUE(near(canvas.colorAt({cap->frame.minX() + 3, cap->frame.minY() + 4}), Color::whiteColor(), 3));
      expectLabelOn(canvas, *cap, isFittingInk);
    }
    EXPECT_NEAR(key("5")->frame.midX(), panel.midX(), 1) << "5 in the middle column";
    EXPECT_NEAR(key("0")->frame.midX(), panel.midX(), 1);
    EXPECT_LT(key("1")->frame.maxY(), key("4")->frame.minY());
    EXPECT_EQ(key("2")->hint, "ABC");
    // Where the corner has no label its place is still held by a blank key, which keeps 0 in the
    // middle column.
    if (c.corner.empty()) {
      EXPECT_TRUE(key(KeyboardStandIn::Key::Role::Blank));
    } else {
      ASSERT_TRUE(key(c.corner));
      EXPECT_NEAR(key(c.corner)->frame.maxY(), key("0")->frame.maxY(), 1);
    }
    auto remove = key(KeyboardStandIn::Key::Role::Delete);
    ASSERT_TRUE(remove);
    EXPECT_GT(remove->frame.minX(), key("0")->frame.maxX());
    expectLabelOn(canvas, *remove, isFittingInk);
    EXPECT_FALSE(key(KeyboardStandIn::Key::Role::Return)) << "a number pad has no return key";
    field->removeFromSuperview();
  }
}

TEST_F(FittingLookTest, TheKeyboardIsRedrawnWhenTheFieldAsksForAnotherOne) {
  auto field = addField(KeyboardType::Default);
  ASSERT_TRUE(driver_.tap(field));
  // All the fingerprints are taken for time 0, so a difference between them comes from what is
  // shown and not from the clock.
  const auto letters = renderer_.fingerprint(driver_.window(), 0);
  // The field is being edited already; the keyboard on screen has to follow the change without
  // another tap.
  field->setReturnKeyType(ReturnKeyType::Search);
  const auto search = renderer_.fingerprint(driver_.window(), 0);
  EXPECT_NE(search, letters);
  field->setKeyboardType(KeyboardType::NumberPad);
  EXPECT_NE(renderer_.fingerprint(driver_.window(), 0), search);
  EXPECT_EQ(KeyboardStandIn::layout(driver_.window()), KeyboardStandIn::Layout::NumberPad);
}

// --- Badges --------------------------------------------------------------------------------

TEST_F(FittingLookTest, ABadgeWiderThanItsCircleGrowsAboutItsCentreAndKeepsItsHeight) {
  auto button = std::make_shared<Button>(Rect(200, 100, 23, 23));
  screen_->view()->addSubview(button);
  auto badge = CountBadge::attach(button);
  // In the button's own coordinates: it reaches from 15 to 30 across a button 23 wide, so it
  // overhangs the top right corner. Its middle is at 22.5, and a badge grown to 25 would run from
  // 10 to 35.
  const Rect circle(15, -5, 15, 15);
  badge->setCircleFrame(circle);
  const Color red = Color::rgb(255, 0, 0);

  badge->setCount(3);
  EXPECT_EQ(badge->frame(), circle) << "one digit fits the circle";
  badge->setCount(128);
  driver_.pump();
  const Rect grown = badge->frame();
  EXPECT_GT(grown.width(), 15);
  EXPECT_DOUBLE_EQ(grown.height(), 15);
  EXPECT_DOUBLE_EQ(grown.y(), circle.y());
  EXPECT_DOUBLE_EQ(grown.midX(), circle.midX());
  // The circle set by the caller stays as it was while the frame grows, which lets the badge
  // return to it below.
  EXPECT_EQ(badge->circleFrame(), circle);

  const Canvas canvas = picture();
  const Rect shown = inWindow(*badge);
  // A strip 2 points high through the middle, reaching 4 points past either side. The distance
  // between the outermost red pixels is measured, so the digits interrupting the red do not
  // matter.
  const auto fill = findColor(canvas, Rect(shown.x() - 4, shown.midY() - 1, shown.width() + 8, 2), red, 3);
  EXPECT_GT(fill.maxX - fill.minX, 15) << "the red pill is wider than the circle";
  const auto digits = findPixels(canvas, shown, isFittingWhite);
  EXPECT_GT(digits.count, 40) << "the number is drawn at its size";
  // Checks the spread as well as the amount of white, since digits drawn on top of one another
  // could pass the count alone.
  EXPECT_GT(digits.maxX - digits.minX, 10) << "three digits side by side, not shrunk into a smear";

  badge->setCount(2);
  EXPECT_EQ(badge->frame(), circle) << "back to the circle";
}

// --- A title view between the bar's items --------------------------------------------------

TEST_F(FittingLookTest, ASearchBarAsTitleViewLiesBetweenTheBackItemAndTheBarsEnd) {
  auto first = std::make_shared<ViewController>();
  auto second = std::make_shared<ViewController>();
  auto stack = std::make_shared<NavigationController>(first);
  driver_.show(stack);
  stack->pushViewController(second, false);
  // 355 wide, more than is left beside a back item, so the bar has to narrow it.
  auto search = std::make_shared<SearchBar>(Rect(0, 0, 375 - 20, 30));
  search->setShowsCancelButton(true);
  search->setCancelButtonTitle("取消");
  second->navigationItem()->setTitleView(search);
  second->navigationItem()->setLeftBarButtonItem(
      std::make_shared<BarButtonItem>(Image::filled(24, 24, 255, 0, 0), BarButtonItemStyle::Plain));
  auto bar = stack->navigationBar();
  bar->setBackgroundImage(Image::filled(4, 4, 0, 128, 0));
  driver_.pump();
  // Typing gives the field dark text whose position can be checked against the magnifier.
  ASSERT_TRUE(driver_.type(search->searchField(), "面霜"));
  driver_.pump();

  auto back = bar->leftItemView();
  ASSERT_TRUE(back);
  const Rect backArea = inWindow(*back);
  const Rect searchArea = inWindow(*search);
  EXPECT_GE(searchArea.minX(), backArea.maxX()) << "clear of the back item";
  EXPECT_LE(searchArea.maxX(), 375);
  // Checked in addition to the edges, because the search bar must have been made smaller and not
  // merely moved.
  EXPECT_LT(searchArea.width(), 355) << "narrowed to the room";
  EXPECT_DOUBLE_EQ(searchArea.height(), 30);

  const Canvas canvas = picture();
  const Rect backImage = inWindow(*back);
  EXPECT_GT(findColor(canvas, backImage, Color::rgb(255, 0, 0), 3).count, 50) << "the back item is not covered";
  auto field = search->searchField();
  const Rect fieldArea = inWindow(*field);
  // In the field's own coordinates, so it compares with the icon's width directly; the drawn text
  // further down is in window coordinates and needs the field's left edge added.
  const Rect text = TextFieldPainter::textRect(*field, field->bounds());
  EXPECT_GE(text.minX(), SearchBar::kIconWidth) << "the text starts after the magnifier";
  // Searches just the strip at the field's left that is reserved for the icon, with a wide
  // tolerance for its thin, blended strokes.
  const auto icon = findColor(canvas, Rect(fieldArea.x(), fieldArea.y(), SearchBar::kIconWidth, fieldArea.height()),
                              Color::rgb(142, 142, 147), 30);
  EXPECT_GT(icon.count, 20) << "the magnifier";
  const auto typed = findPixels(canvas, fieldArea, isFittingInk);
  EXPECT_GT(typed.count, 40);
  // The leftmost dark pixel of the drawn text, which confirms in the picture what the computed
  // rectangle promised.
  EXPECT_GE(typed.minX, fieldArea.minX() + SearchBar::kIconWidth);
}

}  // namespace
}  // namespace kit
