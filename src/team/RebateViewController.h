#pragma once
// "下级返利": the rebate records of the agent's subordinates, page by page, not yet rebated
// ("未返利") or already rebated ("已返利"), for all months or one picked month. A record not yet
// rebated carries an active "返利" button that asks the server to carry the rebate out.
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"
#include "screen/PagedList.h"
#include "team/PickerYearMonthModel.h"
#include "team/SelectedMonthViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class RebateViewController : public BaseViewController,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             public SelectedMonthViewDelegate {
 public:
  using RebateList = PagedList<kit::Json>;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  // Page 1 and the next page of the current segment and month.
  void loadData() { list_.refresh(); }
  void loadMoreData() { list_.loadMore(); }
  void segmentAction(kit::SegmentedControl& segments);
  void selectDateAction();
  void selectedPickerYearMonthModel(const PickerYearMonthModel& model) override;
  // Asks the server to carry out the rebate of `record`; one rebate at a time.
  void rebateAction(const kit::Json& record);

  const std::string& month() const { return month_; }
  const std::string& isRebate() const { return isRebate_; }
  const std::vector<kit::Json>& rebateArray() const { return list_.rows(); }
  const RebateList& list() const { return list_; }
  const PickerYearMonthModel& selectedPickerModel() const { return selectedPickerModel_; }

  const std::shared_ptr<kit::View>& headView();
  const std::shared_ptr<kit::Label>& dateLabel();
  const std::shared_ptr<kit::Button>& dateButton();
  const std::shared_ptr<kit::View>& navView();
  const std::shared_ptr<kit::SegmentedControl>& navSegmentedController();
  const std::shared_ptr<kit::TableView>& rebateTableView();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  double tableViewHeightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void layoutPageSubviews();
  void loadPage(const RebateList::Page& page);

  std::string month_;
  std::string isRebate_ = "0";
  RebateList list_;
  PickerYearMonthModel selectedPickerModel_;
  InFlightGuard rebateGuard_;

  std::shared_ptr<kit::View> headView_;
  std::shared_ptr<kit::Label> dateLabel_;
  std::shared_ptr<kit::Button> dateButton_;
  std::shared_ptr<kit::View> navView_;
  std::shared_ptr<kit::SegmentedControl> navSegmentedController_;
  std::shared_ptr<kit::TableView> rebateTableView_;
};

}  // namespace lz
