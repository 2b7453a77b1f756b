/*
 * Turns item values into fractions of a full turn, puts a label on each slice and records an
 * animation of the stroke. strokeChart() ties it together: it recomputes slices_, rebuilds labels_
 * from them in the same order and places them, so after a draw the two vectors match index by
 * index. New values trigger a full redraw, while a layout pass only moves the labels that exist.
 */
#include "kit/ui/PieChart.h"

#include "kit/foundation/Json.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit {

namespace {
// Labels sit on the middle of their slice, this share of the radius from the centre.
constexpr double kLabelRadius = 0.6;
}  // namespace

PieChart::PieChart(Rect frame, std::vector<PieChartItem> items) : View(frame), items_(std::move(items)) {}

void PieChart::updateChartData(const std::vector<std::string>& values) {
  std::vector<double> whole;
  whole.reserve(values.size());
  for (const auto& text : values) whole.push_back(static_cast<double>(value::integerValue(Json(text))));
  updateChartData(whole);
}

// std::trunc drops the fraction towards zero, so 66.7 becomes 66 and -1.5 becomes -1. The loop
// stops at the shorter of the two lists.
void PieChart::updateChartData(const std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size() && i < items_.size(); ++i) items_[i].value = std::trunc(values[i]);
  strokeChart();
}

void PieChart::setDescriptionTextColor(Color color) {
  textColor_ = color;
  for (auto& label : labels_) label->setTextColor(color);
}

void PieChart::setDescriptionTextFont(Font font) {
  font_ = font;
  for (auto& label : labels_) label->setFont(font_);
  // A label's size depends on its font, so it has to be centred on its slice again; a colour
  // change needs no such step.
  setNeedsLayout();
}

void PieChart::strokeChart() {
  computeSlices();
  // Clearing labels_ alone would leave the old labels in the view beneath the new ones.
  for (auto& label : labels_) label->removeFromSuperview();
  labels_.clear();
  for (const auto& slice : slices_) {
    auto label = std::make_shared<Label>();
    label->setText(items_[slice.item].description);
    label->setTextColor(textColor_);
    label->setFont(font_);
    label->setTextAlignment(TextAlignment::Center);
    label->setUserInteractionEnabled(false);
    addSubview(label);
    labels_.push_back(label);
  }
  placeLabels();
  auto drawing = std::make_shared<BasicAnimation>("strokeEnd");
  drawing->fromValue = 0.0;
  drawing->toValue = 1.0;
  drawing->setDuration(kDrawingDuration);
  drawing->setTimingCurve(AnimationCurve::EaseIn);
  addAnimation(drawing, kDrawingKey);
  drawn_ = true;
}

// Slices are laid end to end, each starting where the previous one stopped. Values 33 and 66 sum
// to 99 and give the slices 0 to 1/3 and 1/3 to 1.
void PieChart::computeSlices() {
  slices_.clear();
  double sum = 0;
  for (const auto& item : items_) sum += std::max(0.0, item.value);
  // An infinite value makes the sum non-finite and leaves the chart without slices, which avoids
  // dividing infinity by infinity. A NaN value adds nothing, because std::max(0.0, NaN) returns
  // its first argument.
  if (!(sum > 0) || !std::isfinite(sum)) return;
  double start = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const double share = std::max(0.0, items_[i].value) / sum;
    // Skipped items make slice indexes differ from item indexes, which is why each Slice stores
    // its item.
    if (share <= 0) continue;
    // Rounding in the running sum could carry the last end slightly past a full turn.
    const double end = std::min(1.0, start + share);
    slices_.push_back(Slice{i, start, end});
    start = end;
  }
}

void PieChart::placeLabels() {
  const Rect b = bounds();
  const double radius = std::min(b.width(), b.height()) / 2;
  for (std::size_t i = 0; i < labels_.size() && i < slices_.size(); ++i) {
    const auto& slice = slices_[i];
    const Size size = labels_[i]->intrinsicContentSize();
    Point centre{b.midX(), b.midY()};
    // A slice that is the whole circle keeps its label in the centre of the chart.
    if (slice.share() < 1) {
      // Angles run clockwise from twelve o'clock.
      const double angle = 2 * std::numbers::pi * (slice.startFraction + slice.endFraction) / 2;
      // A slice from 0 to 0.5 has its middle at a quarter turn: the sine is 1 and the cosine 0, so
      // the label moves 0.6 of the radius to the right. The cosine is subtracted because y grows
      // downwards.
      centre.x += std::sin(angle) * radius * kLabelRadius;
      centre.y -= std::cos(angle) * radius * kLabelRadius;
    }
    labels_[i]->setFrame(Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height));
  }
}

void PieChart::layoutSubviews() {
  View::layoutSubviews();
  placeLabels();
}

}  // namespace kit
