/*
 * Loads one month's performance report and shows it as a grouped table. loadDataMonth sends the
 * request, showReport turns the reply into the sections of list_, and the table methods read them,
 * with entryAt turning an index path into an entry or null. selectedPickerModel_ is the month
 * picked last and shownPickerModel_ the month of the figures on screen; a reply moves the second
 * to the month asked for, a failure moves the first back.
 */
#include "team/ResultsVC.h"
#include "screen/Palette.h"

#include "api/TeamRequests.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Dates.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "orders/MyChildOrderViewController.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"
#include "team/SelectedMonthView.h"

namespace lz {

namespace {

constexpr double kResultsHeaderHeight = 15;
// Nearly zero, so the gap between two sections is 15 + 0.01, almost all of it header.
constexpr double kResultsFooterHeight = 0.01;
constexpr kit::Size kResultsDateIconSize{22, 20};
// The row of the subordinates' order amount.
constexpr kit::IndexPath kChildOrdersRow{3, 1};

}  // namespace

void ResultsVC::viewDidLoad() {
  BaseViewController::viewDidLoad();
  addSubviews();
  configureConstraints();
  // Both models are set before loadDataMonth, which copies selectedPickerModel_ as the month asked
  // for. The shown one starts equal, so a failed first load still leaves the current month
  // selected.
  selectedPickerModel_ = PickerYearMonthModel::current();
  shownPickerModel_ = selectedPickerModel_;
  // Year and month are formatted from one clock reading, so they cannot fall on two sides of a new
  // year. March 2016 gives "2016-03".
  const double now = kit::Clock::now();
  loadDataMonth(kit::dates::format(now, "yyyy") + "-" + kit::dates::format(now, "MM"));
}

void ResultsVC::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setTitle("业绩报表");
}

void ResultsVC::addSubviews() { view()->addSubview(resultTableView()); }

