/*
 * Keeps a row count, a selected row and a motion for each column, and turns reloads, taps, drags
 * and wheel notches into selections. A column is held by a finger, settling along an eased slide,
 * or at rest, and shownPosition() turns whichever applies into a fractional row. Taps, releases
 * and notches go through settleOn(), which starts the slide and uses pick() when the row is new.
 * draw() stores row numbers and titles, and rowsToDraw() answers from that store without asking
 * the delegate. Calls to the delegate can re-enter the picker and resize its columns, so
 * references into them must not be relied on afterwards.
 */
#include "kit/ui/PickerView.h"

#include "kit/foundation/Clock.h"
#include "kit/ui/Transition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kit {

PickerView::PickerView() : PickerView(Rect(0, 0, 320, 216)) {}

PickerView::PickerView(Rect frame) : View(frame) {}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadAllComponents();
}

int PickerView::numberOfRowsInComponent(int component) const {
  return valid(component) ? components_[static_cast<std::size_t>(component)].rows : 0;
}

void PickerView::reloadAllComponents() {
  auto source = dataSource();
  // A negative count from the source becomes 0; cast to size_t as it is, it would ask for an
  // enormous resize.
  const int count = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
  components_.resize(static_cast<std::size_t>(count));
  // Every column is counted before any is drawn, so a delegate that looks at another column while
  // giving a title finds its new row count.
  for (int c = 0; c < count; ++c) countRows(c);
  for (int c = 0; c < count; ++c) draw(c);
}

void PickerView::reloadComponent(int component) {
  if (!valid(component)) return;
  countRows(component);
  draw(component);
}

void PickerView::countRows(int component) {
  auto source = dataSource();
  const int rows = source ? std::max(0, source->pickerViewNumberOfRowsInComponent(*this, component)) : 0;
  const double now = Clock::now();
  // Read before the selection is clamped: at rest the shown position is the selected row, so
  // reading it later would give the new row and leave nothing to slide.
  const double shown = shownPosition(component, now);
  auto& c = components_[static_cast<std::size_t>(component)];
  const int before = c.selected;
  c.rows = rows;
  if (c.rows == 0) {
    c.selected = -1;
    c.settle.reset();
    return;
  }
  // With row 9 selected and the column cut to 4 rows, the selection becomes 3 and the wheel slides
  // from 9 to 3. Coming from -1 it becomes 0 without a slide.
  c.selected = std::clamp(c.selected, 0, c.rows - 1);
  // A selection the shorter column moved slides to its new row from where the wheel showed.
  if (before >= 0 && c.selected != before && !c.held) {
    c.settle = Settle{shown, static_cast<double>(c.selected), now, kSettleSeconds};
  }
}

int PickerView::selectedRowInComponent(int component) const {
  return valid(component) ? components_[static_cast<std::size_t>(component)].selected : -1;
}

void PickerView::selectRow(int row, int component, bool animated) {
  if (!valid(component)) return;
  const double now = Clock::now();
  auto& c = components_[static_cast<std::size_t>(component)];
  if (c.rows == 0) return;
  row = std::clamp(row, 0, c.rows - 1);
  // A wheel already on its way to the row (a flick settling on it) goes on as it was.
  const bool underWay = row == c.selected && isSettling(component, now);
  if (!underWay && !c.held) {
    // Taken while `selected` is still the old row, since a wheel at rest shows that row. A held
    // wheel skips this block: the finger goes on deciding what shows, and only the selection
    // changes.
    const double shown = shownPosition(component, now);
    if (animated && shown != row) {
      c.settle = Settle{shown, static_cast<double>(row), now, kSettleSeconds};
    } else {
      c.settle.reset();
    }
  }
  c.selected = row;
  draw(component);
}

bool PickerView::pickRow(int row, int component) { return pick(row, component, std::nullopt); }

