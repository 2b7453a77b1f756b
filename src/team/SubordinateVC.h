#pragma once
// "我的下级": two rows, the direct subordinates and the other purchasing subordinates, each
// with the head count the server gives and each opening its list.
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lz {

class SubordinateVC : public BaseViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  // One row: "image" (a picture name) and "text" (its title).
  using Row = std::map<std::string, std::string>;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Loads the two head counts.
  void loadData();

  const std::vector<Row>& list() const { return list_; }
  std::int64_t stockUserCount() const { return stockUserCount_; }
  std::int64_t parentUserCount() const { return parentUserCount_; }
  const std::shared_ptr<kit::TableView>& subordinateTableView();

  long numberOfSectionsInTableView(kit::TableView& tableView) override;
  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  double tableViewHeightForHeaderInSection(kit::TableView& tableView, long section) override;
  double tableViewHeightForFooterInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::View> tableViewViewForHeaderInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::View> tableViewViewForFooterInSection(kit::TableView& tableView, long section) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void addSubviews();
  void configureConstraints();

  std::vector<Row> list_;
  std::int64_t stockUserCount_ = 0;
  std::int64_t parentUserCount_ = 0;
  std::shared_ptr<kit::TableView> subordinateTableView_;
};

}  // namespace lz
