/*
 * Turns the counts, heights and cells given by the data source and delegate into a scrolling list.
 * The setters that change content or heights end in reloadData, which drops the placed views and
 * marks the metrics stale. The next layout pass, or a query such as numberOfSections, runs
 * loadMetrics, which measures the rows into sections_. placeVisibleCells and placeHeaders then
 * compare those positions with bounds(), whose origin is the scroll position, and make views only
 * for what shows. Cells move between visible_ and pool_ as rows enter and leave, while selection
 * is kept by index path in selected_ and so outlives the cell that showed it.
 */
#include "kit/ui/TableView.h"

#include "kit/ui/Label.h"

#include <algorithm>
#include <utility>

namespace kit {

namespace {
// Given to a plain section that has a header title but a header height of zero or less, so that
// its title has room.
constexpr double kPlainTitleHeaderHeight = 22;
// Applies to header and footer alike, so by default the rows of two neighbouring grouped sections
// are 18 + 18 = 36 apart.
constexpr double kGroupedSectionGap = 18;
}  // namespace

// --- Protocol defaults ------------------------------------------------------------------

long TableViewDataSource::numberOfSectionsInTableView(TableView&) { return 1; }
// An empty title means no title: makeHeader then builds no label, and a plain section gets no
// automatic header height.
std::string TableViewDataSource::tableViewTitleForHeaderInSection(TableView&, long) { return {}; }
std::string TableViewDataSource::tableViewTitleForFooterInSection(TableView&, long) { return {}; }

double TableViewDelegate::tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
  return tableView.rowHeight();
}
double TableViewDelegate::tableViewHeightForHeaderInSection(TableView& tableView, long) {
  return tableView.sectionHeaderHeight();
}
double TableViewDelegate::tableViewHeightForFooterInSection(TableView& tableView, long) {
  return tableView.sectionFooterHeight();
}
// Null makes makeHeader fall back to a label with the data source's title.
std::shared_ptr<View> TableViewDelegate::tableViewViewForHeaderInSection(TableView&, long) { return nullptr; }
std::shared_ptr<View> TableViewDelegate::tableViewViewForFooterInSection(TableView&, long) { return nullptr; }
void TableViewDelegate::tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
void TableViewDelegate::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
void TableViewDelegate::tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath&) {}

// --- Table ------------------------------------------------------------------------------

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Grouped ? kGroupedSectionGap : 0),
      sectionFooterHeight_(style == TableViewStyle::Grouped ? kGroupedSectionGap : 0) {
  setBackgroundColor(style == TableViewStyle::Grouped ? Color::groupTableViewBackgroundColor() : Color::whiteColor());
  setAlwaysBounceVertical(true);
}

// The source is held weakly, so the caller must keep it alive; once it is gone, the next load
// finds no sections.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  tableDelegate_ = delegate;
  auto strong = delegate.lock();
  // The scroll view part needs the same object under its base type. The aliasing pointer shares
  // ownership with the delegate, so this weak reference expires together with tableDelegate_. A
  // delegate that is already gone clears the base's one too.
  ScrollView::setDelegate(strong ? std::weak_ptr<ScrollViewDelegate>(std::shared_ptr<ScrollViewDelegate>(strong, strong.get()))
                                 : std::weak_ptr<ScrollViewDelegate>());
  reloadData();
}

// Counts only without a delegate, or with one that leaves the row height method at its default.
void TableView::setRowHeight(double height) {
  rowHeight_ = height;
  reloadData();
}

void TableView::setSectionHeaderHeight(double height) {
  sectionHeaderHeight_ = height;
  reloadData();
}

void TableView::setSectionFooterHeight(double height) {
  sectionFooterHeight_ = height;
  reloadData();
}

// Only the view's height is used: loadMetrics starts the first section below it, and
// layoutSubviews overwrites its origin and width. If the height changes later, reloadData is
// needed to move the sections.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  reloadData();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  reloadData();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Index 0 keeps it beneath the rows; placeVisibleCells inserts cells at index 1 while it is set.
  // It adds nothing to the content height, so a layout pass is enough and no reload follows.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void TableView::registerCellFactory(const std::string& reuseIdentifier, CellFactory factory) {
  factories_[reuseIdentifier] = std::move(factory);
}

// Takes the cell most recently returned to the pool. Only a pooled cell gets prepareForReuse; one
// fresh from a factory has no old state to clear.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier) {
  auto& pool = pool_[reuseIdentifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  // The second test skips an empty std::function, which would throw when called.
  if (auto it = factories_.find(reuseIdentifier); it != factories_.end() && it->second) {
    return it->second(reuseIdentifier);
  }
  return nullptr;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                            const IndexPath&) {
  // The index path plays no part in the choice. The default cell carries the identifier, so
  // recycle later files it in the pool this lookup reads.
  if (auto cell = dequeueReusableCellWithIdentifier(reuseIdentifier)) return cell;
  return std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
}

