#pragma once
// One subordinate's data in two sections: avatar, account, name, level and brands always;
// contact and other data below a button that shows and hides them. Opened from either
// subordinate list with the list's title and one record (`model1` from the other purchasing
// subordinates, `model2` from the direct ones).
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "team/records/ParentUserListModel.h"
#include "team/records/StockUserListModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class SubordinateDetailVC : public BaseViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  struct Row {
    std::string title;
    std::string text;
  };

  const std::optional<ParentUserListModel>& model1() const { return model1_; }
  void setModel1(std::optional<ParentUserListModel> model);
  const std::optional<StockUserListModel>& model2() const { return model2_; }
  void setModel2(std::optional<StockUserListModel> model);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Shows the record set (and each record set later).
  void loadData();
  void showAction();

  // Two sections of rows; none until a record is set.
  const std::vector<std::vector<Row>>& list() const { return list_; }
  bool isShow() const { return isShow_; }
  const std::shared_ptr<kit::Button>& showButton();
  const std::shared_ptr<kit::TableView>& subordinateTableView();

  long numberOfSectionsInTableView(kit::TableView& tableView) override;
  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  double tableViewHeightForHeaderInSection(kit::TableView& tableView, long section) override;
  double tableViewHeightForFooterInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::View> tableViewViewForHeaderInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::View> tableViewViewForFooterInSection(kit::TableView& tableView, long section) override;
  void tableViewWillDisplayCellForRowAtIndexPath(kit::TableView& tableView, kit::TableViewCell& cell,
                                                 const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void addSubviews();
  void configureConstraints();
  template <class Model>
  void show(const Model& model);
  const Row* rowAt(const kit::IndexPath& indexPath) const;

  std::optional<ParentUserListModel> model1_;
  std::optional<StockUserListModel> model2_;
  std::vector<std::vector<Row>> list_;
  bool isShow_ = false;
  bool observing_ = false;
  std::shared_ptr<kit::Button> showButton_;
  std::shared_ptr<kit::View> showHeaderView_;
  std::shared_ptr<kit::TableView> subordinateTableView_;
};

}  // namespace lz
