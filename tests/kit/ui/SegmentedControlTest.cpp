// The segmented control as the retail-sale and rebate screens use it: two segments, the
// first selected, a value change running the screen's action.
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"
#include "support/WidgetDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class RebateScreen : public kit::ViewController {
 public:
  void viewDidLoad() override {
    segments = std::make_shared<kit::SegmentedControl>(std::vector<std::string>{"未返利", "已返利"});
    segments->setFrame(kit::Rect(37.5, 20, 300, 30));
    segments->setSelectedSegmentIndex(0);
    segments->setCornerRadius(30);
    segments->addTarget(this, &RebateScreen::segmentAction, kit::ControlEvent::ValueChanged);
    view()->addSubview(segments);
  }
  void segmentAction(kit::SegmentedControl& control) {
    isRebate.push_back(control.selectedSegmentIndex() == 1 ? "1" : "0");
  }

  std::shared_ptr<kit::SegmentedControl> segments;
  std::vector<std::string> isRebate;
};

TEST(SegmentedControlTest, TappingAnotherSegmentSelectsItAndRunsTheActionOnce) {
  test::ScreenDriver driver;
  test::WidgetDriver widgets(driver);
  auto screen = std::make_shared<RebateScreen>();
  driver.show(screen);
  EXPECT_EQ(screen->segments->selectedSegmentIndex(), 0);

  ASSERT_TRUE(driver.tap("已返利"));
  EXPECT_EQ(screen->isRebate, (std::vector<std::string>{"1"}));
  driver.tap("已返利");  // the selected segment again: no change, no action
  EXPECT_EQ(screen->isRebate.size(), 1u);
  widgets.tapSegment(screen->segments, 0);
  EXPECT_EQ(screen->isRebate, (std::vector<std::string>{"1", "0"}));

  // The selected segment shows white on the tint, the other the tint on clear.
  const auto& labels = screen->segments->segmentLabels();
  EXPECT_EQ(labels[0]->textColor(), kit::Color::whiteColor());
  EXPECT_EQ(labels[0]->backgroundColor(), screen->segments->tintColor());
  EXPECT_EQ(labels[1]->textColor(), screen->segments->tintColor());

  // From code: selected, no action.
  screen->segments->setSelectedSegmentIndex(1);
  EXPECT_EQ(screen->isRebate.size(), 2u);
  screen->segments->setSelectedSegmentIndex(7);
  EXPECT_EQ(screen->segments->selectedSegmentIndex(), kit::SegmentedControl::kNoSegment);
}

}  // namespace
