#pragma once
// "余额明细": the balance's movements page by page, by kind ("全部", "收入", "支出") and,
// once one is picked with "📅", by month. Pulling down starts again at page 1, pulling up
// asks for the next page; a page that did not arrive is asked for again, and a reply for a
// kind, month or refresh no longer shown is dropped.
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/DatePickerDelegate.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/PagedList.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class MyBalanceDetailViewController : public BaseViewController,
                                      public kit::TableViewDataSource,
                                      public kit::TableViewDelegate,
                                      public kit::DatePickerDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setNaviStyle();
  void backAction() override;
  void chooseDateAction();
  void clickStatesBtn(kit::Button& button);
  void refreshData() { list_.refresh(); }
  void loadMoreData() { list_.loadMore(); }

  const std::string& paramStr() const { return paramStr_; }
  const std::string& month() const { return month_; }
  const std::vector<kit::Json>& balanceListArray() const { return list_.rows(); }
  // The last page that arrived (0 before any).
  long page() const { return list_.page(); }

  const std::shared_ptr<kit::View>& orderStatusBgView();
  const std::vector<std::shared_ptr<kit::Button>>& buttonArray() const { return buttonArray_; }
  const std::shared_ptr<kit::View>& label() const { return label_; }
  const std::shared_ptr<kit::TableView>& tableView();
  const std::shared_ptr<kit::DatePicker>& datePicker();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  void datePickerDidChooseDate(kit::DatePicker& picker, double date) override;

 private:
  using Page = PagedList<kit::Json>::Page;
  void sendRequestToService(const Page& page);

  std::string paramStr_ = "0";
  std::string month_;
  PagedList<kit::Json> list_;
  const std::vector<std::string> buttonNameArray_{"全部", "收入", "支出"};
  std::vector<std::shared_ptr<kit::Button>> buttonArray_;
  std::shared_ptr<kit::View> label_;
  std::shared_ptr<kit::View> orderStatusBgView_;
  std::shared_ptr<kit::TableView> tableView_;
  std::shared_ptr<kit::DatePicker> datePicker_;
};

}  // namespace lz
