/*
 * Drives the payment password sheet and its digit boxes with simulated typing, taps and time. The
 * digits live in one text field, and the boxes show how many have been entered. A sheet is added
 * to a host screen, shown, and given the length of its slide to come to rest before a test touches
 * it. From there the tests cover the completion at the sixth digit, the spacing of the boxes, the
 * place of the panel above the keyboard, the dimming during the slide, and what outlasts hiding
 * and showing.
 */
#include "kit/foundation/Clock.h"
#include "kit/render/Renderer.h"
#include "kit/ui/KeyboardManager.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "payment/PayPasswordView.h"
#include "support/ScreenTest.h"

#include <string>
#include <vector>

namespace lz::test {
namespace {

class PasswordSheetTest : public ScreenTest {
 protected:
  // A screen whose content holds the sheet as its last subview, the sheet shown.
  std::shared_ptr<PayPasswordView> shownSheet() {
    auto host = open<BaseViewController>();
    auto sheet = PayPasswordView::create();
    host->view()->addSubview(sheet);
    sheet->showAnimated();
    // Lets the whole slide pass, so callers get a sheet at rest whose parts can be tapped.
    driver_.advance(PayPasswordView::kSlideDuration);
    driver_.pump();
    return sheet;
  }

  // Draws one character per box, "_" for an empty title and "·" for any other, so five digits in
  // six boxes read "·····_". What a filled box displays is not compared.
  static std::string dots(const CorePasswordView& boxes) {
    std::string shown;
    for (const auto& box : boxes.btns()) shown += box->currentTitle().empty() ? "_" : "·";
    return shown;
  }
};

TEST_F(PasswordSheetTest, DigitsFillTheBoxesUpToSixAndTheCompletionRunsAtEachSixth) {
  auto sheet = shownSheet();
  auto boxes = sheet->codePasswordView();
  std::vector<std::string> completions;
  boxes->setPasswordCompeleteBlock([&completions](const std::string& text) { completions.push_back(text); });
  ASSERT_EQ(boxes->btns().size(), 6u);

  struct Step {
    const char* action;  // digits to type, "<" for a deletion, "clear"
    const char* password;
    const char* dots;
    std::size_t completions;
    bool keyboardUp;
  };
  // Each row goes on from the state the row before left. The sixth digit runs the completion and
  // closes the keyboard. A seventh is refused without running it again, though typing brings the
  // keyboard back. After two deletions leave 1234, typing 90 reaches six once more and gives the
  // second completion. Clearing runs none.
  const Step steps[] = {
      {"12345", "12345", "·····_", 0, true},
      {"6", "123456", "······", 1, false},
      {"7", "123456", "······", 1, true},
      {"<", "12345", "·····_", 1, true},
      {"<", "1234", "····__", 1, true},
      {"90", "123490", "······", 2, false},
      {"clear", "", "______", 2, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.action);
    const std::string action = step.action;
    if (action == "<") {
      driver_.deleteBackward(boxes->tf());
    } else if (action == "clear") {
      boxes->clearPassword();
    } else {
      driver_.type(boxes->tf(), action);
    }
    EXPECT_EQ(boxes->password(), step.password);
    EXPECT_EQ(dots(*boxes), step.dots);
    EXPECT_EQ(completions.size(), step.completions);
    EXPECT_EQ(driver_.isKeyboardVisible(), step.keyboardUp);
  }
  // The completion receives the whole text, not just the digit that filled the last box.
  EXPECT_EQ(completions, (std::vector<std::string>{"123456", "123490"}));
}

TEST_F(PasswordSheetTest, WithoutACompletionTheKeyboardStaysAndNothingIsPasted) {
  auto sheet = shownSheet();
  auto boxes = sheet->codePasswordView();
  EXPECT_TRUE(driver_.tap(boxes));
  EXPECT_TRUE(driver_.isKeyboardVisible()) << "a touch on the boxes brings the number pad";
  // Six digits would fit the empty field, so it is pasting itself that is refused, not the length.
  EXPECT_FALSE(driver_.paste(boxes->tf(), "123456"));
  EXPECT_EQ(boxes->password(), "");
  EXPECT_FALSE(boxes->tf()->canPerformAction(kit::EditAction::Select));
  EXPECT_FALSE(boxes->tf()->canPerformAction(kit::EditAction::SelectAll));
  // An insertion that is too long is refused whole, not cut to six: the digits typed next start
  // from an empty field.
  EXPECT_FALSE(boxes->tf()->insertText("1234567")) << "no insertion takes the text past six";
  driver_.type(boxes->tf(), "654321");
  EXPECT_EQ(boxes->password(), "654321");
  // The sixth digit closes the keyboard only when a completion is set, and here there is none.
  EXPECT_TRUE(driver_.isKeyboardVisible());
  EXPECT_EQ(boxes->tf()->keyboardType(), kit::KeyboardType::NumberPad);
}

TEST_F(PasswordSheetTest, BoxCountChangesKeepTheLeftBoxesAndSpreadThemEvenly) {
  auto boxes = CorePasswordView::create(kit::Rect(0, 0, 300, 44));
  boxes->layoutIfNeeded();
  ASSERT_EQ(boxes->btns().size(), 6u);
  const auto first = boxes->btns()[0];
  boxes->setPasswordLength(4);
  // Box frames are worked out during layout, so each change of the count needs a layout pass
  // before frames are read.
  boxes->layoutIfNeeded();
  ASSERT_EQ(boxes->btns().size(), 4u);
  // Compares the pointers: shrinking removes boxes from the right and keeps the remaining objects
  // instead of building new ones.
  EXPECT_EQ(boxes->btns()[0], first);
  // Four boxes share 300 points, 75 each, so the fourth starts at 3 × 75 = 225. With five boxes
  // the width is 60 and the last starts at 4 × 60 = 240.
  EXPECT_EQ(boxes->btns()[3]->frame(), kit::Rect(225, 0, 75, 44));
  boxes->setPasswordLength(5);
  boxes->layoutIfNeeded();
  ASSERT_EQ(boxes->btns().size(), 5u);
  EXPECT_EQ(boxes->btns()[4]->frame(), kit::Rect(240, 0, 60, 44));
  boxes->setPasswordLength(0);
  boxes->layoutIfNeeded();
  EXPECT_TRUE(boxes->btns().empty()) << "no boxes, and nothing divided by zero";
  // The field covers the full width whatever the number of boxes, even none.
  EXPECT_EQ(boxes->tf()->frame(), kit::Rect(0, 0, 300, 44));
}

TEST_F(PasswordSheetTest, WhileTypingTheWholePanelRidesAboveTheKeyboardAndItsToolbar) {
  auto sheet = shownSheet();
  ASSERT_TRUE(driver_.tap(sheet->codePasswordView()));
  auto& window = driver_.window();
  ASSERT_TRUE(window.isKeyboardVisible());
  const auto& manager = kit::KeyboardManager::shared();
  const double height = window.bounds().height();
  // How far the keyboard manager raises the content for this field. It is subtracted from each
  // part's place below, because the converted frames do not include it.
  const double lift = manager.liftFor(*sheet->codePasswordView()->tf(), height, kit::Window::kKeyboardHeight);
  const double keyboardTop = height - kit::Window::kKeyboardHeight - 44;
  const std::vector<std::shared_ptr<kit::View>> parts{sheet->bgView(), sheet->codePasswordView(),
                                                      sheet->forgotButton(), sheet->confirmButton()};
  for (const auto& part : parts) {
    // A null target view converts to the window's coordinates, the same ones keyboardTop is
    // measured in.
    const kit::Rect placed = part->convertRectToView(part->bounds(), nullptr);
    EXPECT_GE(placed.minY() - lift, 20) << "below the status bar";
    // The small allowance absorbs rounding in the floating-point sums.
    EXPECT_LE(placed.maxY() - lift, keyboardTop + 0.01) << "wholly above the keyboard's toolbar";
  }
  EXPECT_EQ(sheet->frame(), kit::Rect(0, 0, 375, height - 64)) << "the sheet itself keeps its place";
}

TEST_F(PasswordSheetTest, TheDimmingFadesInPlaceWhileThePanelSlides) {
  auto host = open<BaseViewController>();
  // A white background makes the dimming measurable: its red starts at 255 and falls as the
  // dimming covers it.
  host->view()->setBackgroundColor(kit::Color::whiteColor());
  auto sheet = PayPasswordView::create();
  host->view()->addSubview(sheet);
  driver_.pump();
  const kit::Rect content = host->view()->convertRectToView(host->view()->bounds(), nullptr);
  kit::Renderer renderer(1);
  // How dark the white content is at a height over it: 0 clear, 1 as dim as the sheet at rest.
  const double restingRed = 255 * (1 - PayPasswordView::kDimmingAlpha);
  auto darkness = [&](const kit::Canvas& canvas, double y) {
    return (255 - canvas.colorAt({5, content.minY() + y}).red255()) / (255 - restingRed);
  };
  struct Moment {
    const char* when;
    double share;  // of the slide's time gone
    double low, high;
  };
  const Moment rising[] = {{"at the start", 0, 0, 0.03}, {"halfway", 0.5, 0.2, 0.8}, {"at rest", 1, 0.95, 1.05}};
  const Moment falling[] = {{"halfway down", 0.5, 0.2, 0.8}, {"gone", 1, 0, 0.03}};
  // Shares count from the start of a slide, so the clock moves only by the difference from the
  // last one, kept in `gone`. Going from 0.5 to 1 advances half the duration, not all of it.
  auto check = [&](const Moment& moment, double& gone) {
    SCOPED_TRACE(moment.when);
    driver_.advance((moment.share - gone) * PayPasswordView::kSlideDuration);
    gone = moment.share;
    // Rendered at the clock's present time, so the picture catches the animation midway and not
    // just its end state.
    const kit::Canvas canvas = renderer.render(driver_.window(), kit::Clock::now());
    const double top = darkness(canvas, 10);
    EXPECT_GE(top, moment.low);
    EXPECT_LE(top, moment.high);
    // Dimming that travelled with the panel would leave the upper sample clear while the lower one
    // was already dark.
    EXPECT_NEAR(darkness(canvas, 250), top, 0.05) << "one shade from the top down: no band sweeping up";
  };
  sheet->showAnimated();
  double gone = 0;
  for (const auto& moment : rising) check(moment, gone);
  sheet->hideAnimated();
  // The fall is timed from its own start, so the count begins again.
  gone = 0;
  for (const auto& moment : falling) check(moment, gone);
}

TEST_F(PasswordSheetTest, TheSheetSlidesUpOverTheContentAndDownAgainKeepingItsDigits) {
  auto sheet = shownSheet();
  const kit::Size screen = kit::Screen::mainScreen().bounds().size;
  EXPECT_EQ(sheet->frame(), kit::Rect(0, 0, screen.width, screen.height - 64));
  EXPECT_TRUE(driver_.isShown("余额支付"));
  EXPECT_TRUE(driver_.isShown("￥201.11")) << "the placeholder amount until the owner sets one";
  EXPECT_TRUE(driver_.isShown("忘记密码？"));
  driver_.type(sheet->codePasswordView()->tf(), "12");

  sheet->hideAnimated();
  driver_.advance(PayPasswordView::kSlideDuration);
  driver_.pump();
  EXPECT_FALSE(driver_.tap("确认支付")) << "off the screen";
  // Set while the sheet is hidden, to show that the label keeps a new amount through the next
  // showing.
  sheet->payMoneyLabel()->setText("100");
  sheet->showAnimated();
  driver_.advance(PayPasswordView::kSlideDuration);
  driver_.pump();
  EXPECT_TRUE(driver_.isShown("100"));
  // Hiding does not empty the boxes; an owner that wants a fresh entry has to call
  // clearPassword().
  EXPECT_EQ(sheet->codePasswordView()->password(), "12");
  int confirmed = 0;
  sheet->confirmButton()->addAction([&confirmed] { ++confirmed; }, kit::ControlEvent::TouchUpInside);
  EXPECT_TRUE(driver_.tap("确认支付"));
  // The button fires with just two digits entered, so whoever adds the action has to check that
  // the password is complete.
  EXPECT_EQ(confirmed, 1);
}

}  // namespace
}  // namespace lz::test