void ResultsVC::configureConstraints() {
  auto root = view();
  resultTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

// A refusal shows the titles with empty values; a failure says nothing.
void ResultsVC::loadDataMonth(const std::string& month) {
  // Copied when the request is sent, so the reply records the month it was asked for. Callers
  // therefore set selectedPickerModel_ before calling.
  const PickerYearMonthModel asked = selectedPickerModel_;
  road(*this, std::make_shared<GetPerformanceReportAPI>(month))
      .progress("加载中...")
      .onlyWhile(monthReplies_.latest())
      .onReply([asked](ResultsVC& self, GetPerformanceReportAPI& api) {
        self.shownPickerModel_ = asked;
        self.showReport(api.model());
      })
      .onFailure([](ResultsVC& self) {
        // With March shown and April picked, a failed April load puts March back in the first row.
        // list_ still holds March's figures, so reloading the table is enough.
        self.selectedPickerModel_ = self.shownPickerModel_;
        self.resultTableView()->reloadData();
      })
      .start();
}

void ResultsVC::selectedPickerYearMonthModel(const PickerYearMonthModel& model) {
  selectedPickerModel_ = model;
  loadDataMonth(model.sentText());
}

void ResultsVC::showReport(const std::optional<PerformanceReportModel>& model) {
  // Without a model, a default-made one still yields all five sections, with 1, 2, 3, 2 and 2
  // rows. The entry of section 0 carries only an icon, because the cell takes its text from the
  // picked month. kChildOrdersRow points into this arrangement at section 3, row 1, so moving
  // entries means changing it too.
  const PerformanceReportModel report = model.value_or(PerformanceReportModel{});
  list_ = std::vector<std::vector<Entry>>{
      {{"", "xzrq", ""}},
      {{"总收入", "zsr", report.totalIncomeMoney}, {"总支出", "zzc", report.totalSpendMoney}},
      {{"充值金额", "zzje", report.totalTopUpMoney},
       {"奖金金额", "wdddje", report.totalRebateMoney},
       {"提现金额", "txje", report.totalWithdrawMoney}},
      {{"发展下线", "fzxx", report.totalParentChildCount}, {"下级订单金额", "wdddje", report.totalParentChildMoney}},
      {{"我的订单金额", "wdddje", report.totalOrderMoney}, {"我的零售金额", "wdddje", report.totalSaleMoney}},
  };
  resultTableView()->reloadData();
}

const std::shared_ptr<kit::TableView>& ResultsVC::resultTableView() {
  return lazy(resultTableView_, [&] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Grouped);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

// --- Table ------------------------------------------------------------------------------

const ResultsVC::Entry* ResultsVC::entryAt(const kit::IndexPath& indexPath) const {
  // Negative indexes are ruled out before the cast to an unsigned type. Section 3 has two entries,
  // so row 1 is found and row 2 gives null. The result points into list_ and must not be kept past
  // the next showReport, which replaces the contents.
  if (!list_ || indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= list_->size()) return nullptr;
  const auto& entries = (*list_)[static_cast<std::size_t>(indexPath.section)];
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= entries.size()) return nullptr;
  return &entries[static_cast<std::size_t>(indexPath.row)];
}

long ResultsVC::numberOfSectionsInTableView(kit::TableView&) {
  return list_ ? static_cast<long>(list_->size()) : 0;
}

long ResultsVC::tableViewNumberOfRowsInSection(kit::TableView&, long section) {
  if (!list_ || section < 0 || static_cast<std::size_t>(section) >= list_->size()) return 0;
  return static_cast<long>((*list_)[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<kit::TableViewCell> ResultsVC::tableViewCellForRowAtIndexPath(kit::TableView&,
                                                                             const kit::IndexPath& indexPath) {
  // Made anew on each call instead of reused, so the month icon or the arrow of one row cannot
  // turn up on another.
  auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Value1);
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(indexPath == kChildOrdersRow ? kit::TableViewCellAccessoryType::DisclosureIndicator
                                                      : kit::TableViewCellAccessoryType::None);
  const Entry* entry = entryAt(indexPath);
  if (!entry) return cell;
  if (indexPath.section == 0) {
    cell->textLabel()->setText(selectedPickerModel_.shownText());
    auto icon = std::make_shared<kit::ImageView>(kit::Rect(kit::Point{}, kResultsDateIconSize));
    icon->setImage(kit::Image::named(entry->image));
    cell->setAccessoryView(icon);
  } else {
    cell->imageView()->setImage(kit::Image::named(entry->image));
    cell->textLabel()->setText(entry->title);
    cell->detailTextLabel()->setText(entry->text);
  }
  return cell;
}

double ResultsVC::tableViewHeightForHeaderInSection(kit::TableView&, long) { return kResultsHeaderHeight; }

double ResultsVC::tableViewHeightForFooterInSection(kit::TableView&, long) { return kResultsFooterHeight; }

std::shared_ptr<kit::View> ResultsVC::tableViewViewForHeaderInSection(kit::TableView&, long) { return nullptr; }

std::shared_ptr<kit::View> ResultsVC::tableViewViewForFooterInSection(kit::TableView&, long) { return nullptr; }

void ResultsVC::tableViewWillDisplayCellForRowAtIndexPath(kit::TableView&, kit::TableViewCell& cell,
                                                         const kit::IndexPath&) {
  cell.setSeparatorInset(kit::EdgeInsets{});
}

void ResultsVC::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  // Only the month row and the subordinates' order row react; a tap on another row does nothing.
  // The picker answers through selectedPickerYearMonthModel, which starts the next load.
  if (!entryAt(indexPath)) return;
  if (indexPath.section == 0) {
    SelectedMonthView::present(selectedPickerModel_, kit::weakFrom(this));
  } else if (indexPath == kChildOrdersRow) {
    if (auto navigation = navigationController()) {
      navigation->pushViewController(std::make_shared<MyChildOrderViewController>(), true);
    }
  }
}

}  // namespace lz