bool PickerView::pick(int row, int component, std::optional<Settle> settle) {
  if (!valid(component) || row < 0 || row >= numberOfRowsInComponent(component)) return false;
  // The delegate may drop the last outside reference to this picker while hearing of the pick;
  // this one keeps it alive until the return.
  auto keep = shared_from_this();
  components_[static_cast<std::size_t>(component)].selected = row;
  // Set before draw(), which needs the slide to know the rows it passes. Without a settle, as from
  // pickRow(), the wheel shows the row at once.
  components_[static_cast<std::size_t>(component)].settle = settle;
  draw(component);
  if (auto d = delegate()) d->pickerViewDidSelectRowInComponent(*this, row, component);
  return true;
}

bool PickerView::handleTap(Point pointInSelf) {
  const int count = numberOfComponents();
  const Rect b = bounds();
  if (count == 0 || b.width() <= 0) return false;
  // With a width of 320 and two columns, x = 200 gives 1.25 and so column 1. The right edge gives
  // 2, which the clamp brings back to 1.
  const int component =
      std::clamp(static_cast<int>((pointInSelf.x - b.minX()) / (b.width() / count)), 0, count - 1);
  const int selected = selectedRowInComponent(component);
  // Whole rows from the middle, to the nearest: 40 points below it is 1.25 rows and gives 1, 15
  // points is 0.47 and gives 0, the selected row itself.
  const long offset = std::lround((pointInSelf.y - b.midY()) / kRowHeight);
  const int row = selected + static_cast<int>(offset);
  if (selected >= 0 && offset != 0 && std::labs(offset) <= visibleRowRadius() && row >= 0 &&
      row < numberOfRowsInComponent(component)) {
    settleOn(component, shownPosition(component, Clock::now()), row);
  }
  return true;
}

int PickerView::visibleRowRadius() const {
  // A height of 216 fits 6 whole rows, so the radius is 3 and up to 7 rows are drawn. Even a very
  // low picker keeps one row on each side.
  const int fitting = static_cast<int>(bounds().height() / kRowHeight);
  return std::max(1, fitting / 2);
}

std::vector<int> PickerView::visibleRows(int component) const {
  return valid(component) ? components_[static_cast<std::size_t>(component)].drawnRows : std::vector<int>{};
}

std::vector<std::string> PickerView::shownTitles(int component) const {
  return valid(component) ? components_[static_cast<std::size_t>(component)].drawnTitles : std::vector<std::string>{};
}

std::string PickerView::shownTitle(int component, int row) const {
  if (!valid(component)) return {};
  const auto& c = components_[static_cast<std::size_t>(component)];
  for (std::size_t i = 0; i < c.drawnRows.size(); ++i) {
    if (c.drawnRows[i] == row) return c.drawnTitles[i];
  }
  return {};
}

std::vector<int> PickerView::rowsPassing(const Component& c, int first, int last) const {
  // The span of middle positions the motion shows: the one under the finger moves within
  // half a row of its middle row before the wheel is drawn again.
  double low = 0;
  double high = 0;
  if (c.held) {
    const double middle = std::clamp(std::round(*c.held), 0.0, c.rows - 1.0);
    low = middle - 0.5;
    high = middle + 0.5;
  } else if (c.settle) {
    low = std::min(c.settle->from, c.settle->to);
    high = std::max(c.settle->from, c.settle->to);
  } else {
    return {};
  }
  // A row shows while any of it is within the band: its middle less than half the band and
  // half a row from the wheel's.
  const double reach = bounds().height() / 2 / kRowHeight + 0.5;
  // At a height of 216 the reach is 3.375 + 0.5 = 3.875. A slide from 5 to 9 in a long column then
  // covers rows 2 to 12; the visible ones around 9 are 6 to 12, so 2 to 5 are the rows passing.
  const int top = std::max(0, static_cast<int>(std::ceil(low - reach)));
  const int bottom = std::min(c.rows - 1, static_cast<int>(std::floor(high + reach)));
  std::vector<int> rows;
  for (int row = top; row <= bottom; ++row) {
    if (row < first || row > last) rows.push_back(row);
  }
  return rows;
}

