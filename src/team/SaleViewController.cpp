/*
 * Runs a screen with two halves, a goods list whose counted quantities are sent as one sale and a
 * log of past sales by month, and shows one of them at a time. Both tables use this object as data
 * source and delegate, so the table's tag picks goodsArray_ or logList_. Taps on a goods row go
 * through editQuantity into goodsArray_, saleAction turns that into text, and a sale that went
 * through starts the header, which reloads the goods. The log loads through logList_, whose loader
 * reads month_, so a new month must be stored before the list restarts.
 */
#include "team/SaleViewController.h"
#include "screen/Palette.h"

#include "api/TeamRequests.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"
#include "team/SaleLogTableViewCell.h"
#include "team/SelectedMonthView.h"
#include "team/TeamStyle.h"

namespace lz {

namespace {

constexpr kit::Color kSaleButtonColor = kit::Color::rgb(5, 153, 230);

std::shared_ptr<kit::TableView> saleTable(long tag) {
  auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
  table->setBackgroundColor(TeamStyle::kListColor);
  table->setRowHeight(SaleViewController::kRowHeight);
  table->setTag(tag);
  return table;
}

}  // namespace

// Every view joins the tree before layoutPageSubviews, because the constraints tie siblings to
// each other and to the root. Asking for goodsTableView() also builds it and so starts the first
// load of the goods.
void SaleViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(navView());
  navView()->addSubview(navSegmentedController());
  root->addSubview(goodsTableView());
  root->addSubview(saleButton());
  root->addSubview(headView());
  headView()->addSubview(dateLabel());
  headView()->addSubview(dateButton());
  root->addSubview(saleLogTableView());
  layoutPageSubviews();
  selectedPickerModel_ = PickerYearMonthModel::current();
}

void SaleViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setTitle("终端销售");
  month_.clear();
}

// The two halves take the same place under the bar and rely on showSegment to hide one. The bar
// ends at 70, so the date bar runs from 71 to 115 and the log from 116 to the bottom edge, while
// the goods stop 44 above it for the button.
void SaleViewController::layoutPageSubviews() {
  auto root = view();
  navView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(70);
  });
  navSegmentedController()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().equalTo(300);
    make.height().equalTo(30);
    make.center().equalTo(navView());
  });
  saleButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(44);
  });
  goodsTableView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(navView()->bottomAnchor());
    make.bottom().equalTo(saleButton()->topAnchor());
  });
  headView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(navView()->bottomAnchor()).offset(1);
    make.height().equalTo(44);
  });
  TeamStyle::placeDateBar(headView(), dateLabel(), dateButton());
  saleLogTableView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.top().equalTo(headView()->bottomAnchor()).offset(1);
  });
}

// --- Goods and sales --------------------------------------------------------------------

// Every quantity is 0 again after a load; a refusal or a failure keeps the rows.
void SaleViewController::loadGoodsData() {
  // A reply without a list counts as an empty one and clears the table.
  road(*this, std::make_shared<GetSaleGoodsApi>())
      .onDone([](SaleViewController& self, GetSaleGoodsApi& api) {
        self.goodsArray_ = api.goodsArray().value_or(std::vector<SaleGoodsModel>());
        self.goodsTableView()->reloadData();
      })
      .afterAnswer([](SaleViewController& self) {
        if (auto header = kit::RefreshHeader::of(*self.goodsTableView())) header->endRefreshing();
      })
      .start();
}

// The row acts only on the goods it shows: after a reload that moved or removed them, nothing.
void SaleViewController::editQuantity(const SaleGoodsModel& model, bool type, SaleGoodsTableViewCell& shopCartCell,
                                      long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= goodsArray_.size()) return;
  SaleGoodsModel& record = goodsArray_[static_cast<std::size_t>(index)];
  if (record.goodsId != model.goodsId) return;
  // The count starts from the stored record, not from `model`, which is a copy made when the cell
  // was filled. With 0 at that time, two taps on + give 1 and then 2; counted from the copy, the
  // second would give 1 again. A tap on − at 0 stays at 0.
  const long long quantity = type ? record.num + 1 : (record.num != 0 ? record.num - 1 : 0);
  shopCartCell.quantityLabel()->setText(kit::format("%lld", quantity));
  record.num = quantity;
}

