#pragma once
// A month of the year-month picker: its year, its month (1 to 12) and whether it may be
// chosen. The screens that use the picker keep their last pick as one of these, show it as
// "3月/2016" and send it as "2016-3".
#include <cstdint>
#include <string>

namespace lz {

class PickerYearMonthModel {
 public:
  PickerYearMonthModel() = default;
  PickerYearMonthModel(std::int64_t year, std::int64_t month, bool isAvailable)
      : year_(year), month_(month), isAvailable_(isAvailable) {}

  // This year and this month on the phone's clock, in its zone, available.
  static PickerYearMonthModel current();

  std::int64_t year() const { return year_; }
  void setYear(std::int64_t year) { year_ = year; }
  std::int64_t month() const { return month_; }
  void setMonth(std::int64_t month) { month_ = month; }
  bool isAvailable() const { return isAvailable_; }
  void setIsAvailable(bool isAvailable) { isAvailable_ = isAvailable; }

  // The same year, month and availability.
  bool isSame(const PickerYearMonthModel& other) const;

  // "%ld月/%ld": month, then year ("3月/2016").
  std::string shownText() const;
  // "%ld-%ld": year, then month, no leading zeros ("2016-3").
  std::string sentText() const;
  // "%ld年%ld月": the picker's own title and cell text ("2016年3月").
  std::string titleText() const;

 private:
  std::int64_t year_ = 0;
  std::int64_t month_ = 0;
  bool isAvailable_ = false;
};

}  // namespace lz
