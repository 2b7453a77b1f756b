/*
 * Shows the subordinates' rebate records as a paged table, filtered by month and by rebated state,
 * and sends a rebate from a row's button. The filters live in month_ and isRebate_, which loadPage
 * reads for each request, so a handler stores the new filter first and then restarts list_. list_
 * holds the rows and calls loadPage for the page it wants; the reply goes back through list_.apply
 * before the table reloads.
 */
#include "team/RebateViewController.h"
#include "screen/Palette.h"

#include "api/TeamRequests.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"
#include "team/RebateTableViewCell.h"
#include "team/SelectedMonthView.h"
#include "team/TeamStyle.h"

namespace lz {

namespace {

// The list's flag as sent: "1" for rebated, "0" for not yet. Made as a new string and moved in:
// GCC 12 misreads assigning a literal to the member at -O3 as an overlapping copy (a false
// -Wrestrict).
std::string rebateFlag(bool rebated) { return rebated ? "1" : "0"; }

}  // namespace

void RebateViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Both filters get their starting values before rebateTableView() is first called, because that
  // getter starts the first refresh and loadPage sends them. "0" matches segment 0, which
  // navSegmentedController() preselects.
  isRebate_ = rebateFlag(false);
  month_.clear();
  auto root = view();
  root->addSubview(headView());
  headView()->addSubview(dateLabel());
  headView()->addSubview(dateButton());
  root->addSubview(navView());
  navView()->addSubview(navSegmentedController());
  root->addSubview(rebateTableView());
  layoutPageSubviews();
  // The picker opens on the current month, yet month_ stays empty and the label keeps its no-date
  // text until a month is picked.
  selectedPickerModel_ = PickerYearMonthModel::current();
}

void RebateViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  PageStyle::showBar(*this, "下级返利");
  view()->setBackgroundColor(palette::kPage);
}

// Runs after the addSubview calls, as the constraints tie the views to root and to each other.
// Down from the top of root come the date bar 44, a gap of 1, the segment bar 70 and a gap of 20,
// so the table starts at 135 and fills the rest.
void RebateViewController::layoutPageSubviews() {
  auto root = view();
  headView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(44);
  });
  TeamStyle::placeDateBar(headView(), dateLabel(), dateButton());
  navView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(headView()->bottomAnchor()).offset(1);
    make.height().equalTo(70);
  });
  navSegmentedController()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().equalTo(300);
    make.height().equalTo(30);
    make.center().equalTo(navView());
  });
  rebateTableView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.top().equalTo(navView()->bottomAnchor()).offset(20);
  });
}

// --- Loading ----------------------------------------------------------------------------

void RebateViewController::loadPage(const RebateList::Page& page) {
  // The callbacks capture page by value, so a reply or a miss is settled against the page that was
  // asked for. A miss reloads the table only when list_.missed returns true.
  list_.road(*this, page, std::make_shared<GetRebateListApi>(month_, isRebate_, kit::format("%ld", page.number)))
      .onDone([page](RebateViewController& self, GetRebateListApi& api) {
        self.list_.apply(page, TeamStyle::dataRows(api.result()));
        self.rebateTableView()->reloadData();
      })
      .onMiss([page](RebateViewController& self) {
        if (self.list_.missed(page)) self.rebateTableView()->reloadData();
      })
      .start();
}

void RebateViewController::segmentAction(kit::SegmentedControl& segments) {
  // Index 1 gives "1"; index 0, or any other value, gives "0".
  isRebate_ = rebateFlag(segments.selectedSegmentIndex() == 1);
  list_.restart();
}

void RebateViewController::selectDateAction() {
  SelectedMonthView::present(selectedPickerModel_, kit::weakFrom(this));
}

void RebateViewController::selectedPickerYearMonthModel(const PickerYearMonthModel& model) {
  selectedPickerModel_ = model;
  dateLabel()->setText(model.shownText());
  // shownText is for the label, sentText for the request. month_ has to change before the restart,
  // or the new first page would be asked for with the old month.
  month_ = model.sentText();
  list_.restart();
}

