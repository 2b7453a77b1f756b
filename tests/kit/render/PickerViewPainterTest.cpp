// A picker's wheels drawn: the selected row of each column dark in the middle between two
// lines, the rows around it grey, a row height apart.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/render/PickerViewPainter.h"
#include "kit/render/Renderer.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Target.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kit {
namespace {

using testing::findColor;
using testing::inWindow;

// Draws picker wheels in a window and looks for text colours at the places where rows should be,
// worked out from the picker's middle and its row height. Two screens act as data source and
// delegate for a picker they create in viewDidLoad, so a test must show the screen before it
// touches the picker. The first has two short columns and is drawn at rest; the second has one
// wheel of 60 rows, which is flicked and then drawn at 60 frames a second until it settles.
class WheelsScreen : public ViewController, public PickerViewDataSource, public PickerViewDelegate {
 public:
  void viewDidLoad() override {
    view()->setBackgroundColor(Color::whiteColor());
    picker = std::make_shared<PickerView>(Rect(0, 200, 300, 160));
    view()->addSubview(picker);
    picker->setDelegate(weakFrom(this));
    picker->setDataSource(weakFrom(this));
  }
  int numberOfComponentsInPickerView(PickerView&) override { return 2; }
  int pickerViewNumberOfRowsInComponent(PickerView&, int component) override { return component == 0 ? 10 : 3; }
  std::string pickerViewTitleForRowForComponent(PickerView&, int row, int) override {
    return "行" + std::to_string(row) + "行行行";
  }
  std::shared_ptr<PickerView> picker;
};

TEST(PickerViewPainterTest, TheSelectedRowIsDarkInTheMiddleAndItsNeighboursGrey) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<WheelsScreen>();
  driver.show(screen);
  // Column 0 moves to row 4 and column 1 stays at row 0, which gives one wheel with rows above the
  // middle and one without.
  screen->picker->selectRow(4, 0);
  Renderer renderer(2);
  const Canvas drawn = renderer.render(driver.window(), Clock::now());
  const Rect place = inWindow(*screen->picker);
  const double row = PickerView::kRowHeight;
  const double half = place.width() / 2;
  // The strip for the row at the given distance from the selected one, less 2 points at top and
  // bottom to keep clear of the lines. With rows of 32 points, offset 1 would cover 18 to 46
  // points below the middle.
  auto rowArea = [&](int column, int offset) {
    return Rect(place.minX() + column * half, place.midY() + offset * row - row / 2 + 2, half, row - 4);
  };
  for (int column = 0; column < 2; ++column) {
    SCOPED_TRACE(column);
    EXPECT_GT(findColor(drawn, rowArea(column, 0), PickerViewPainter::kSelectedColor, 20).count, 20) << "the selected row";
    EXPECT_EQ(findColor(drawn, rowArea(column, 1), PickerViewPainter::kSelectedColor, 20).count, 0);
    EXPECT_GT(findColor(drawn, rowArea(column, 1), PickerViewPainter::kOtherColor, 20).count, 20) << "the row below";
  }
  EXPECT_GT(findColor(drawn, rowArea(0, -2), PickerViewPainter::kOtherColor, 20).count, 20) << "rows 2 and 3 above row 4";
  EXPECT_EQ(findColor(drawn, rowArea(1, -1), PickerViewPainter::kOtherColor, 20).count, 0) << "nothing above row 0";
  // A strip 2 points high, centred on the upper edge of the selected row and 10 points short of
  // the picker at both ends.
  const Rect line(place.minX() + 10, place.midY() - row / 2 - 1, place.width() - 20, 2);
  EXPECT_GT(findColor(drawn, line, PickerViewPainter::kLineColor, 30).count, 100) << "the line over the selected row";
}

// One long wheel of the usual height; it notes the row whose title it was asked for last.
class LongWheelScreen : public ViewController, public PickerViewDataSource, public PickerViewDelegate {
 public:
  void viewDidLoad() override {
    view()->setBackgroundColor(Color::whiteColor());
    picker = std::make_shared<PickerView>(Rect(0, 200, 375, 216));
    view()->addSubview(picker);
    picker->setDelegate(weakFrom(this));
    picker->setDataSource(weakFrom(this));
  }
  int numberOfComponentsInPickerView(PickerView&) override { return 1; }
  int pickerViewNumberOfRowsInComponent(PickerView&, int) override { return 60; }
  std::string pickerViewTitleForRowForComponent(PickerView&, int row, int) override {
    askedLast = row;
    return "第" + std::to_string(row) + "行行";
  }
  std::shared_ptr<PickerView> picker;
  // Stays at -1 until a title is asked for, and changes with every request.
  int askedLast = -1;
};

TEST(PickerViewPainterTest, EveryRowWithinTheBandIsDrawnInEveryFrameOfAFlicksSettle) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<LongWheelScreen>();
  driver.show(screen);
  auto& picker = *screen->picker;
  picker.selectRow(5, 0);
  picker.dragWheel(0, -20);
  picker.releaseWheel(0, -1500);  // flicked upwards: the rows below come up
  // Read straight after the release, this is already the row the wheel will stop at, although it
  // is still turning.
  const int settled = picker.selectedRowInComponent(0);
  ASSERT_GT(settled - 5, 3) << "a flick that turns more than three rows";
  // Checked before the first frame is drawn, as any later request for a title would overwrite the
  // note.
  EXPECT_EQ(screen->askedLast, settled) << "the selected row is still asked last";

  Renderer renderer(1);
  const Rect place = inWindow(picker);
  const double row = PickerView::kRowHeight;
  auto inked = [](const Color& c) { return c.red255() < 190 && c.green255() < 190 && c.blue255() < 190; };
  int frames = 0;
  for (; picker.isSettling(0, Clock::now()); driver.advance(1.0 / 60), ++frames) {
    // One moment serves both the picture and the wheel's position; two readings could disagree
    // about where a row is.
    const double now = Clock::now();
    const Canvas drawn = renderer.render(driver.window(), now);
    const double position = picker.shownPosition(0, now);
    for (int shown = 0; shown < picker.numberOfRowsInComponent(0); ++shown) {
      // The position may lie between rows: at 6.25, row 7 is three quarters of a row height below
      // the middle.
      const double offset = (shown - position) * row;
      // The band is half the picker's height to either side, less half a row, so rows cut by its
      // edge are not judged.
      if (std::abs(offset) > place.height() / 2 - row / 2) continue;  // not wholly within the band
      const Rect text(place.minX(), place.midY() + offset - row / 3, place.width(), 2 * row / 3);
      EXPECT_GT(testing::findPixels(drawn, text, inked).count, 15) << "frame " << frames << ", row " << shown;
    }
  }
  // Fourteen frames are about 0.23 seconds. Without this check, a wheel that stopped at once would
  // pass with nothing drawn.
  EXPECT_GE(frames, 14) << "the settle was drawn frame by frame";
}

}  // namespace
}  // namespace kit