// Moves a cell from visible_ to the pool of its own identifier. The local pointer keeps it alive
// between leaving the map and entering the pool. As this erases from visible_, callers must not be
// iterating over that map.
void TableView::recycle(const IndexPath& indexPath) {
  auto it = visible_.find(indexPath);
  if (it == visible_.end()) return;
  auto cell = it->second;
  visible_.erase(it);
  cell->removeFromSuperview();
  pool_[cell->reuseIdentifier()].push_back(cell);
}

// Asks the data source nothing yet: it clears what is placed and leaves the rest to the next load.
// Several setters in a row therefore cost one measuring pass.
void TableView::reloadData() {
  metricsLoaded_ = false;
  // The paths are copied first because recycle erases from visible_, which would invalidate the
  // loop's iterator.
  std::vector<IndexPath> shown;
  for (const auto& [path, cell] : visible_) shown.push_back(path);
  for (const auto& path : shown) recycle(path);
  // Header and footer views are dropped rather than pooled, so makeHeader asks for them afresh.
  for (auto& [key, view] : headers_) view->removeFromSuperview();
  headers_.clear();
  setNeedsLayout();
}

// The sections and animation are ignored: the whole table reloads at once, which also drops the
// selection. reloadRowsAtIndexPaths does the same.
void TableView::reloadSections(const std::set<long>&, TableViewRowAnimation) { reloadData(); }

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) { reloadData(); }

void TableView::loadMetrics() {
  if (metricsLoaded_) return;
  // Set before any callback, so a data source or delegate that queries the table from inside one
  // returns here instead of recursing. It then sees only the sections measured so far.
  metricsLoaded_ = true;
  sections_.clear();
  // Index paths may name other rows after a reload, so the selection does not carry over.
  selected_.clear();
  auto source = dataSource();
  auto d = delegate();
  const long count = source ? std::max(0L, source->numberOfSectionsInTableView(*this)) : 0;
  // Running content position. With a 50 high table header view and a plain titled section of three
  // 44 high rows, top is 50, the header takes 22, the rows start at 72 and end at 204, where the
  // next section begins if the footer height is 0.
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  for (long s = 0; s < count; ++s) {
    Section section;
    section.top = y;
    section.headerHeight = d ? d->tableViewHeightForHeaderInSection(*this, s) : sectionHeaderHeight_;
    section.footerHeight = d ? d->tableViewHeightForFooterInSection(*this, s) : sectionFooterHeight_;
    // The source needs no null check in this loop, since without one count is 0. A zero height
    // from the delegate is replaced here too when there is a title.
    if (style_ == TableViewStyle::Plain && section.headerHeight <= 0 &&
        !source->tableViewTitleForHeaderInSection(*this, s).empty()) {
      section.headerHeight = kPlainTitleHeaderHeight;
    }
    const long rows = std::max(0L, source->tableViewNumberOfRowsInSection(*this, s));
    y += section.headerHeight;
    for (long r = 0; r < rows; ++r) {
      double h = d ? d->tableViewHeightForRowAtIndexPath(*this, IndexPath{s, r}) : rowHeight_;
      // A negative height becomes 0; the row still counts and keeps its index, but
      // placeVisibleCells makes no cell for it.
      section.rowHeights.push_back(std::max(0.0, h));
      y += section.rowHeights.back();
    }
    y += section.footerHeight;
    sections_.push_back(std::move(section));
  }
  if (tableFooterView_) y += tableFooterView_->frame().height();
  setContentSize(Size{bounds().width(), y});
  notifyReloaded();
}

long TableView::numberOfSections() {
  loadMetrics();
  return static_cast<long>(sections_.size());
}

// An unknown section has 0 rows. Like the other metric queries, this may call the data source at
// once if a reload is pending.
long TableView::numberOfRowsInSection(long section) {
  loadMetrics();
  if (section < 0 || section >= static_cast<long>(sections_.size())) return 0;
  return static_cast<long>(sections_[static_cast<std::size_t>(section)].rowHeights.size());
}

// In content coordinates, whether or not the row is in view. It adds up the heights of the rows
// before it, so the cost grows with the row number. An unknown path gives an empty Rect, which
// callers recognise by its height.
Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) {
  loadMetrics();
  if (indexPath.section < 0 || indexPath.section >= static_cast<long>(sections_.size())) return Rect();
  const Section& s = sections_[static_cast<std::size_t>(indexPath.section)];
  if (indexPath.row < 0 || indexPath.row >= static_cast<long>(s.rowHeights.size())) return Rect();
  double y = s.top + s.headerHeight;
  for (long r = 0; r < indexPath.row; ++r) y += s.rowHeights[static_cast<std::size_t>(r)];
  return Rect(0, y, bounds().width(), s.rowHeights[static_cast<std::size_t>(indexPath.row)]);
}