// Goods at 0 are left out: ids 8, 15 and 31 with 2, 0 and 4 give "8-2,31-4,". The comma also
// follows the last pair, and with nothing counted the text is empty.
std::string SaleViewController::goodsText(const std::vector<SaleGoodsModel>& goods) {
  std::string text;
  for (const auto& record : goods) {
    if (record.num >= 1) text += kit::format("%s-%lld,", record.goodsId.c_str(), record.num);
  }
  return text;
}

// Sent as it is, also empty; while a sale is on its way "提交" sends nothing.
void SaleViewController::saleAction() {
  road(*this, std::make_shared<SaleGoodsApi>(goodsText(goodsArray_)))
      .progress("提交中...")
      .guardedBy(saleGuard_)
      .onDone([](SaleViewController& self, SaleGoodsApi&) {
        MessageShowView::showMessage("提交成功！");
        // Starting the header runs loadGoodsData, which sets the quantities back, so the sale just
        // recorded is not left on the rows to be sent again.
        if (auto header = kit::RefreshHeader::of(*self.goodsTableView())) header->beginRefreshing();
      })
      .start();
}

// --- Segments and the log ---------------------------------------------------------------

void SaleViewController::segmentAction(kit::SegmentedControl& segments) {
  // Each switch to the log asks for a refresh, while going back to the goods loads nothing, so
  // quantities counted before are still there.
  if (segments.selectedSegmentIndex() == 1) refreshLogData();
  showSegment(segments.selectedSegmentIndex());
}

// Only index 1 means the log; any other value shows the goods. viewDidLoad does not call this, so
// the start state comes from the setHidden calls where the date bar and the log table are built.
void SaleViewController::showSegment(long index) {
  const bool log = index == 1;
  goodsTableView()->setHidden(log);
  saleButton()->setHidden(log);
  headView()->setHidden(!log);
  saleLogTableView()->setHidden(!log);
}

void SaleViewController::loadSaleDataWithMonth(const std::string& month, const LogList::Page& page) {
  // The page travels by value into both callbacks, so logList_ can match an answer or a miss with
  // the page it was asked for.
  logList_.road(*this, page, std::make_shared<SaleLogsApi>(month, kit::format("%ld", page.number)))
      .onDone([page](SaleViewController& self, SaleLogsApi& api) {
        self.logList_.apply(page, TeamStyle::dataRows(api.result()));
        self.saleLogTableView()->reloadData();
      })
      .onMiss([page](SaleViewController& self) {
        if (self.logList_.missed(page)) self.saleLogTableView()->reloadData();
      })
      .start();
}

void SaleViewController::selectDateAction() {
  // The picker gets only a weak pointer to the screen and so does not keep it alive.
  SelectedMonthView::present(selectedPickerModel_, kit::weakFrom(this));
}

