#pragma once
// A year-and-month picker shown over a screen: a dimmed cover and, at the bottom, a panel
// with "取消" and "确定" above two wheels (years, then months "1月".."12月"). The wheels
// offer only months between the minimum and maximum dates. "确定" reports the chosen month
// to the delegate and closes the picker; "取消" reports a cancel and closes it; a tap on
// the cover does nothing. A flicked wheel coasts and settles as any picker wheel does; a month
// wheel the chosen year leaves short (the last year offers fewer months) slides to its row.
//
//   auto picker = std::make_shared<kit::DatePicker>();
//   picker->setMinimumDate(kit::dates::parse("2016-01-01", kit::dates::kDate));
//   picker->setMaximumDate(kit::dates::parse("2050-01-01", kit::dates::kDate));
//   picker->setDate(kit::Clock::now());
//   picker->setDelegate(kit::weakFrom(this));
//   picker->showInView(view());
#include "kit/ui/DatePickerDelegate.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>

namespace kit {

class Button;
class PickerView;

class DatePicker : public View {
 public:
  static constexpr double kToolbarHeight = 44;
  static constexpr double kWheelHeight = 216;
  static constexpr double kPanelHeight = kToolbarHeight + kWheelHeight;
  static constexpr double kSlideDuration = 0.25;

  DatePicker();
  ~DatePicker() override;

  // The date shown: the one set (moved into the allowed range), or the first day of the
  // month picked on the wheels since.
  double date() const { return date_; }
  void setDate(double seconds);
  std::optional<double> minimumDate() const { return minimum_; }
  void setMinimumDate(std::optional<double> seconds);
  std::optional<double> maximumDate() const { return maximum_; }
  void setMaximumDate(std::optional<double> seconds);
  int year() const { return year_; }
  int month() const { return month_; }

  std::shared_ptr<DatePickerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DatePickerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Covers `view` and slides the panel up from its bottom edge.
  void showInView(const std::shared_ptr<View>& view);
  // Slides the panel down and takes the picker off its view.
  void hide();
  bool isShowing() const { return showing_; }

  const std::shared_ptr<PickerView>& pickerView() const { return wheels_; }
  const std::shared_ptr<Button>& confirmButton() const { return confirmButton_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<View>& panel() const { return panel_; }

  void layoutSubviews() override;

 private:
  class Wheels;
  friend class Wheels;

  struct YearMonth {
    int year;
    int month;
  };
  YearMonth earliest() const;
  YearMonth latest() const;
  // The months the wheel offers in `year`.
  int firstMonth(int year) const;
  int lastMonth(int year) const;
  // A month turned to on the wheels: the other wheel, when the limits move it, slides there.
  void choose(int year, int month);
  // Puts the wheels on the year and month; animated, a wheel moved slides to its row (one
  // already settling there settles on).
  void showSelection(bool animated);
  void confirm();
  void cancel();
  Rect panelFrame(bool shown) const;

  double date_ = 0;
  std::optional<double> minimum_;
  std::optional<double> maximum_;
  int year_ = 1970;
  int month_ = 1;
  bool showing_ = false;
  std::weak_ptr<DatePickerDelegate> delegate_;
  std::shared_ptr<Wheels> wheelSource_;
  std::shared_ptr<View> panel_;
  std::shared_ptr<PickerView> wheels_;
  std::shared_ptr<Button> confirmButton_;
  std::shared_ptr<Button> cancelButton_;
};

}  // namespace kit