void PickerView::draw(int component) {
  auto& c = components_[static_cast<std::size_t>(component)];
  c.drawnRows.clear();
  c.drawnTitles.clear();
  c.passing.clear();
  if (c.selected < 0) return;
  // The clamp matters when a reload has shortened the column under the finger, because countRows()
  // leaves the held position as it was.
  const int middle = c.held ? std::clamp(static_cast<int>(std::lround(*c.held)), 0, c.rows - 1) : c.selected;
  const int radius = visibleRowRadius();
  const int first = std::max(0, middle - radius);
  const int last = std::min(c.rows - 1, middle + radius);
  std::vector<int> order = rowsPassing(c, first, last);
  const std::size_t passingCount = order.size();
  for (int row = first; row <= last; ++row) {
    if (row != middle) order.push_back(row);
  }
  order.push_back(middle);

  std::vector<std::string> titles;
  auto d = delegate();
  for (int row : order) {
    // The delegate may reload this picker from inside; the component is redrawn then.
    titles.push_back(d ? d->pickerViewTitleForRowForComponent(*this, row, component) : std::string());
  }
  if (!valid(component)) return;
  // Looked up again because the delegate may have resized the columns, which can leave `c`
  // pointing at storage that is gone.
  auto& drawn = components_[static_cast<std::size_t>(component)];
  for (std::size_t i = 0; i < passingCount; ++i) drawn.passing.push_back(ShownRow{order[i], std::move(titles[i])});
  drawn.drawnTitles.resize(static_cast<std::size_t>(last - first + 1));
  for (std::size_t i = passingCount; i < order.size(); ++i) {
    // Titles arrive in the order asked, with the middle row last, so each is placed by its row
    // number: with first = 2, row 5 goes to index 3.
    drawn.drawnTitles[static_cast<std::size_t>(order[i] - first)] = std::move(titles[i]);
  }
  for (int row = first; row <= last; ++row) drawn.drawnRows.push_back(row);
}

std::vector<PickerView::ShownRow> PickerView::rowsToDraw(int component, double now) const {
  if (!valid(component)) return {};
  const auto& c = components_[static_cast<std::size_t>(component)];
  std::vector<ShownRow> rows;
  for (std::size_t i = 0; i < c.drawnRows.size() && i < c.drawnTitles.size(); ++i) {
    rows.push_back(ShownRow{c.drawnRows[i], c.drawnTitles[i]});
  }
  // The passing rows stay stored after a slide runs out, until the next draw, so the clock decides
  // whether they still belong to the picture.
  if (c.held || isSettling(component, now)) {
    rows.insert(rows.end(), c.passing.begin(), c.passing.end());
    std::sort(rows.begin(), rows.end(), [](const ShownRow& a, const ShownRow& b) { return a.row < b.row; });
  }
  return rows;
}

int PickerView::componentAt(Point pointInSelf) const {
  const int count = numberOfComponents();
  const Rect b = bounds();
  if (count == 0 || b.width() <= 0) return -1;
  return std::clamp(static_cast<int>((pointInSelf.x - b.minX()) / (b.width() / count)), 0, count - 1);
}

double PickerView::shownPosition(int component, double now) const {
  if (!valid(component)) return 0;
  const auto& c = components_[static_cast<std::size_t>(component)];
  if (c.held) return *c.held;
  // A settle that has run out is not erased, only ignored from its end time on; the answer is then
  // the selected row, or -1 in a column without rows.
  if (c.settle && now < c.settle->start + c.settle->duration && c.settle->duration > 0) {
    Transition timing;
    timing.start = c.settle->start;
    timing.duration = c.settle->duration;
    timing.curve = AnimationCurve::EaseOut;
    return c.settle->from + (c.settle->to - c.settle->from) * timing.progress(now);
  }
  return c.selected;
}

