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

#include <string>

namespace kit {
namespace {

using testing::findColor;
using testing::inWindow;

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
  screen->picker->selectRow(4, 0);
  Renderer renderer(2);
  const Canvas drawn = renderer.render(driver.window(), Clock::now());
  const Rect place = inWindow(*screen->picker);
  const double row = PickerView::kRowHeight;
  const double half = place.width() / 2;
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
  const Rect line(place.minX() + 10, place.midY() - row / 2 - 1, place.width() - 20, 2);
  EXPECT_GT(findColor(drawn, line, PickerViewPainter::kLineColor, 30).count, 100) << "the line over the selected row";
}

}  // namespace
}  // namespace kit
