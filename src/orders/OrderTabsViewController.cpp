/*
 * Drives a tabbed, paged order list whose details come from subclasses. An appearance shows either
 * the list or the login prompt, and a tab tap, a pull on the header or an outside signal leads
 * back to page 1. Views are made on first use, and making the table also wires the pager and
 * starts the first load. A load goes out through loadDataWithStatus and its reply returns to
 * pageArrived, which changes the rows before the table reads them again. status_ and selectCount_
 * describe the current tab and have to change together.
 */
#include "orders/OrderTabsViewController.h"

#include "api/OrderRequests.h"
#include "app/ColorExtension.h"
#include "app/ObjectHelper.h"
#include "app/records/SessionStore.h"
#include "delivery/ShippingViewController.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/EmptyListPlaceholder.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "orders/MyOrderDetailViewController.h"
#include "screen/AppShell.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"

namespace lz {

namespace {

constexpr double kTabsLoginGap = 10;
constexpr double kTabsLoginInset = 15;
constexpr double kTabsLoginHeight = 44;
constexpr double kTabsLoginTitleSize = 18;
constexpr double kTabsEmptyTextSize = 14;
// A table header this low takes away the gap a grouped list leaves above its first row.
constexpr double kTabsGroupedHeaderHeight = 0.01;

}  // namespace

// Only stores the look. No view is built here, so the status and tab can still be set before
// anything loads.
OrderTabsViewController::OrderTabsViewController(Look look) : look_(std::move(look)) {}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<OrderStatusStrip>& OrderTabsViewController::orderStatesBackgroundView() {
  return lazy(orderStatesBackgroundView_, [this] {
    auto strip = std::make_shared<OrderStatusStrip>();
    // This controller owns the strip, so the strip's action holds the controller weakly; a strong
    // pointer would keep both alive in a cycle.
    std::weak_ptr<OrderTabsViewController> weak = kit::weakFrom(this);
    strip->setTapAction([weak](std::size_t index) {
      if (auto self = weak.lock()) self->clickStatesBtn(index);
    });
    return strip;
  });
}

const std::shared_ptr<kit::View>& OrderTabsViewController::lineView() {
  return lazy(lineView_, [] {
    auto line = std::make_shared<kit::View>();
    line->setBackgroundColor(ext::color::colorWithHexString("eee2e8"));
    return line;
  });
}

// Calling this getter for the first time wires the pager and begins a load, so code that only asks
// whether a list exists tests the field or hasList() instead.
const std::shared_ptr<kit::TableView>& OrderTabsViewController::orderTableView() {
  return lazy(orderTableView_, [this] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), look_.tableStyle);
    table->setBackgroundColor(kListColor);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    auto empty = kit::EmptyListPlaceholder::attach(table);
    empty->setTitle(kEmptyText);
    empty->titleLabel()->setFont(kit::Font::boldSystemFontOfSize(kTabsEmptyTextSize));
    // The loader has to be set before beginRefreshing below, because that refresh is what asks the
    // pager for page 1.
    list_.setLoader([this](const Page& page) { loadDataWithStatus(page); });
    auto header = kit::RefreshHeader::attach(table, kit::RefreshStyle::StateText);
    list_.attach(header, kit::RefreshFooter::attach(table, kit::RefreshFooter::Trigger::PullPastEnd));
    // The first page loads once the list is on screen.
    header->beginRefreshing();
    return table;
  });
}

