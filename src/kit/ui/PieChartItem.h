#pragma once
// One slice of a pie chart: its value (its share is value / sum of all values), its colour
// and the text shown on it.
#include "kit/ui/Color.h"

#include <string>

namespace kit {

struct PieChartItem {
  double value = 0;
  Color color;
  std::string description;
};

}  // namespace kit