void SaleViewController::selectedPickerYearMonthModel(const PickerYearMonthModel& model) {
  selectedPickerModel_ = model;
  dateLabel()->setText(model.shownText());
  // month_ must be set before the restart, because the loader reads it when it is called; the
  // other way round the old month could be asked for.
  month_ = model.sentText();
  logList_.restart();
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& SaleViewController::navView() {
  return lazy(navView_, [] { return TeamStyle::whiteView(); });
}

const std::shared_ptr<kit::SegmentedControl>& SaleViewController::navSegmentedController() {
  return lazy(navSegmentedController_, [&] {
    // The order of the titles is the index that segmentAction and showSegment test: 0 for the
    // goods, 1 for the log.
    auto made = std::make_shared<kit::SegmentedControl>(std::vector<std::string>{"终端零售", "销售记录"});
    made->setSelectedSegmentIndex(0);
    made->setCornerRadius(30);
    made->addTarget(this, &SaleViewController::segmentAction, kit::ControlEvent::ValueChanged);
    return made;
  });
}

// The goods load as the screen loads.
const std::shared_ptr<kit::TableView>& SaleViewController::goodsTableView() {
  return lazy(goodsTableView_, [&] {
    auto table = saleTable(kGoodsTableTag);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    auto header = kit::RefreshHeader::attach(table, kit::RefreshStyle::StateText);
    header->setRefreshingTarget(this, &SaleViewController::loadGoodsData);
    header->beginRefreshing();
    return table;
  });
}

const std::shared_ptr<kit::Button>& SaleViewController::saleButton() {
  return lazy(saleButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setBackgroundColor(kSaleButtonColor);
    made->setTitle("提交");
    made->setTitleColor(kit::Color::whiteColor());
    made->titleLabel()->setFont(kit::Font::systemFontOfSize(15));
    made->addTarget(this, &SaleViewController::saleAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

const std::shared_ptr<kit::View>& SaleViewController::headView() {
  return lazy(headView_, [] {
    auto made = TeamStyle::whiteView();
    made->setHidden(true);
    return made;
  });
}

const std::shared_ptr<kit::Label>& SaleViewController::dateLabel() {
  return lazy(dateLabel_, [] { return TeamStyle::label(TeamStyle::kNoDateText); });
}

const std::shared_ptr<kit::Button>& SaleViewController::dateButton() {
  return lazy(dateButton_, [&] {
    auto made = TeamStyle::dateButton();
    made->addTarget(this, &SaleViewController::selectDateAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

const std::shared_ptr<kit::TableView>& SaleViewController::saleLogTableView() {
  return lazy(saleLogTableView_, [&] {
    auto table = saleTable(kLogTableTag);
    table->setHidden(true);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    auto header = kit::RefreshHeader::attach(table, kit::RefreshStyle::StateText);
    auto footer = kit::RefreshFooter::attach(table, kit::RefreshFooter::Trigger::PullPastEnd);
    // month_ is read at each load and not copied here, so the pages of a newly chosen month need
    // no new loader.
    logList_.setLoader([this](const LogList::Page& page) { loadSaleDataWithMonth(month_, page); });
    logList_.attach(header, footer);
    return table;
  });
}

// --- Tables -----------------------------------------------------------------------------

long SaleViewController::tableViewNumberOfRowsInSection(kit::TableView& tableView, long) {
  return static_cast<long>(tableView.tag() == kGoodsTableTag ? goodsArray_.size() : logList_.rows().size());
}

std::shared_ptr<kit::TableViewCell> SaleViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  return tableView.tag() == kGoodsTableTag ? goodsCell(tableView, indexPath.row) : logCell(tableView, indexPath.row);
}

std::shared_ptr<kit::TableViewCell> SaleViewController::goodsCell(kit::TableView& tableView, long row) {
  auto cell = tableView.dequeueReusableCell<SaleGoodsTableViewCell>(SaleGoodsTableViewCell::kReuseIdentifier);
  if (!cell) cell = std::make_shared<SaleGoodsTableViewCell>();
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  // A recycled cell still carries the actions of its earlier row. Without clearing them, a cell
  // filled twice for one row would add 2 at each tap on +.
  cell->addButton()->removeAllTargets();
  cell->minButton()->removeAllTargets();
  if (row < 0 || static_cast<std::size_t>(row) >= goodsArray_.size()) return cell;
  // A copy, since the button actions outlive this call and a reload replaces goodsArray_.
  const SaleGoodsModel model = goodsArray_[static_cast<std::size_t>(row)];
  cell->configureForCell(model);
  std::weak_ptr<SaleViewController> screen = kit::weakFrom(this);
  // The cell holds the button and the button holds the action, so a strong pointer to the cell in
  // the action would close a ring that is never freed.
  std::weak_ptr<SaleGoodsTableViewCell> weakCell = cell;
  auto bind = [&](const std::shared_ptr<kit::Button>& button, bool type) {
    button->addAction(
        [screen, weakCell, model, type, row] {
          auto self = screen.lock();
          auto shown = weakCell.lock();
          if (self && shown) self->editQuantity(model, type, *shown, row);
        },
        kit::ControlEvent::TouchUpInside);
  };
  bind(cell->addButton(), true);
  bind(cell->minButton(), false);
  return cell;
}

std::shared_ptr<kit::TableViewCell> SaleViewController::logCell(kit::TableView& tableView, long row) {
  auto cell = tableView.dequeueReusableCell<SaleLogTableViewCell>(SaleLogTableViewCell::kReuseIdentifier);
  if (!cell) cell = std::make_shared<SaleLogTableViewCell>();
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  const auto& rows = logList_.rows();
  if (row >= 0 && static_cast<std::size_t>(row) < rows.size()) cell->configureForCell(rows[static_cast<std::size_t>(row)]);
  return cell;
}

double SaleViewController::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
  return kRowHeight;
}

}  // namespace lz