const std::shared_ptr<NotLoggedView>& OrderTabsViewController::notLoggedView() {
  return lazy(notLoggedView_, [this] {
    auto prompt = std::make_shared<NotLoggedView>();
    prompt->setBackgroundColor(kNotLoggedColor);
    auto label = std::make_shared<kit::Label>();
    label->setText("亲~您还没登录，请先登录后查看！");
    label->setTextAlignment(kit::TextAlignment::Center);
    auto button = std::make_shared<kit::Button>();
    button->setTitle("登 录");
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(kTabsLoginTitleSize));
    button->setBackgroundColor(ext::color::colorWithHexString(kLoginButtonColor));
    button->setCornerRadius(5);
    button->addTarget(this, &OrderTabsViewController::login, kit::ControlEvent::TouchUpInside);
    // Both views join the prompt before they are constrained, since the constraints tie them to
    // the prompt and the button to the label.
    prompt->addSubview(label);
    prompt->addSubview(button);
    label->makeConstraints([&](kit::ConstraintMaker& make) {
      make.center().equalTo(prompt);
      make.width().equalTo(kit::Screen::mainScreen().bounds().width());
    });
    button->makeConstraints([&](kit::ConstraintMaker& make) {
      make.top().equalTo(label->bottomAnchor()).offset(kTabsLoginGap);
      // The inset applies to both sides, so on a prompt 375 points wide the button is 375 - 2 * 15
      // = 345 points wide.
      make.left().right().equalTo(prompt).inset(kTabsLoginInset);
      make.height().equalTo(kTabsLoginHeight);
    });
    return prompt;
  });
}

// --- Appearing --------------------------------------------------------------------------

void OrderTabsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Read afresh at each appearance, so a login or logout made on another screen takes effect when
  // this one comes back.
  if (loggedIn()) {
    showOrders();
  } else {
    showLoginPrompt();
  }
  PageStyle::showBar(*this, look_.title, true);
  if (ObjectHelper::isNullString(status_)) status_.clear();
  refreshListener_.listen([this] { refreshOrderData(); });
}

// The session may hold no user id or one that is JSON null, and both count as logged out. The
// first test also guards the dereference in the second.
bool OrderTabsViewController::loggedIn() const {
  const auto userId = SessionStore::shared().userId();
  return userId && !userId->is_null();
}

void OrderTabsViewController::showOrders() {
  getOrderCount();
  // Tests the field and not the getter, so that a prompt is not built just to be hidden.
  if (notLoggedView_) notLoggedView_->setHidden(true);
  // On the first call this adds the views to the page; on later calls it returns at once, and the
  // loop below undoes the hiding done by showLoginPrompt.
  placeOrderViews();
  for (const auto& part : std::vector<std::shared_ptr<kit::View>>{orderStatesBackgroundView(), lineView(),
                                                                 orderTableView()}) {
    part->setHidden(false);
  }
}

void OrderTabsViewController::placeOrderViews() {
  // The views live as long as the controller, so they are added and constrained once; a second
  // pass would make the same constraints again.
  if (orderViewsPlaced_) return;
  orderViewsPlaced_ = true;
  auto root = view();
  auto strip = orderStatesBackgroundView();
  auto line = lineView();
  auto table = orderTableView();
  root->addSubview(strip);
  root->addSubview(line);
  root->addSubview(table);
  strip->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(OrderStatusStrip::kHeight);
  });
  line->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(strip->bottomAnchor());
    // One device pixel: 0.5 points at a screen scale of 2, a third of a point at 3.
    make.height().equalTo(1 / kit::Screen::mainScreen().scale());
  });
  table->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    if (look_.listOnePointUnderStrip) {
      // Measured from the strip, so the hairline lies inside this point. At scale 2 it fills the
      // upper half and the page background shows in the lower half.
      make.top().equalTo(strip->bottomAnchor()).offset(1);
    } else {
      make.top().equalTo(line->bottomAnchor());
    }
  });
  // A prompt made before the list (logged out first) stays above it.
  if (notLoggedView_) root->bringSubviewToFront(notLoggedView_);
}

void OrderTabsViewController::showLoginPrompt() {
  // Uses the fields on purpose: going through orderTableView() here would build the list and start
  // a load with nobody logged in.
  for (const auto& part : std::vector<std::shared_ptr<kit::View>>{orderStatesBackgroundView_, lineView_,
                                                                 orderTableView_}) {
    if (part) part->setHidden(true);
  }
  auto root = view();
  auto prompt = notLoggedView();
  // A prompt that already has a superview was added and constrained by an earlier call and only
  // needs to be raised and shown.
  if (!prompt->superview()) {
    root->addSubview(prompt);
    prompt->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  }
  root->bringSubviewToFront(prompt);
  prompt->setHidden(false);
}

