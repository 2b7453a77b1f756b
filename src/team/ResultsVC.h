#pragma once
// "业绩报表": one month's performance totals in five grouped sections. The first row names the
// month and opens the year-month picker; the row of the subordinates' order amount opens the
// subordinates' orders. The label and the figures always belong to one month: a reply for a
// month no longer asked last is dropped, and a pick whose load fails goes back to the month
// whose figures are shown.
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/ReplyGeneration.h"
#include "team/PickerYearMonthModel.h"
#include "team/SelectedMonthViewDelegate.h"
#include "team/records/PerformanceReportModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class ResultsVC : public BaseViewController,
                  public kit::TableViewDataSource,
                  public kit::TableViewDelegate,
                  public SelectedMonthViewDelegate {
 public:
  struct Entry {
    std::string title;
    std::string image;
    std::string text;
  };

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Loads the report of `month` ("2016-03", "2016-3") for the month `selectedPickerModel` names.
  void loadDataMonth(const std::string& month);
  void selectedPickerYearMonthModel(const PickerYearMonthModel& model) override;

  // Five sections; none until the first reply.
  const std::optional<std::vector<std::vector<Entry>>>& list() const { return list_; }
  const PickerYearMonthModel& selectedPickerModel() const { return selectedPickerModel_; }
  const std::shared_ptr<kit::TableView>& resultTableView();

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
  void showReport(const std::optional<PerformanceReportModel>& model);
  const Entry* entryAt(const kit::IndexPath& indexPath) const;

  std::optional<std::vector<std::vector<Entry>>> list_;
  PickerYearMonthModel selectedPickerModel_;
  // The month whose figures are shown.
  PickerYearMonthModel shownPickerModel_;
  ReplyGeneration monthReplies_;
  std::shared_ptr<kit::TableView> resultTableView_;
};

}  // namespace lz
