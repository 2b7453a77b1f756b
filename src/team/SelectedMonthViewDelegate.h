#pragma once
// Hears the month picked in a SelectedMonthView.
#include "team/PickerYearMonthModel.h"

namespace lz {

class SelectedMonthViewDelegate {
 public:
  virtual ~SelectedMonthViewDelegate() = default;
  virtual void selectedPickerYearMonthModel(const PickerYearMonthModel& model) = 0;
};

}  // namespace lz