Rect TableView::rectForHeaderInSection(long section) {
  loadMetrics();
  if (section < 0 || section >= static_cast<long>(sections_.size())) return Rect();
  const Section& s = sections_[static_cast<std::size_t>(section)];
  return Rect(0, s.top, bounds().width(), s.headerHeight);
}

// A view from the delegate wins over a title. With neither, the result is null and the section
// keeps its header or footer space blank.
std::shared_ptr<View> TableView::makeHeader(long section, bool footer) {
  auto d = delegate();
  std::shared_ptr<View> view;
  if (d) view = footer ? d->tableViewViewForFooterInSection(*this, section) : d->tableViewViewForHeaderInSection(*this, section);
  if (view) return view;
  auto source = dataSource();
  std::string title = source ? (footer ? source->tableViewTitleForFooterInSection(*this, section)
                                       : source->tableViewTitleForHeaderInSection(*this, section))
                             : std::string();
  if (title.empty()) return nullptr;
  auto label = std::make_shared<Label>();
  label->setText(title);
  label->setFont(Font::systemFontOfSize(style_ == TableViewStyle::Plain ? 17 : 13));
  label->setTextColor(style_ == TableViewStyle::Plain ? Color::blackColor() : Color::grayColor());
  label->setBackgroundColor(style_ == TableViewStyle::Plain ? Color::white(0.97) : Color::clearColor());
  return label;
}

// Finds only headers that placeHeaders has made since the last reload, so a section not yet
// scrolled into view gives null.
std::shared_ptr<View> TableView::headerViewForSection(long section) {
  auto it = headers_.find({section, false});
  return it == headers_.end() ? nullptr : it->second;
}

void TableView::placeHeaders() {
  const Rect visibleRect = bounds();
  for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
    const Section& section = sections_[static_cast<std::size_t>(s)];
    double rowsHeight = 0;
    for (double h : section.rowHeights) rowsHeight += h;
    const Rect header(0, section.top, bounds().width(), section.headerHeight);
    const Rect footer(0, section.top + section.headerHeight + rowsHeight, bounds().width(), section.footerHeight);
    for (bool isFooter : {false, true}) {
      const Rect& r = isFooter ? footer : header;
      auto key = std::make_pair(s, isFooter);
      // Touching edges do not count as in view: at scroll position 22, a header from 0 to 22 is
      // out.
      const bool inView = r.height() > 0 && r.maxY() > visibleRect.minY() && r.minY() < visibleRect.maxY();
      auto it = headers_.find(key);
      if (!inView) continue;  // made once seen; kept until the next reload
      if (it == headers_.end()) {
        auto view = makeHeader(s, isFooter);
        if (!view) continue;
        it = headers_.emplace(key, view).first;
        addSubview(view);
      }
      // Repeated on each pass so that the width follows the table. The position is fixed in the
      // content, so headers scroll away with their rows.
      it->second->setFrame(r);
    }
  }
}

