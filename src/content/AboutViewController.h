#pragma once
// "关于岚芷云集": the app's version ("版本号", "当前版本：x.y.z") and the way to the usage
// instructions ("使用说明").
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lz {

class AboutViewController : public BaseViewController,
                            public kit::TableViewDataSource,
                            public kit::TableViewDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "GoodsCell";
  // One row: its "text".
  using Row = std::map<std::string, std::string>;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The rows, rebuilt at every appearance.
  void loadData();
  const std::vector<Row>& goodsArray() const { return goodsArray_; }
  const std::shared_ptr<kit::TableView>& goodsTableView();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void setupConfigureView();

  std::vector<Row> goodsArray_;
  std::shared_ptr<kit::TableView> goodsTableView_;
};

}  // namespace lz
