/*
 * Keeps one date in step with a year wheel and a month wheel. A turned wheel goes through Wheels
 * to choose, which clamps year and month, stores the first day of that month and puts the wheels
 * back in line; setDate and the limit setters reach the same showSelection from the other side.
 * Wheel rows are offsets from the earliest year and from the first month offered in year_, so a
 * change of limits or year changes what a row means. The delegate hears nothing until confirm or
 * cancel, which then hide the panel.
 */
#include "kit/ui/DatePicker.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/PickerView.h"

#include <algorithm>
#include <string>

namespace kit {

namespace {

constexpr int kDefaultFirstYear = 1900;
constexpr int kDefaultLastYear = 2100;

// Reads one calendar field by formatting the time and parsing the text back, so "yyyy" on a day in
// 2016 gives 2016.
int field(double seconds, const char* pattern) {
  return static_cast<int>(value::integerValue(Json(dates::format(seconds, pattern))));
}

// Builds a text such as "2016-03" and parses it; a text that does not parse gives 0.
double firstDayOf(int year, int month) {
  return dates::parse(format("%04d-%02d", year, month), dates::kYearMonth).value_or(0);
}

}  // namespace

// The two wheels' data source and delegate. Owned by the picker, so its back pointer never
// outlives it.
class DatePicker::Wheels : public PickerViewDataSource, public PickerViewDelegate {
 public:
  explicit Wheels(DatePicker& picker) : picker_(picker) {}

  int numberOfComponentsInPickerView(PickerView&) override { return 2; }
  int pickerViewNumberOfRowsInComponent(PickerView&, int component) override {
    // Both end years count: 2016 to 2050 gives 35 rows.
    if (component == 0) return picker_.latest().year - picker_.earliest().year + 1;
    return picker_.lastMonth(picker_.year_) - picker_.firstMonth(picker_.year_) + 1;
  }
  std::string pickerViewTitleForRowForComponent(PickerView&, int row, int component) override {
    if (component == 0) return format("%d年", picker_.earliest().year + row);
    return format("%d月", picker_.firstMonth(picker_.year_) + row);
  }
  void pickerViewDidSelectRowInComponent(PickerView&, int row, int component) override {
    if (component == 0) {
      // Passes the old month along; choose moves it if the new year does not offer it.
      picker_.choose(picker_.earliest().year + row, picker_.month_);
    } else {
      picker_.choose(picker_.year_, picker_.firstMonth(picker_.year_) + row);
    }
  }

