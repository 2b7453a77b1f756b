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
  const int count = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
  components_.resize(static_cast<std::size_t>(count));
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
  auto& c = components_[static_cast<std::size_t>(component)];
  c.rows = source ? std::max(0, source->pickerViewNumberOfRowsInComponent(*this, component)) : 0;
  if (c.rows == 0) {
    c.selected = -1;
  } else {
    c.selected = std::clamp(c.selected, 0, c.rows - 1);
  }
}

int PickerView::selectedRowInComponent(int component) const {
  return valid(component) ? components_[static_cast<std::size_t>(component)].selected : -1;
}

void PickerView::selectRow(int row, int component, bool) {
  if (!valid(component)) return;
  auto& c = components_[static_cast<std::size_t>(component)];
  if (c.rows == 0) return;
  c.selected = std::clamp(row, 0, c.rows - 1);
  c.settle.reset();
  draw(component);
}

bool PickerView::pickRow(int row, int component) {
  if (!valid(component) || row < 0 || row >= numberOfRowsInComponent(component)) return false;
  auto keep = shared_from_this();
  components_[static_cast<std::size_t>(component)].selected = row;
  components_[static_cast<std::size_t>(component)].settle.reset();
  draw(component);
  if (auto d = delegate()) d->pickerViewDidSelectRowInComponent(*this, row, component);
  return true;
}

bool PickerView::handleTap(Point pointInSelf) {
  const int count = numberOfComponents();
  const Rect b = bounds();
  if (count == 0 || b.width() <= 0) return false;
  const int component =
      std::clamp(static_cast<int>((pointInSelf.x - b.minX()) / (b.width() / count)), 0, count - 1);
  const int selected = selectedRowInComponent(component);
  const long offset = std::lround((pointInSelf.y - b.midY()) / kRowHeight);
  if (selected >= 0 && offset != 0 && std::labs(offset) <= visibleRowRadius()) {
    pickRow(selected + static_cast<int>(offset), component);
  }
  return true;
}

int PickerView::visibleRowRadius() const {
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

void PickerView::draw(int component) {
  auto& c = components_[static_cast<std::size_t>(component)];
  c.drawnRows.clear();
  c.drawnTitles.clear();
  if (c.selected < 0) return;
  const int middle = c.held ? std::clamp(static_cast<int>(std::lround(*c.held)), 0, c.rows - 1) : c.selected;
  const int radius = visibleRowRadius();
  const int first = std::max(0, middle - radius);
  const int last = std::min(c.rows - 1, middle + radius);
  std::vector<int> order;
  for (int row = first; row <= last; ++row) {
    if (row != middle) order.push_back(row);
  }
  order.push_back(middle);

  std::vector<std::string> titles(static_cast<std::size_t>(last - first + 1));
  auto d = delegate();
  for (int row : order) {
    // The delegate may reload this picker from inside; the component is redrawn then.
    std::string title = d ? d->pickerViewTitleForRowForComponent(*this, row, component) : std::string();
    titles[static_cast<std::size_t>(row - first)] = std::move(title);
  }
  if (!valid(component)) return;
  auto& drawn = components_[static_cast<std::size_t>(component)];
  for (int row = first; row <= last; ++row) drawn.drawnRows.push_back(row);
  drawn.drawnTitles = std::move(titles);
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
  return valid(component) ? components_[static_cast<std::size_t>(component)].held.value_or(-1) : -1;
}

double PickerView::settleEnd(int component) const {
  if (!valid(component)) return 0;
  const auto& settle = components_[static_cast<std::size_t>(component)].settle;
  return settle ? settle->start + settle->duration : 0;
}

void PickerView::dragWheel(int component, double points) {
  if (!valid(component)) return;
  auto& c = components_[static_cast<std::size_t>(component)];
  if (c.rows == 0 || c.selected < 0) return;
  const double from = c.held.value_or(shownPosition(component, Clock::now()));
  const long middleBefore = c.held ? std::lround(*c.held) : c.selected;
  // A little give past the first and the last row.
  c.held = std::clamp(from - points / kRowHeight, -kOverturn, c.rows - 1 + kOverturn);
  c.settle.reset();
  if (std::lround(*c.held) != middleBefore) draw(component);
}

void PickerView::releaseWheel(int component, double velocity) {
  if (!valid(component)) return;
  auto& c = components_[static_cast<std::size_t>(component)];
  if (!c.held) return;
  const double from = *c.held;
  c.held.reset();
  const double coasted = from - velocity * kCoastSeconds / kRowHeight;
  settleOn(component, from, static_cast<int>(std::lround(std::clamp(coasted, 0.0, c.rows - 1.0))));
}

void PickerView::stepWheel(int component, int rows) {
  if (!valid(component) || rows == 0) return;
  const auto& c = components_[static_cast<std::size_t>(component)];
  if (c.rows == 0 || c.selected < 0 || c.held) return;
  settleOn(component, shownPosition(component, Clock::now()), std::clamp(c.selected + rows, 0, c.rows - 1));
}

void PickerView::settleOn(int component, double from, int row) {
  auto keep = shared_from_this();
  const Settle settle{from, static_cast<double>(row), Clock::now(), kSettleSeconds};
  if (row != selectedRowInComponent(component)) {
    pickRow(row, component);
  } else {
    draw(component);
  }
  // The delegate may have reloaded the picker on hearing of the pick.
  if (valid(component) && selectedRowInComponent(component) == row) {
    components_[static_cast<std::size_t>(component)].settle = settle;
  }
}

void PickerView::didMoveToWindow() {
  View::didMoveToWindow();
  if (!window()) return;
  for (int c = 0; c < numberOfComponents(); ++c) draw(c);
}

}  // namespace kit
