/*
 * Lists balance movements in a table under a bar of kind buttons, filtered by kind and month. The
 * filters live in paramStr_ and month_; a tap on a kind or a chosen date writes one of them and
 * restarts list_. The list then asks for pages through the loader installed in tableView(), which
 * ends in sendRequestToService. Replies go back into list_, and the table is reloaded only when
 * the list accepts them.
 */
#include "payment/MyBalanceDetailViewController.h"

#include "api/PaymentRequests.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "payment/BalanceDetailListTableViewCell.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

namespace {

const kit::Color kKindChosenColor = palette::kBlue;
const kit::Color kKindOtherColor = palette::kGrey;
// Shared by the bar's constraint and the button frames, which must agree. The underline's fixed
// frame also relies on it: 42 plus a height of 2 ends at 44.
constexpr double kKindBarHeight = 44;
// Runs parallel to buttonNameArray_, so "收入" at index 1 sends "1". A new kind needs an entry in
// both arrays at the same position, because the range check in clickStatesBtn looks at the number
// of buttons and not at this array.
constexpr const char* kKindCodes[] = {"0", "1", "2"};

}  // namespace

void MyBalanceDetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setNaviStyle();
  auto root = view();
  // The bar is created and added first because the table's top is tied to its bottom edge.
  root->addSubview(orderStatusBgView());
  root->addSubview(tableView());
  orderStatusBgView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().left().right().equalTo(root);
    make.height().equalTo(kKindBarHeight);
  });
  tableView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(orderStatusBgView_->bottomAnchor());
    make.left().right().bottom().equalTo(root);
  });
}

void MyBalanceDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The array is filled when orderStatusBgView() builds the bar; front() on an empty vector would
  // be undefined.
  if (!buttonArray_.empty()) buttonArray_.front()->setSelected(true);
  paramStr_ = kKindCodes[0];
  month_.clear();
}

void MyBalanceDetailViewController::setNaviStyle() {
  PageStyle::showBar(*this, "余额明细");
  navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(
      "📅", kit::BarButtonItemStyle::Plain, this, &MyBalanceDetailViewController::chooseDateAction));
}

void MyBalanceDetailViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Kinds ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& MyBalanceDetailViewController::orderStatusBgView() {
  return lazy(orderStatusBgView_, [this] {
    auto bar = std::make_shared<kit::View>();
    bar->setBackgroundColor(kit::Color::whiteColor());
    // The new bar has no frame yet, so the screen's width is used. At 375 wide with three names
    // each button gets 125, and they start at 0, 125 and 250.
    const float width = static_cast<float>(kit::Screen::mainScreen().bounds().size.width) /
                        static_cast<float>(buttonNameArray_.size());
    for (std::size_t i = 0; i < buttonNameArray_.size(); ++i) {
      auto button = std::make_shared<kit::Button>(kit::Rect(width * static_cast<float>(i), 0, width, kKindBarHeight));
      button->setTitle(buttonNameArray_[i]);
      button->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
      button->setTitleColor(i == 0 ? kKindChosenColor : kKindOtherColor);
      // The tag is the button's index; clickStatesBtn uses it to find both the kind code and the
      // underline's place.
      button->setTag(static_cast<long>(i));
      button->addTarget(this, &MyBalanceDetailViewController::clickStatesBtn, kit::ControlEvent::TouchUpInside);
      bar->addSubview(button);
      buttonArray_.push_back(button);
    }
    // Despite its name, label_ is a plain view, the underline of the chosen kind. It is inset by
    // 10 on both sides, so under a 125 wide button it is 105 wide.
    label_ = std::make_shared<kit::View>(kit::Rect(10, 42, width - 20, 2));
    label_->setBackgroundColor(kKindChosenColor);
    bar->addSubview(label_);
    return bar;
  });
}