void OrderTabsViewController::login() {
  auto navigation = navigationController();
  // Without a login screen or a navigation controller the tap does nothing. Once the user comes
  // back logged in, viewWillAppear swaps the prompt for the list.
  if (auto login = AppShell::makeLogin(); login && navigation) navigation->pushViewController(login, true);
}

// --- Counters and tabs ------------------------------------------------------------------

void OrderTabsViewController::countersArrived(const kit::Json& counters) {
  // The counts reach the strip by way of the session: setUpOrderStatesView reads them back from
  // there for the same side, so the copy must come first.
  OrderCounters::copyIntoSession(counters, look_.side);
  setUpOrderStatesView();
}

// A tab index outside the table shows the first tab selected.
std::size_t OrderTabsViewController::selectedTab() const {
  // With seven tabs, 6 stays 6, while 7 and -1 both give 0.
  if (selectCount_ < 1 || static_cast<std::size_t>(selectCount_) >= look_.tabs.size()) return 0;
  return static_cast<std::size_t>(selectCount_);
}

void OrderTabsViewController::setUpOrderStatesView() {
  std::vector<long long> counts;
  // Counts are gathered in tab order, so entry i of counts belongs to entry i of look_.tabs.
  for (const auto& tab : look_.tabs) counts.push_back(OrderCounters::stored(tab.counterKey, look_.side));
  orderStatesBackgroundView()->rebuild(look_.tabs, counts, selectedTab());
}

void OrderTabsViewController::clickStatesBtn(std::size_t index) {
  if (index >= look_.tabs.size()) return;
  // Index and status are both stored before the reload, because requestPage reads status_ when it
  // builds its request. A tap on tab 2 stores 2 and the status of tabs[2], and page 1 is then
  // asked for with that status.
  selectCount_ = static_cast<long>(index);
  status_ = look_.tabs[index].status;
  reloadFromFirstPage();
}

// --- Pages ------------------------------------------------------------------------------

void OrderTabsViewController::refreshData() { list_.refresh(); }

void OrderTabsViewController::loadMoreData() { list_.loadMore(); }

void OrderTabsViewController::reloadFromFirstPage() {
  // Before the table exists there are no rows to replace, and its making starts a load of its own.
  if (orderTableView_) list_.restart();
}

void OrderTabsViewController::refreshOrderData() {
  if (showsLoginPrompt()) return;
  reloadFromFirstPage();
}

// Replies to requestPage end here, whether done or refused. A done reply without orders is applied
// as an empty page. If page 3 is refused, the rows of pages 1 and 2 stay and page() still gives 2.
void OrderTabsViewController::pageArrived(const Page& page, bool done, std::optional<std::vector<OrderModel>> orders) {
  // A refused first page empties the list; a refused later page is not counted, so the next
  // pull-up asks for it again.
  if (page.first || done) list_.apply(page, std::move(orders).value_or(std::vector<OrderModel>()));
  auto table = orderTableView();
  if (look_.tableStyle == kit::TableViewStyle::Grouped) {
    table->setTableHeaderView(
        std::make_shared<kit::View>(kit::Rect(0, 0, table->bounds().width(), kTabsGroupedHeaderHeight)));
  }
  // Comes after list_ has changed, since the row count, heights and cells are all read from it.
  table->reloadData();
}

// --- Rows -------------------------------------------------------------------------------

long OrderTabsViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(list_.rows().size());
}

double OrderTabsViewController::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  const auto& rows = list_.rows();
  // A path outside the current rows gets height 0, which matches the blank cell returned for it
  // below.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return 0;
  return OrderRowCell::heightFor(rows[static_cast<std::size_t>(indexPath.row)]);
}

