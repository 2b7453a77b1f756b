#pragma once
// What a date picker tells its delegate when it is closed: the date confirmed, or a cancel.
namespace kit {

class DatePicker;

class DatePickerDelegate {
 public:
  virtual ~DatePickerDelegate() = default;
  // `date`: seconds since 1970 (00:00 on the first day of the chosen month, local time).
  virtual void datePickerDidChooseDate(DatePicker& picker, double date) { (void)picker, (void)date; }
  virtual void datePickerDidCancel(DatePicker& picker) { (void)picker; }
};

}  // namespace kit
