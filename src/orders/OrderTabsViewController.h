#pragma once
// What the two order lists share: seven status tabs with count badges over a paged list of
// order rows, a login prompt laid over everything while nobody is logged in, and the reloads
// from outside ("refreshOrderData").
//
// Every appearance with a user asks for the counters, copies them into the session and
// rebuilds the strip from them; the list is made on the first such appearance and starts
// loading page 1 at once; later appearances leave the rows alone. A tab tap loads page 1 of
// its status; pulling down loads page 1, pulling up the next page. A tap on a row's head
// loads the order's detail and opens it. Each list gives its tab table, title, requests,
// rows and row buttons.
#include "kit/foundation/Json.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "orders/NotLoggedView.h"
#include "orders/OrderCounters.h"
#include "orders/OrderRefreshListener.h"
#include "orders/OrderRowCell.h"
#include "orders/OrderStatusStrip.h"
#include "orders/records/OrderModel.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"
#include "screen/PagedList.h"
#include "screen/Palette.h"
#include "screen/Road.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class OrderTabsViewController : public BaseViewController,
                                public kit::TableViewDataSource,
                                public kit::TableViewDelegate,
                                public kit::AlertViewDelegate {
 public:
  using Page = PagedList<OrderModel>::Page;
  // What a list is: its title, its tab table, whose counters it shows, and its list's look.
  struct Look {
    std::string title;
    std::vector<OrderStatusTab> tabs;
    OrderCounters::Side side = OrderCounters::Side::Own;
    kit::TableViewStyle tableStyle = kit::TableViewStyle::Plain;
    // The list starts one point under the strip (else right under the hairline).
    bool listOnePointUnderStrip = false;
  };

  static constexpr kit::Color kListColor = palette::kPage;
  static constexpr kit::Color kNotLoggedColor = kit::Color::rgb(240, 240, 240);
  static constexpr const char* kLoginButtonColor = "#f875a3";
  static constexpr const char* kEmptyText = "当前没有订单哦~";
  // A row's buttons carry this plus the row's index; the order is found back from it.
  static constexpr long kRowTagBase = 10;
  static constexpr long kConfirmIndex = 1;

  // The status code of the orders shown ("" for all) and the index of its tab; set before
  // the push to open the list at a tab (the two must agree with the tab table). A blank
  // status becomes "" on every appearance.
  const std::string& status() const { return status_; }
  void setStatus(std::string status) { status_ = std::move(status); }
  long selectCount() const { return selectCount_; }
  void setSelectCount(long selectCount) { selectCount_ = selectCount; }

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }
  void viewWillAppear(bool animated) override;

  const std::vector<OrderStatusTab>& tabs() const { return look_.tabs; }
  // The tab strip, the hairline under it, the list (made on first use, which starts loading
  // page 1) and the login prompt.
  const std::shared_ptr<OrderStatusStrip>& orderStatesBackgroundView();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::TableView>& orderTableView();
  const std::shared_ptr<NotLoggedView>& notLoggedView();
  bool hasList() const { return orderTableView_ != nullptr; }
  bool showsLoginPrompt() const { return notLoggedView_ && !notLoggedView_->isHidden(); }

  // The rows and the last page applied (0 before any).
  const std::vector<OrderModel>& orderArray() const { return list_.rows(); }
  long page() const { return list_.page(); }
  // The id of the order whose question is open (or was answered last).
  const std::string& orderId() const { return orderId_; }

  // Asks for the counters; their reply rebuilds the strip.
  virtual void getOrderCount() = 0;
  // The strip from the stored counters, the current tab selected.
  void setUpOrderStatesView();
  // A tab was tapped (the strip has moved its bar): page 1 of its status.
  void clickStatesBtn(std::size_t index);
  // Page 1 of the current status, shown by the pull-down header.
  void refreshData();
  void loadMoreData();
  virtual void loadDataWithStatus(const Page& page) = 0;
  // Loads the order's detail and opens it.
  void loadDetail(const OrderModel& order);
  // A row's "查看物流": the logistics trace of its order.
  void checkShipping(kit::Button& sender);
  void login();
  // "refreshOrderData" arrived: page 1 again (nothing while the login prompt shows).
  void refreshOrderData();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  double tableViewHeightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
  // Only "确定" of a question acts.
  void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;

 protected:
  explicit OrderTabsViewController(Look look);

  // The row for `order` at `row`, its buttons titled and wired; the list attaches the head tap.
  virtual std::shared_ptr<OrderRowCell> makeRow(std::size_t row, const OrderModel& order) = 0;
  // "确定" was pressed on the question with this tag, about orderId().
  virtual void questionConfirmed(long tag) = 0;

  // The order of a row button (tag = row + 10), or null when no current row has that index.
  const OrderModel* orderAtTag(long tag) const;
  // Shows `title` on `button`, tags it with the row, and makes a tap call `action`.
  template <class Screen>
  void wireRowButton(const std::shared_ptr<kit::Button>& button, std::size_t row, const std::string& title,
                     Screen* screen, void (Screen::*action)(kit::Button&)) {
    button->setHidden(false);
    button->setTitle(title);
    button->setTag(static_cast<long>(row) + kRowTagBase);
    button->removeAllTargets();
    button->addTarget(screen, action, kit::ControlEvent::TouchUpInside);
  }
  // Makes `button` the row's "查看物流".
  void wireCheckShipping(const std::shared_ptr<kit::Button>& button, std::size_t row) {
    wireRowButton(button, row, "查看物流", this, &OrderTabsViewController::checkShipping);
  }
  // Keeps the order's id and asks "提示" with `message`, "取消" and "确定".
  void ask(const std::string& message, long tag, const std::string& orderId);
  // An alert with an empty title, the message and "OK".
  static void tell(const std::string& message);
  // Page 1 again, through the pull-down header.
  void reloadFromFirstPage();

  template <class Api>
  void requestCounters() {
    road(*this, std::make_shared<Api>())
        .progress("加载中...")
        .onDone([](OrderTabsViewController& self, Api& api) { self.countersArrived(api.result()); })
        .onRefused([](OrderTabsViewController&, Api& api) { tell(api.errorMsg().value_or("")); })
        .start();
  }

  template <class Api>
  void requestPage(const Page& page) {
    list_.road(*this, page, std::make_shared<Api>(static_cast<unsigned long>(page.number), status_))
        .onReply([page](OrderTabsViewController& self, Api& api) {
          self.pageArrived(page, api.done(), api.orderArray());
        })
        .failureMessage("")
        .start();
  }

  // Approves, cancels or confirms an order: one request per order at a time, then the
  // outcome in an alert and, when done, page 1 again.
  template <class Api>
  void sendOrderAction(const std::string& orderId, const std::string& doneMessage) {
    road(*this, std::make_shared<Api>(orderId))
        .progress("处理中...")
        .guardedBy(guardFor(orderId))
        .onDone([doneMessage](OrderTabsViewController& self, Api&) {
          tell(doneMessage);
          self.reloadFromFirstPage();
        })
        .onRefused([](OrderTabsViewController&, Api& api) { tell(api.errorMsg().value_or("")); })
        .start();
  }

 private:
  bool loggedIn() const;
  void showOrders();
  void showLoginPrompt();
  void placeOrderViews();
  std::size_t selectedTab() const;
  void countersArrived(const kit::Json& counters);
  void pageArrived(const Page& page, bool done, std::optional<std::vector<OrderModel>> orders);
  InFlightGuard& guardFor(const std::string& orderId);

  Look look_;
  std::string status_;
  long selectCount_ = 0;
  std::string orderId_;
  PagedList<OrderModel> list_;
  OrderRefreshListener refreshListener_;
  std::map<std::string, InFlightGuard> orderGuards_;
  bool orderViewsPlaced_ = false;

  std::shared_ptr<OrderStatusStrip> orderStatesBackgroundView_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::TableView> orderTableView_;
  std::shared_ptr<NotLoggedView> notLoggedView_;
};

}  // namespace lz