bool PickerView::isSettling(int component, double now) const {
  if (!valid(component)) return false;
  const auto& settle = components_[static_cast<std::size_t>(component)].settle;
  return settle && now < settle->start + settle->duration;
}

double PickerView::heldPosition(int component) const {
  // A held wheel can be pulled to -0.3, so a negative answer alone does not mean that no finger
  // holds it; exactly -1 does.
  return valid(component) ? components_[static_cast<std::size_t>(component)].held.value_or(-1) : -1;
}

double PickerView::settleEnd(int component) const {
  if (!valid(component)) return 0;
  const auto& settle = components_[static_cast<std::size_t>(component)].settle;
  // This stays at the past end time after the slide is over; 0 means that there is no settle.
  return settle ? settle->start + settle->duration : 0;
}

void PickerView::dragWheel(int component, double points) {
  if (!valid(component)) return;
  auto& c = components_[static_cast<std::size_t>(component)];
  if (c.rows == 0 || c.selected < 0) return;
  // Starting from what shows lets a finger catch a settling wheel without a jump. Moving down
  // lowers the position: 48 points from row 5 gives 5 - 1.5 = 3.5.
  const double from = c.held.value_or(shownPosition(component, Clock::now()));
  const long middleBefore = c.held ? std::lround(*c.held) : c.selected;
  // A little give past the first and the last row.
  c.held = std::clamp(from - points / kRowHeight, -kOverturn, c.rows - 1 + kOverturn);
  c.settle.reset();
  // Titles are asked for again only when another row reaches the middle, not on each small
  // movement of the finger.
  if (std::lround(*c.held) != middleBefore) draw(component);
}

void PickerView::releaseWheel(int component, double velocity) {
  if (!valid(component)) return;
  auto& c = components_[static_cast<std::size_t>(component)];
  if (!c.held) return;
  const double from = *c.held;
  // Let go before settling, since a held position takes precedence over a settle both in
  // shownPosition() and in draw().
  c.held.reset();
  // Released at 320 points a second downwards, the wheel coasts 320 * 0.12 / 32 = 1.2 rows: from 5
  // it reaches 3.8 and settles on row 4.
  const double coasted = from - velocity * kCoastSeconds / kRowHeight;
  settleOn(component, from, static_cast<int>(std::lround(std::clamp(coasted, 0.0, c.rows - 1.0))));
}

void PickerView::stepWheel(int component, int rows) {
  if (!valid(component) || rows == 0) return;
  const auto& c = components_[static_cast<std::size_t>(component)];
  if (c.rows == 0 || c.selected < 0 || c.held) return;
  // Steps count from the selected row, not the shown one, so quick notches add up: two from row 5
  // lead to 7 even while the wheel is still sliding towards 6.
  settleOn(component, shownPosition(component, Clock::now()), std::clamp(c.selected + rows, 0, c.rows - 1));
}

void PickerView::settleOn(int component, double from, int row) {
  auto keep = shared_from_this();
  const Settle settle{from, static_cast<double>(row), Clock::now(), kSettleSeconds};
  // The delegate may reload the picker and select rows on hearing of the pick: what it selects
  // moves the wheels as it says, and the row this wheel settles on keeps its settle.
  if (row != selectedRowInComponent(component)) {
    pick(row, component, settle);
  } else {
    // The wheel returns to the row already selected, so it slides and is redrawn but the delegate
    // hears nothing.
    components_[static_cast<std::size_t>(component)].settle = settle;
    draw(component);
  }
}

void PickerView::didMoveToWindow() {
  View::didMoveToWindow();
  if (!window()) return;
  // The count is read anew on each pass, so a delegate that reloads with fewer columns while
  // giving titles does not send the loop past the end.
  for (int c = 0; c < numberOfComponents(); ++c) draw(c);
}

}  // namespace kit