void MyBalanceDetailViewController::clickStatesBtn(kit::Button& button) {
  const long tag = button.tag();
  // The tag indexes kKindCodes below, so a value that belongs to no button is turned away first.
  if (tag < 0 || tag >= static_cast<long>(buttonArray_.size())) return;
  // For tag 2 on a 375 wide view this gives 375 / 3 * 2 = 250, and the underline moves to 260 with
  // its inset.
  const double x = view()->bounds().size.width / static_cast<double>(buttonArray_.size()) * static_cast<double>(tag);
  // A local copy of the pointer lets the animation block hold the underline itself and not the
  // screen.
  auto underline = label_;
  kit::View::animateWithDuration(0.2, [underline, x] {
    kit::Rect frame = underline->frame();
    frame.origin.x = x + 10;
    underline->setFrame(frame);
  });
  for (const auto& kind : buttonArray_) kind->setTitleColor(kind.get() == &button ? kKindChosenColor : kKindOtherColor);
  // Must be set before the restart, since sendRequestToService reads it when it builds the
  // request.
  paramStr_ = kKindCodes[tag];
  list_.restart();
}

// --- Months -----------------------------------------------------------------------------

const std::shared_ptr<kit::DatePicker>& MyBalanceDetailViewController::datePicker() {
  return lazy(datePicker_, [this] {
    auto picker = std::make_shared<kit::DatePicker>();
    picker->setMinimumDate(kit::dates::parse("2016-01-01", kit::dates::kDate));
    picker->setMaximumDate(kit::dates::parse("2050-01-01", kit::dates::kDate));
    picker->setDate(kit::Clock::now());
    // The screen owns the picker, so a strong pointer back to the screen would form a cycle and
    // keep both alive.
    picker->setDelegate(kit::weakFrom(this));
    return picker;
  });
}

void MyBalanceDetailViewController::chooseDateAction() { datePicker()->showInView(view()); }

void MyBalanceDetailViewController::datePickerDidChooseDate(kit::DatePicker&, double date) {
  // Only year and month are kept, so two days of the same month give the same filter. The chosen
  // kind stays in force.
  month_ = kit::dates::format(date, kit::dates::kYearMonth);
  list_.restart();
}

// --- The list ---------------------------------------------------------------------------

const std::shared_ptr<kit::TableView>& MyBalanceDetailViewController::tableView() {
  return lazy(tableView_, [this] {
    auto table = std::make_shared<kit::TableView>();
    table->setBackgroundColor(kit::Color::rgb(248, 248, 248));
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setRowHeight(50);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    // The loader and the header have to be connected before beginRefreshing, because the first
    // page is requested through them.
    list_.setLoader([this](const Page& page) { sendRequestToService(page); });
    auto header = kit::RefreshHeader::attach(table, kit::RefreshStyle::StateText);
    list_.attach(header, kit::RefreshFooter::attach(table, kit::RefreshFooter::Trigger::PullPastEnd));
    header->beginRefreshing();  // the first page loads once the list is on screen
    return table;
  });
}

void MyBalanceDetailViewController::sendRequestToService(const Page& page) {
  list_.road(*this, page, std::make_shared<BalanceDetailApi>(month_, paramStr_, kit::format("%ld", page.number)))
      .onDone([page](MyBalanceDetailViewController& self, BalanceDetailApi& api) {
        const kit::Json& data = kit::field(api.result(), "data");
        std::vector<kit::Json> rows;
        // If "data" is missing or is no array, rows stays empty and the page counts as one without
        // entries.
        if (data.is_array()) rows.assign(data.begin(), data.end());
        if (self.list_.apply(page, std::move(rows))) self.tableView()->reloadData();
      })
      .failureMessage("")
      .start();
}

long MyBalanceDetailViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(list_.rows().size());
}

std::shared_ptr<kit::TableViewCell> MyBalanceDetailViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell<BalanceDetailListTableViewCell>("balanceDetail");
  // The identifier must equal the one used for dequeuing, or finished cells would not be found
  // again.
  if (!cell) cell = std::make_shared<BalanceDetailListTableViewCell>(kit::TableViewCellStyle::Value1, "balanceDetail");
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A cell has to be returned even for a row the list no longer holds; such a cell is left
  // unconfigured. A negative row turns into a huge unsigned value and fails the same test.
  if (row < list_.rows().size()) cell->configureForCell(list_.rows()[row]);
  return cell;
}

}  // namespace lz