void TableView::placeVisibleCells() {
  auto source = dataSource();
  const Rect visibleRect = bounds();
  std::vector<IndexPath> leaving;
  // Leaving rows are collected first and recycled after the loop, as recycle changes visible_.
  // Doing this before new rows are placed lets those rows take the freed cells in the same pass.
  for (const auto& [path, cell] : visible_) {
    Rect r = rectForRowAtIndexPath(path);
    if (r.height() <= 0 || r.maxY() <= visibleRect.minY() || r.minY() >= visibleRect.maxY()) leaving.push_back(path);
  }
  for (const auto& path : leaving) recycle(path);
  if (!source || visibleRect.height() <= 0) return;
  for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
    const Section& section = sections_[static_cast<std::size_t>(s)];
    double y = section.top + section.headerHeight;
    for (long r = 0; r < static_cast<long>(section.rowHeights.size()); ++r) {
      const double h = section.rowHeights[static_cast<std::size_t>(r)];
      const Rect rect(0, y, bounds().width(), h);
      y += h;
      // With 44 high rows and a 100 high view scrolled to 44, row 0 ends at 44 and is skipped,
      // rows 1 to 3 get cells, and row 4 starts at 176, past the lower edge at 144.
      if (h <= 0 || rect.maxY() <= visibleRect.minY() || rect.minY() >= visibleRect.maxY()) continue;
      const IndexPath path{s, r};
      auto it = visible_.find(path);
      if (it == visible_.end()) {
        auto cell = source->tableViewCellForRowAtIndexPath(*this, path);
        // A blank cell stands in when the source returns null, since the code below uses the
        // pointer unchecked.
        if (!cell) cell = std::make_shared<TableViewCell>();
        // prepareForReuse cleared the flag on a pooled cell, so it is restored here from
        // selected_, the lasting record.
        cell->setSelected(selected_.count(path) != 0, false);
        it = visible_.emplace(path, cell).first;
        // Low in the order, just above any background view, so that cells stay beneath the headers
        // added on top.
        insertSubview(cell, backgroundView_ ? 1 : 0);
        // Set before the delegate is told, so it sees the cell at its final size. The call below
        // also serves cells that stayed in view, and overrides a frame the delegate changed.
        cell->setFrame(rect);
        if (auto d = delegate()) d->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, path);
      }
      it->second->setFrame(rect);
    }
  }
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Must come before anything that reads contentSize(), because the footer view is placed from its
  // height.
  loadMetrics();
  const double width = bounds().width();
  // Follows a width change without asking for row heights again.
  if (contentSize().width != width) setContentSize(Size{width, contentSize().height});
  // Following bounds() through every scroll makes the background appear to stand still behind the
  // rows.
  if (backgroundView_) backgroundView_->setFrame(bounds());
  if (tableHeaderView_) tableHeaderView_->setFrame(Rect(0, 0, width, tableHeaderView_->frame().height()));
  if (tableFooterView_) {
    double h = tableFooterView_->frame().height();
    tableFooterView_->setFrame(Rect(0, contentSize().height - h, width, h));
  }
  placeVisibleCells();
  placeHeaders();
}

// Null for a row without a cell at the moment, such as one scrolled out; no layout is forced.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
  auto it = visible_.find(indexPath);
  return it == visible_.end() ? nullptr : it->second;
}

// Compares addresses, so a cell waiting in the pool has no index path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  for (const auto& [path, shown] : visible_) {
    if (shown.get() == &cell) return path;
  }
  return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  // Applies a pending reload or move first, so the answer matches the current data.
  layoutIfNeeded();
  std::vector<std::shared_ptr<TableViewCell>> cells;
  for (const auto& [path, cell] : visible_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> paths;
  for (const auto& [path, cell] : visible_) paths.push_back(path);
  return paths;
}

// For a row from 440 to 484 in a 200 high view, Top scrolls to 440, Middle to 462 - 100 = 362 and
// Bottom to 484 - 200 = 284. None acts like Top here. The clamp keeps rows near either end from
// scrolling past the content.
void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
  Rect r = rectForRowAtIndexPath(indexPath);
  if (r.height() <= 0) return;
  double y = r.minY();
  if (position == TableViewScrollPosition::Middle) y = r.midY() - bounds().height() / 2;
  if (position == TableViewScrollPosition::Bottom) y = r.maxY() - bounds().height();
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset(Point{contentOffset().x, y}, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  // With several rows selected, this is the first in path order, not the latest chosen.
  return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position) {
  if (!allowsMultipleSelection_) {
    // Loops over a copy because deselectRowAtIndexPath erases from selected_. The row being
    // selected is skipped, so selecting it again does not switch it off in between.
    for (const auto& path : std::set<IndexPath>(selected_)) {
      if (path != indexPath) deselectRowAtIndexPath(path, animated);
    }
  }
  selected_.insert(indexPath);
  // A row out of view has no cell to update; it picks up the state from selected_ when it is
  // placed.
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
  selected_.erase(indexPath);
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

void TableView::selectRowFromTap(const TableViewCell& cell) {
  if (!allowsSelection_) return;
  auto path = indexPathForCell(cell);
  if (!path) return;
  // A delegate callback may drop the last outside reference to the table; this one keeps it alive
  // until the method ends.
  auto keep = shared_from_this();
  auto d = delegate();
  // With multiple selection, a tap on a selected row switches it off and ends there.
  if (allowsMultipleSelection_ && selected_.count(*path)) {
    deselectRowAtIndexPath(*path, false);
    if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *path);
    return;
  }
  if (!allowsMultipleSelection_) {
    // The old rows are deselected here rather than left to selectRowAtIndexPath, which tells the
    // delegate nothing. The delegate thus hears of each deselection before the new selection.
    // Tapping the row already selected reports only the selection again.
    for (const auto& old : std::set<IndexPath>(selected_)) {
      if (old == *path) continue;
      deselectRowAtIndexPath(old, false);
      if (d) d->tableViewDidDeselectRowAtIndexPath(*this, old);
    }
  }
  selectRowAtIndexPath(*path, false, TableViewScrollPosition::None);
  if (d) d->tableViewDidSelectRowAtIndexPath(*this, *path);
}

}  // namespace kit