// No confirmation and no overlay; while one rebate is on its way no row sends another.
void RebateViewController::rebateAction(const kit::Json& record) {
  const std::string rebateId = kit::format("%ld", static_cast<long>(kit::value::integerValue(kit::field(record, "id"))));
  road(*this, std::make_shared<RebateApi>(rebateId))
      .guardedBy(rebateGuard_)
      .onDone([](RebateViewController& self, RebateApi&) {
        NoticeAlert::show("返利成功！");
        // A row's button follows the is_rebate value in its record, so the list is asked for again
        // instead of the row being changed here.
        self.list_.restart();
      })
      .onRefused([](RebateViewController&, RebateApi& api) { NoticeAlert::show(api.errorMsg().value_or("")); })
      .start();
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& RebateViewController::headView() {
  return lazy(headView_, [] { return TeamStyle::whiteView(); });
}

const std::shared_ptr<kit::Label>& RebateViewController::dateLabel() {
  return lazy(dateLabel_, [] { return TeamStyle::label(TeamStyle::kNoDateText); });
}

const std::shared_ptr<kit::Button>& RebateViewController::dateButton() {
  return lazy(dateButton_, [&] {
    auto made = TeamStyle::dateButton();
    made->addTarget(this, &RebateViewController::selectDateAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

const std::shared_ptr<kit::View>& RebateViewController::navView() {
  return lazy(navView_, [] { return TeamStyle::whiteView(); });
}

const std::shared_ptr<kit::SegmentedControl>& RebateViewController::navSegmentedController() {
  return lazy(navSegmentedController_, [&] {
    // segmentAction reads index 1 as rebated, so the order of these two titles matters.
    auto made = std::make_shared<kit::SegmentedControl>(std::vector<std::string>{"未返利", "已返利"});
    made->setSelectedSegmentIndex(0);
    made->setCornerRadius(30);
    made->addTarget(this, &RebateViewController::segmentAction, kit::ControlEvent::ValueChanged);
    return made;
  });
}

// The first page loads once the list is on screen.
const std::shared_ptr<kit::TableView>& RebateViewController::rebateTableView() {
  return lazy(rebateTableView_, [&] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
    table->setBackgroundColor(TeamStyle::kListColor);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    // Weak references, since this controller owns the table and a strong one back would keep both
    // alive.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    auto header = kit::RefreshHeader::attach(table, kit::RefreshStyle::StateText);
    auto footer = kit::RefreshFooter::attach(table, kit::RefreshFooter::Trigger::PullPastEnd);
    // The loader has to be in place before the header begins refreshing, as that refresh asks for
    // the first page through it.
    list_.setLoader([this](const RebateList::Page& page) { loadPage(page); });
    list_.attach(header, footer);
    header->beginRefreshing();
    return table;
  });
}

// --- Table ------------------------------------------------------------------------------

long RebateViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(list_.rows().size());
}

std::shared_ptr<kit::TableViewCell> RebateViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell<RebateTableViewCell>(RebateTableViewCell::kReuseIdentifier);
  if (!cell) cell = std::make_shared<RebateTableViewCell>();
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  auto button = cell->rebateButton();
  // A reused button still carries the action of its earlier record; without this, one tap would
  // send a rebate for both. It stands before the range check so that a cell returned early has no
  // action either.
  button->removeAllTargets();
  const auto& rows = list_.rows();
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return cell;
  const kit::Json record = rows[static_cast<std::size_t>(indexPath.row)];
  cell->configureForCell(record);
  if (kit::value::boolValue(kit::field(record, "is_rebate"))) {
    button->setBackgroundColor(RebateTableViewCell::kDoneColor);
  } else {
    button->setBackgroundColor(TeamStyle::kButtonColor);
    // The button sits inside this screen's own table, so its action holds the screen weakly.
    // record is a copy, so a later change of the rows does not alter which rebate a tap sends.
    std::weak_ptr<RebateViewController> screen = kit::weakFrom(this);
    button->addAction(
        [screen, record] {
          if (auto self = screen.lock()) self->rebateAction(record);
        },
        kit::ControlEvent::TouchUpInside);
  }
  return cell;
}

double RebateViewController::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
  return RebateTableViewCell::kRowHeight;
}

}  // namespace lz