 private:
  DatePicker& picker_;
};

DatePicker::DatePicker() : wheelSource_(std::make_shared<Wheels>(*this)) {
  setBackgroundColor(Color::blackColor().withAlpha(0.3));

  panel_ = std::make_shared<View>();
  panel_->setBackgroundColor(Color::whiteColor());
  addSubview(panel_);

  cancelButton_ = std::make_shared<Button>(ButtonType::System);
  cancelButton_->setTitle("取消");
  cancelButton_->titleLabel()->setFont(Font::systemFontOfSize(16));
  panel_->addSubview(cancelButton_);
  confirmButton_ = std::make_shared<Button>(ButtonType::System);
  confirmButton_->setTitle("确定");
  confirmButton_->titleLabel()->setFont(Font::systemFontOfSize(16));
  panel_->addSubview(confirmButton_);

  wheels_ = std::make_shared<PickerView>(Rect(0, kToolbarHeight, 320, kWheelHeight));
  wheels_->setDelegate(wheelSource_);
  wheels_->setDataSource(wheelSource_);
  panel_->addSubview(wheels_);

  // The accessors hand the buttons out, so one can outlive the picker; the lock then fails and the
  // captured this is not touched.
  std::weak_ptr<Wheels> weak = wheelSource_;
  // The buttons reach the picker through the wheel source, which lives exactly as long.
  confirmButton_->addAction([this, weak] { if (weak.lock()) confirm(); }, ControlEvent::TouchUpInside);
  cancelButton_->addAction([this, weak] { if (weak.lock()) cancel(); }, ControlEvent::TouchUpInside);

  // Comes last because it reloads the wheels and selects rows on them.
  setDate(Clock::now());
}

DatePicker::~DatePicker() = default;

DatePicker::YearMonth DatePicker::earliest() const {
  if (!minimum_) return {kDefaultFirstYear, 1};
  return {field(*minimum_, "yyyy"), field(*minimum_, "M")};
}

DatePicker::YearMonth DatePicker::latest() const {
  if (!maximum_) return {kDefaultLastYear, 12};
  const YearMonth last{field(*maximum_, "yyyy"), field(*maximum_, "M")};
  const YearMonth first = earliest();
  // A maximum in an earlier month than the minimum gives way to the minimum's month, which leaves
  // one row on each wheel instead of a negative count.
  return last.year < first.year || (last.year == first.year && last.month < first.month) ? first : last;
}

// Only the earliest year starts late: with a minimum in March 2016 this gives 3 for 2016 and 1 for
// 2017.
int DatePicker::firstMonth(int year) const {
  const YearMonth first = earliest();
  return year == first.year ? first.month : 1;
}

int DatePicker::lastMonth(int year) const {
  const YearMonth last = latest();
  return year == last.year ? last.month : 12;
}

void DatePicker::setDate(double seconds) {
  if (minimum_) seconds = std::max(seconds, *minimum_);
  // When the limits cross, the minimum wins: the upper bound is raised to it, so the date lands on
  // the minimum.
  if (maximum_) seconds = std::min(seconds, std::max(*maximum_, minimum_.value_or(*maximum_)));
  date_ = seconds;
  year_ = field(seconds, "yyyy");
  month_ = field(seconds, "M");
  showSelection(false);
}

void DatePicker::setMinimumDate(std::optional<double> seconds) {
  minimum_ = seconds;
  // Setting the same date again moves it inside the new limit and reloads the wheels.
  setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<double> seconds) {
  maximum_ = seconds;
  setDate(date_);
}

void DatePicker::choose(int year, int month) {
  const YearMonth first = earliest();
  const YearMonth last = latest();
  // The year is clamped first because the month's range depends on it. With a maximum in January
  // 2050, turning from December 2049 to 2050 gives month 1.
  year_ = std::clamp(year, first.year, last.year);
  month_ = std::clamp(month, firstMonth(year_), lastMonth(year_));
  double chosen = firstDayOf(year_, month_);
  // The first of the month can lie before the minimum: with a minimum of 15 March, choosing March
  // gives the 15th.
  if (minimum_) chosen = std::max(chosen, *minimum_);
  date_ = chosen;
  showSelection(true);
}

void DatePicker::showSelection(bool animated) {
  // Reloading comes first, as the row counts and titles may have changed with the year or the
  // limits. With a minimum in March 2016, May 2016 is then row 0 and row 2.
  wheels_->reloadAllComponents();
  wheels_->selectRow(year_ - earliest().year, 0, animated);
  wheels_->selectRow(month_ - firstMonth(year_), 1, animated);
}

void DatePicker::showInView(const std::shared_ptr<View>& view) {
  if (!view) return;
  setFrame(view->bounds());
  view->addSubview(shared_from_this());
  showing_ = true;
  layoutIfNeeded();
  // The layout pass above already sees showing_ as true and puts the panel in its final place, so
  // it is moved below the edge here to give the slide its start. In a view 568 high it goes from y
  // 568 to 308.
  panel_->setFrame(panelFrame(false));
  View::animateWithDuration(kSlideDuration, [this] { panel_->setFrame(panelFrame(true)); });
}

void DatePicker::hide() {
  if (!showing_) return;
  // Cleared before the slide, so that a layout pass from here on places the panel below the edge;
  // it also makes a second call do nothing.
  showing_ = false;
  std::weak_ptr<View> weak = weak_from_this();
  View::animateWithDuration(
      kSlideDuration, [this] { panel_->setFrame(panelFrame(false)); },
      [weak](bool) {
        if (auto picker = weak.lock()) picker->removeFromSuperview();
      });
}

void DatePicker::confirm() {
  // The delegate may drop the last outside reference to the picker, and hide still needs its
  // members afterwards.
  auto keep = shared_from_this();
  if (auto d = delegate()) d->datePickerDidChooseDate(*this, date_);
  hide();
}

void DatePicker::cancel() {
  auto keep = shared_from_this();
  if (auto d = delegate()) d->datePickerDidCancel(*this);
  hide();
}

Rect DatePicker::panelFrame(bool shown) const {
  const Rect b = bounds();
  return Rect(0, shown ? b.height() - kPanelHeight : b.height(), b.width(), kPanelHeight);
}

void DatePicker::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  panel_->setFrame(panelFrame(showing_));
  cancelButton_->setFrame(Rect(10, 0, 60, kToolbarHeight));
  confirmButton_->setFrame(Rect(b.width() - 70, 0, 60, kToolbarHeight));
  wheels_->setFrame(Rect(0, kToolbarHeight, b.width(), kWheelHeight));
}

}  // namespace kit
