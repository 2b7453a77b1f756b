// The pie chart as the score screen uses it: two items, slice texts, drawing, and values
// replaced by whole numbers.
#include "kit/ui/Label.h"
#include "kit/ui/PieChart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The two values add up to 100, so `rated` works as a percentage: 33.3 leaves 66.7 for the second
// item and gives the first a share of 0.333. The chart is stroked before it is returned, so
// callers can check slices, labels and the drawing animation straight away.
std::shared_ptr<kit::PieChart> scoreChart(double rated) {
  std::vector<kit::PieChartItem> items{{rated, kit::Color::rgb(82, 116, 188), "已评分"},
                                       {100 - rated, kit::Color::rgb(245, 94, 78), "未评分"}};
  auto chart = std::make_shared<kit::PieChart>(kit::Rect(20, 20, 335, 335), items);
  chart->setDescriptionTextColor(kit::Color::blackColor());
  chart->setDescriptionTextFont(kit::Font::systemFontOfSize(12));
  chart->strokeChart();
  return chart;
}

std::vector<double> shares(const kit::PieChart& chart) {
  std::vector<double> out;
  for (const auto& slice : chart.slices()) out.push_back(slice.share());
  return out;
}

TEST(PieChartTest, SlicesTakeTheirShareOfTheSumAndShowTheirDescriptions) {
  auto chart = scoreChart(33.3);
  EXPECT_TRUE(chart->isDrawn());
  ASSERT_TRUE(chart->animationForKey(kit::PieChart::kDrawingKey));
  // Fatal on a mismatch, because the lines below index both slices.
  ASSERT_EQ(chart->slices().size(), 2u);
  EXPECT_NEAR(chart->slices()[0].share(), 0.333, 1e-9);
  EXPECT_NEAR(chart->slices()[1].startFraction, 0.333, 1e-9);
  EXPECT_DOUBLE_EQ(chart->slices()[1].endFraction, 1.0);
  ASSERT_EQ(chart->sliceLabels().size(), 2u);
  EXPECT_EQ(chart->sliceLabels()[0]->text(), "已评分");
  EXPECT_EQ(chart->sliceLabels()[1]->textColor(), kit::Color::blackColor());
  EXPECT_EQ(chart->sliceLabels()[1]->font().pointSize(), 12);
  // The first slice starts at twelve o'clock and turns clockwise: its text lies right of the centre.
  EXPECT_GT(chart->sliceLabels()[0]->center().x, chart->bounds().midX());
}

TEST(PieChartTest, ReplacedValuesAreTakenAsWholeNumbers) {
  auto chart = scoreChart(33.3);
  // The fraction is dropped, not rounded: "66.70" becomes 66. The sum is then 99, so the first
  // share is 33/99, a third, instead of 0.333.
  chart->updateChartData(std::vector<std::string>{"33.30", "66.70"});
  EXPECT_EQ(chart->items()[0].value, 33);
  EXPECT_EQ(chart->items()[1].value, 66);
  EXPECT_NEAR(chart->slices()[0].share(), 33.0 / 99, 1e-12);
  EXPECT_EQ(chart->items()[0].description, "已评分");  // only the values change
}

TEST(PieChartTest, AFullOrEmptyShareLeavesOneSliceAndNothingSumsToNoSlice) {
  struct Case {
    std::vector<std::string> values;
    std::vector<double> shares;
    std::vector<std::string> texts;
  };
  // An item that counts as nothing gets neither slice nor label. "-5" is not subtracted from the
  // sum, and "abc" counts as zero, so in both rows the other item fills the whole circle.
  const std::vector<Case> cases{
      {{"100.00", "0.00"}, {1.0}, {"已评分"}},
      {{"0.00", "100.00"}, {1.0}, {"未评分"}},
      {{"0", "0"}, {}, {}},
      {{"-5", "5"}, {1.0}, {"未评分"}},
      {{"abc", "1"}, {1.0}, {"未评分"}},
  };
  for (const auto& c : cases) {
    // Starting from 50/50, both slices exist before the update, so a missing one is the update's
    // doing.
    auto chart = scoreChart(50);
    chart->updateChartData(c.values);
    EXPECT_EQ(shares(*chart), c.shares) << c.values[0];
    std::vector<std::string> texts;
    // Labels are read without another strokeChart(), so one left over from a dropped slice would
    // fail here.
    for (const auto& label : chart->sliceLabels()) texts.push_back(label->text());
    EXPECT_EQ(texts, c.texts) << c.values[0];
  }
}

}  // namespace