std::shared_ptr<kit::TableViewCell> OrderTabsViewController::tableViewCellForRowAtIndexPath(
    kit::TableView&, const kit::IndexPath& indexPath) {
  const auto& rows = list_.rows();
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) {
    return std::make_shared<kit::TableViewCell>();
  }
  const auto row = static_cast<std::size_t>(indexPath.row);
  auto cell = makeRow(row, rows[row]);
  cell->setAccessoryType(kit::TableViewCellAccessoryType::None);
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  // The cell holds the recognizer through its head view, so capturing the cell strongly would form
  // a cycle. A tap does nothing once either object is gone.
  std::weak_ptr<OrderTabsViewController> weakSelf = kit::weakFrom(this);
  std::weak_ptr<OrderRowCell> weakCell = cell;
  auto tap = std::make_shared<kit::TapGestureRecognizer>([weakSelf, weakCell](kit::GestureRecognizer&) {
    auto self = weakSelf.lock();
    auto shown = weakCell.lock();
    // Takes the order from the cell and not from the row index, so the tap opens the order on
    // display even if list_ has changed meanwhile.
    if (self && shown) self->loadDetail(shown->orderModel());
  });
  cell->headView()->addGestureRecognizer(tap);
  return cell;
}

// Undoes the tagging in wireRowButton: tag 12 is row 2, and tag 9 gives -1 and so null. The
// pointer refers into the rows of list_, so use it at once and do not keep it across a reload.
const OrderModel* OrderTabsViewController::orderAtTag(long tag) const {
  const long row = tag - kRowTagBase;
  const auto& rows = list_.rows();
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return nullptr;
  return &rows[static_cast<std::size_t>(row)];
}

// --- Detail and questions ---------------------------------------------------------------

void OrderTabsViewController::loadDetail(const OrderModel& order) {
  // The reply handler captures its own copy of the order, because the reference passed in may
  // belong to a cell or row that is gone when the reply comes.
  road(*this, std::make_shared<GetOrderDetailApi>(order.orderId))
      .progress("加载中...")
      .onReply([order](OrderTabsViewController& self, GetOrderDetailApi& api) {
        // A detail that is not an object cannot be shown: told like a refusal.
        if (!api.done() || !api.result().is_object()) {
          tell(api.errorMsg().value_or(""));
          return;
        }
        auto navigation = self.navigationController();
        if (!navigation) return;
        auto detail = std::make_shared<MyOrderDetailViewController>();
        // The page gets both the list's model and the fetched detail before the push, so it has
        // its data when it appears.
        detail->setOrderModel(order);
        detail->setOrderDetailDict(api.result());
        navigation->pushViewController(detail, true);
      })
      .start();
}

void OrderTabsViewController::checkShipping(kit::Button& sender) {
  const OrderModel* order = orderAtTag(sender.tag());
  auto navigation = navigationController();
  // A button whose row has since disappeared finds no order, and the tap is ignored.
  if (!order || !navigation) return;
  auto trace = std::make_shared<ShippingViewController>();
  trace->setOrderId(order->orderId);
  navigation->pushViewController(trace, true);
}

void OrderTabsViewController::ask(const std::string& message, long tag, const std::string& orderId) {
  // The alert hands back only its tag and a button index, so the order's id is kept here until the
  // answer. There is one such field, and a new question replaces the id of the last.
  orderId_ = orderId;
  auto alert = std::make_shared<kit::AlertView>("提示", message, kit::weakFrom(this), "取消",
                                                std::vector<std::string>{"确定"});
  alert->setTag(tag);
  alert->show();
}

void OrderTabsViewController::alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) {
  // Index 1 is 确定, the first button after 取消. The tag then tells the subclass which question was
  // answered, and orderId() which order it concerns.
  if (buttonIndex != kConfirmIndex) return;
  questionConfirmed(alertView.tag());
}

void OrderTabsViewController::tell(const std::string& message) {
  NoticeAlert::show(message);
}

InFlightGuard& OrderTabsViewController::guardFor(const std::string& orderId) {
  // try_emplace makes a guard only for an id not met before, so repeated actions on one order
  // share a guard while other orders stay free. std::map does not move its elements, so the
  // reference stays good as more ids are added.
  return orderGuards_.try_emplace(orderId).first->second;
}

}  // namespace lz
