/*
 * Makes the current month from the phone's clock and writes a month in the three forms used for
 * display and requests.
 */
#include "team/PickerYearMonthModel.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/Value.h"

namespace lz {

PickerYearMonthModel PickerYearMonthModel::current() {
  // Read once, so year and month come from the same instant even when the year turns between the
  // two lines.
  const double now = kit::Clock::now();
  const auto year = kit::value::integerValue(kit::Json(kit::dates::format(now, "yyyy")));
  const auto month = kit::value::integerValue(kit::Json(kit::dates::format(now, "MM")));
  return PickerYearMonthModel(year, month, true);
}

bool PickerYearMonthModel::isSame(const PickerYearMonthModel& other) const {
  // Availability counts too: March 2016 available and March 2016 unavailable are not the same.
  return year_ == other.year_ && month_ == other.month_ && isAvailable_ == other.isAvailable_;
}

std::string PickerYearMonthModel::shownText() const {
  // The casts match %ld, as std::int64_t is not long on every platform.
  return kit::format("%ld月/%ld", static_cast<long>(month_), static_cast<long>(year_));
}

std::string PickerYearMonthModel::sentText() const {
  return kit::format("%ld-%ld", static_cast<long>(year_), static_cast<long>(month_));
}

std::string PickerYearMonthModel::titleText() const {
  return kit::format("%ld年%ld月", static_cast<long>(year_), static_cast<long>(month_));
}

}  // namespace lz
