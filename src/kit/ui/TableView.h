#pragma once
// A vertical list of rows in sections, plain or grouped. The data source gives the counts
// and the cells; the delegate the heights, the header and footer views, and hears of
// selection and display. Only the rows in view have cells: a row that scrolls out gives
// its cell back to the reuse pool of its identifier, and dequeueReusableCellWithIdentifier
// hands it out again (after prepareForReuse) for another row.
//
//   auto cell = tableView.dequeueReusableCellWithIdentifier("contactCell");
//   if (!cell) cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Value1, "contactCell");
#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kit {

class TableView;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual long numberOfSectionsInTableView(TableView& tableView);
  virtual long tableViewNumberOfRowsInSection(TableView& tableView, long section) = 0;
  virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                        const IndexPath& indexPath) = 0;
  virtual std::string tableViewTitleForHeaderInSection(TableView& tableView, long section);
  virtual std::string tableViewTitleForFooterInSection(TableView& tableView, long section);
};

// Defaults answer what the table has without a delegate (its row and section heights).
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual double tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
  virtual double tableViewHeightForHeaderInSection(TableView& tableView, long section);
  virtual double tableViewHeightForFooterInSection(TableView& tableView, long section);
  virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& tableView, long section);
  virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& tableView, long section);
  virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView& tableView, TableViewCell& cell,
                                                         const IndexPath& indexPath);
  virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
  virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

class TableView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

  TableViewStyle style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height);
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(Color color) { separatorColor_ = color; }
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets insets) { separatorInset_ = insets; }
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }

  // --- Cells and reuse.
  template <class Cell>
  void registerClass(const std::string& reuseIdentifier) {
    registerCellFactory(reuseIdentifier, [](const std::string& id) {
      return std::make_shared<Cell>(TableViewCellStyle::Default, id);
    });
  }
  void registerCellFactory(const std::string& reuseIdentifier, CellFactory factory);
  // A cell from the pool, else a registered kind, else nothing.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);
  // Always a cell: from the pool, a registered kind, or a default-style cell.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                   const IndexPath& indexPath);
  template <class Cell>
  std::shared_ptr<Cell> dequeueReusableCell(const std::string& reuseIdentifier) {
    return std::dynamic_pointer_cast<Cell>(dequeueReusableCellWithIdentifier(reuseIdentifier));
  }

  // --- Contents. Reloading asks the data source again on the next layout pass.
  void reloadData();
  void reloadSections(const std::set<long>& sections, TableViewRowAnimation animation);
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  long numberOfSections();
  long numberOfRowsInSection(long section);
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  Rect rectForRowAtIndexPath(const IndexPath& indexPath);
  Rect rectForHeaderInSection(long section);
  std::shared_ptr<View> headerViewForSection(long section);
  void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

  // --- Selection. Selecting from code tells the delegate nothing; a tap does.
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const;
  void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
  // A tap on a cell, as the cell reports it.
  void selectRowFromTap(const TableViewCell& cell);

  void layoutSubviews() override;

 private:
  struct Section {
    double headerHeight = 0;
    double footerHeight = 0;
    std::vector<double> rowHeights;
    double top = 0;  // of the header
  };

  void loadMetrics();
  void placeVisibleCells();
  void placeHeaders();
  void recycle(const IndexPath& indexPath);
  std::shared_ptr<View> makeHeader(long section, bool footer);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = 44;
  double sectionHeaderHeight_;
  double sectionFooterHeight_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::rgb(200, 199, 204);
  EdgeInsets separatorInset_{0, 15, 0, 0};
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  std::shared_ptr<View> backgroundView_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;

  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::map<std::pair<long, bool>, std::shared_ptr<View>> headers_;
  std::set<IndexPath> selected_;
  std::vector<Section> sections_;
  bool metricsLoaded_ = false;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace kit
