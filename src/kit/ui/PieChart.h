#pragma once
// A pie chart of items (value, colour, description), drawn as a full circle that fills the
// chart's square frame. Each slice takes its share of the sum of the values, clockwise from
// the top in item order; negative values count as 0, and a chart whose values sum to 0 shows
// no slice. The description of every slice with a share shows on the slice in the chosen
// text colour and font.
//
// strokeChart() draws (again) with the drawing animation (recorded under kDrawingKey);
// updateChartData() replaces the values alone, in item order, each taken as a whole number
// (its fraction dropped), and draws again.
//
//   auto chart = std::make_shared<kit::PieChart>(kit::Rect(20, 20, side, side), items);
//   chart->setDescriptionTextColor(kit::Color::blackColor());
//   chart->setDescriptionTextFont(kit::Font::systemFontOfSize(12));
//   chart->strokeChart();
//   chart->updateChartData({"33.30", "66.70"});   // slices 33 and 66
#include "kit/ui/Font.h"
#include "kit/ui/PieChartItem.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class Label;

class PieChart : public View {
 public:
  static constexpr const char* kDrawingKey = "strokeChart";
  static constexpr double kDrawingDuration = 1.0;

  // One drawn slice: where it starts and ends as fractions of the full turn.
  struct Slice {
    std::size_t item = 0;
    double startFraction = 0;
    double endFraction = 0;
    double share() const { return endFraction - startFraction; }
  };

  PieChart(Rect frame, std::vector<PieChartItem> items);

  const std::vector<PieChartItem>& items() const { return items_; }
  // The values in item order; items beyond the list keep theirs, extra numbers are ignored.
  void updateChartData(const std::vector<std::string>& values);
  void updateChartData(const std::vector<double>& values);

  Color descriptionTextColor() const { return textColor_; }
  void setDescriptionTextColor(Color color);
  const Font& descriptionTextFont() const { return font_; }
  void setDescriptionTextFont(Font font);

  void strokeChart();
  bool isDrawn() const { return drawn_; }
  // The slices as last drawn (only those with a share).
  const std::vector<Slice>& slices() const { return slices_; }
  // The labels on the slices, in slice order.
  const std::vector<std::shared_ptr<Label>>& sliceLabels() const { return labels_; }

  void layoutSubviews() override;

 private:
  void computeSlices();
  void placeLabels();

  std::vector<PieChartItem> items_;
  Color textColor_ = Color::whiteColor();
  Font font_ = Font::systemFontOfSize(12);
  bool drawn_ = false;
  std::vector<Slice> slices_;
  std::vector<std::shared_ptr<Label>> labels_;
};

}  // namespace kit
