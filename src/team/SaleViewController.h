#pragma once
// "终端销售": the agent records here what it sold to end customers out of its stock
// ("终端零售": the goods with − and + beside each quantity, and "提交", which records one sale of
// every goods counted), and reads the log of its sales by month ("销售记录", page by page).
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"
#include "screen/PagedList.h"
#include "team/PickerYearMonthModel.h"
#include "team/SaleGoodsTableViewCell.h"
#include "team/SelectedMonthViewDelegate.h"
#include "team/records/SaleGoodsModel.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class SaleViewController : public BaseViewController,
                           public kit::TableViewDataSource,
                           public kit::TableViewDelegate,
                           public SelectedMonthViewDelegate {
 public:
  using LogList = PagedList<kit::Json>;
  static constexpr long kGoodsTableTag = 1;
  static constexpr long kLogTableTag = 2;
  static constexpr double kRowHeight = 60;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void loadGoodsData();
  void refreshLogData() { logList_.refresh(); }
  void loadMoreData() { logList_.loadMore(); }
  // One page of the log of `month` ("" for the server's choice, else "2017-3").
  void loadSaleDataWithMonth(const std::string& month, const LogList::Page& page);
  void segmentAction(kit::SegmentedControl& segments);
  // + (type true) or − (type false) on the goods row at `index`, which shows `model`.
  void editQuantity(const SaleGoodsModel& model, bool type, SaleGoodsTableViewCell& shopCartCell, long index);
  void saleAction();
  void selectDateAction();
  void selectedPickerYearMonthModel(const PickerYearMonthModel& model) override;

  // "12-3,20-1,": id and quantity of every goods counted, in list order.
  static std::string goodsText(const std::vector<SaleGoodsModel>& goods);

  const std::vector<SaleGoodsModel>& goodsArray() const { return goodsArray_; }
  const std::vector<kit::Json>& saleLogsArray() const { return logList_.rows(); }
  const LogList& logList() const { return logList_; }
  const std::string& month() const { return month_; }
  const PickerYearMonthModel& selectedPickerModel() const { return selectedPickerModel_; }

  const std::shared_ptr<kit::View>& navView();
  const std::shared_ptr<kit::SegmentedControl>& navSegmentedController();
  const std::shared_ptr<kit::TableView>& goodsTableView();
  const std::shared_ptr<kit::Button>& saleButton();
  const std::shared_ptr<kit::View>& headView();
  const std::shared_ptr<kit::Label>& dateLabel();
  const std::shared_ptr<kit::Button>& dateButton();
  const std::shared_ptr<kit::TableView>& saleLogTableView();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  double tableViewHeightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void layoutPageSubviews();
  std::shared_ptr<kit::TableViewCell> goodsCell(kit::TableView& tableView, long row);
  std::shared_ptr<kit::TableViewCell> logCell(kit::TableView& tableView, long row);
  void showSegment(long index);

  std::vector<SaleGoodsModel> goodsArray_;
  LogList logList_;
  std::string month_;
  PickerYearMonthModel selectedPickerModel_;
  InFlightGuard saleGuard_;

  std::shared_ptr<kit::View> navView_;
  std::shared_ptr<kit::SegmentedControl> navSegmentedController_;
  std::shared_ptr<kit::TableView> goodsTableView_;
  std::shared_ptr<kit::Button> saleButton_;
  std::shared_ptr<kit::View> headView_;
  std::shared_ptr<kit::Label> dateLabel_;
  std::shared_ptr<kit::Button> dateButton_;
  std::shared_ptr<kit::TableView> saleLogTableView_;
};

}  // namespace lz
