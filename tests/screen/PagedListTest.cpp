/*
 * Checks that rows, page number, header and footer stay in step when pages arrive, fail, are
 * refused or come back out of order. Loads start from the header, the footer, refresh() or
 * restart(); the list hands the wanted page to the screen's loader, which sends the request and
 * reports back with apply or missed. The scripted server puts status and page into each order id,
 * so the rows tell which reply they came from. Replies for status "slow" are held until released,
 * which lets an old reply land after a newer one.
 */
#include "screen/PagedList.h"

#include "api/OrderRequests.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "support/ScreenTest.h"

#include <memory>
#include <string>
#include <vector>

namespace lz::test {
namespace {

// An order list with status tabs, paged through the shared list.
class PagedOrdersScreen : public BaseViewController {
 public:
  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    table_->setFrame(view()->bounds());
    view()->addSubview(table_);
    list_.setLoader([this](const PagedList<OrderModel>::Page& page) { loadPage(page); });
    list_.attach(kit::RefreshHeader::attach(table_, kit::RefreshStyle::StateText),
                 kit::RefreshFooter::attach(table_, kit::RefreshFooter::Trigger::PullPastEnd));
  }

  // Each of the three outcomes reports the same page value back to the list, through apply or
  // missed. An outcome without a report would leave the header or footer refreshing. status_ is
  // read when the request is built, so a later change does not touch a request already sent.
  void loadPage(const PagedList<OrderModel>::Page& page) {
    list_.road(*this, page, std::make_shared<GetOrderListApi>(page.number, status_))
        .onDone([page](PagedOrdersScreen& self, GetOrderListApi& api) {
          self.list_.apply(page, api.orderArray().value_or(std::vector<OrderModel>()));
        })
        .onRefused([page](PagedOrdersScreen& self, GetOrderListApi& api) {
          // A refusal shows the server's own message, whereas a failure has no such text and shows
          // the fixed one.
          RoadSupport::showRefusal(api.errorMsg());
          self.list_.missed(page);
        })
        .onFailure([page](PagedOrdersScreen& self) {
          RoadSupport::showFailure(RoadSupport::kFailureMessage);
          self.list_.missed(page);
        })
        .start();
  }

  // The status is stored before restart, so the request that follows already carries it. Some
  // tests set status_ directly instead, which changes later requests without starting a load.
  void selectStatus(std::string status) {
    status_ = std::move(status);
    list_.restart();
  }

  // Ids look like "1-2-a": status 1, page 2, first order.
  std::vector<std::string> orderIds() const {
    std::vector<std::string> ids;
    for (const auto& order : list_.rows()) ids.push_back(order.orderId);
    return ids;
  }
  std::shared_ptr<kit::RefreshHeader> header() const { return kit::RefreshHeader::of(*table_); }
  std::shared_ptr<kit::RefreshFooter> footer() const { return kit::RefreshFooter::of(*table_); }

  std::shared_ptr<kit::TableView> table_ = std::make_shared<kit::TableView>();
  PagedList<OrderModel> list_;
  std::string status_ = "1";
};

class PagedListTest : public ScreenTest {
 protected:
  // Every page of every status answers orders "<status>-<page>-a" and "<status>-<page>-b",
  // except the pages scripted to fail or be refused; status "slow" answers when released.
  void SetUp() override {
    ScreenTest::SetUp();
    // failing_ and refused_ are read anew for each request, so a test can make a page fail and
    // later succeed without registering another handler.
    server_.handle("GET", apiPrefix_ + "order", [this](const TestServer::Request& request) {
      const std::string status = request.queryValue("status").value_or("?");
      const std::string page = request.queryValue("page").value_or("?");
      const std::string key = status + "-" + page;
      if (failing_ == key) return TestServer::Reply{500, "application/json", "{}", 0};
      // A refusal is an HTTP 200 whose body says done is false, so it takes the onRefused path and
      // not the onFailure path of the 500 above.
      if (refused_ == key) {
        return TestServer::Reply{200, "application/json",
                                 R"({"done":false,"error":{"message":"没有了"}})", 0};
      }
      kit::Json orders = kit::Json::array({{{"id", key + "-a"}}, {{"id", key + "-b"}}});
      kit::Json body = {{"done", true}, {"result", {{"data", orders}}}};
      return TestServer::Reply{200, "application/json", body.dump()}.heldIf(status == "slow");
    });
  }

  // Returns with page 1 of status "1" already loaded, so the request log of a test that uses this
  // begins with "1-1".
  std::shared_ptr<PagedOrdersScreen> openList() {
    auto screen = open(std::make_shared<PagedOrdersScreen>());
    screen->list_.refresh();
    settle();
    return screen;
  }

  std::vector<std::string> askedPages() const {
    std::vector<std::string> asked;
    for (const auto& request : requestsTo("order")) {
      asked.push_back(request.queryValue("status").value_or("?") + "-" + request.queryValue("page").value_or("?"));
    }
    return asked;
  }

  // Holds one "<status>-<page>" key, for instance "1-2"; refused_ works the same way.
  std::string failing_;
  std::string refused_;
};

using Ids = std::vector<std::string>;

TEST_F(PagedListTest, PageOneReplacesLaterPagesAppendAndAFailedPageIsAskedAgain) {
  // A failed and a refused page 2 must leave the list in the same state; only the message differs.
  struct Case {
    const char* name;
    std::string failing;
    std::string refused;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"failed page 2", "1-2", "", {"网络出错了"}},
      {"refused page 2", "", "1-2", {"没有了"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clearRequests();
    failing_ = c.failing;
    refused_ = c.refused;
    auto screen = openList();
    EXPECT_EQ(screen->orderIds(), (Ids{"1-1-a", "1-1-b"}));

    screen->footer()->beginRefreshing();
    settle();
    // The page number moves on only when rows arrive. It stays at 1, so the next pull asks for
    // page 2 again instead of skipping to 3.
    EXPECT_EQ(screen->list_.page(), 1) << "the page that did not arrive is not counted";
    EXPECT_EQ(screen->orderIds(), (Ids{"1-1-a", "1-1-b"}));
    EXPECT_FALSE(screen->footer()->isRefreshing()) << "the footer can be pulled again";
    EXPECT_EQ(driver_.messages(), c.messages);

    failing_.clear();
    refused_.clear();
    screen->footer()->beginRefreshing();
    settle();
    // Page 2 appears twice, once for the attempt that brought nothing and once for the repeat.
    EXPECT_EQ(askedPages(), (Ids{"1-1", "1-2", "1-2"}));
    EXPECT_EQ(screen->orderIds(), (Ids{"1-1-a", "1-1-b", "1-2-a", "1-2-b"}));
    EXPECT_EQ(screen->list_.page(), 2);

    screen->header()->beginRefreshing();
    settle();
    EXPECT_EQ(screen->orderIds(), (Ids{"1-1-a", "1-1-b"})) << "a pull-down starts over";
    EXPECT_FALSE(screen->header()->isRefreshing());
    // Lets the message fade, because the next pass compares the whole list of visible messages.
    driver_.advance(5);
  }
}

TEST_F(PagedListTest, AFailedPageOneEndsTheHeaderAndKeepsTheRows) {
  auto screen = openList();
  // Set after openList, so the first load succeeds and there are rows to keep.
  failing_ = "1-1";
  screen->header()->beginRefreshing();
  settle();
  EXPECT_FALSE(screen->header()->isRefreshing());
  EXPECT_EQ(screen->orderIds(), (Ids{"1-1-a", "1-1-b"}));
  EXPECT_EQ(screen->list_.page(), 1);
}

// The rows of the tab before do not stay under a tab whose page 1 brought nothing; a failed
// pull-down of the tab shown keeps its rows.
TEST_F(PagedListTest, APageOneOfANewChoiceThatBringsNothingEmptiesTheList) {
  struct Case {
    const char* name;
    std::string failing;
    std::string refused;
  };
  const Case cases[] = {{"failed", "2-1", ""}, {"refused", "", "2-1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openList();
    failing_ = c.failing;
    refused_ = c.refused;
    // Goes through restart, where the old rows belong to another status and must go even though
    // nothing replaces them. The header pull further down asks for the same status again, so there
    // a failure keeps the rows.
    screen->selectStatus("2");
    settle();
    EXPECT_EQ(screen->orderIds(), Ids{});
    EXPECT_EQ(screen->list_.page(), 0) << "the next pull-up asks for page 1";
    EXPECT_FALSE(screen->header()->isRefreshing());

    failing_.clear();
    refused_.clear();
    // A status that does load, which gives the failed pull-down below some rows to keep.
    screen->selectStatus("3");
    settle();
    failing_ = "3-1";
    screen->header()->beginRefreshing();
    settle();
    EXPECT_EQ(screen->orderIds(), (Ids{"3-1-a", "3-1-b"}));
    failing_.clear();
    driver_.advance(5);
  }
}

// The old tab's reply comes back after the new tab's: it changes no row, and the header, which
// was refreshing for the old tab when the tab changed, ends with the new tab's reply.
TEST_F(PagedListTest, AChoiceMadeDuringARefreshLoadsItAndTheOldReplyIsDropped) {
  auto screen = openList();
  screen->selectStatus("slow");
  driver_.pump();
  // Two requests so far: "1-1" from opening the list and "slow-1". The tab must change only after
  // the second has reached the server, or there would be no old reply to drop.
  ASSERT_TRUE(server_.waitForRequests(2));
  ASSERT_TRUE(screen->header()->isRefreshing());
  screen->selectStatus("3");  // while the slow tab's page 1 is on its way
  // Waits for everything except the one held slow reply, so the checks below run while it is still
  // outstanding.
  settleAllBut(1);
  EXPECT_EQ(askedPages(), (Ids{"1-1", "slow-1", "3-1"}));
  EXPECT_EQ(screen->orderIds(), (Ids{"3-1-a", "3-1-b"}));
  EXPECT_FALSE(screen->header()->isRefreshing());
  releaseHeldAndSettle();  // the slow reply arrives now
  EXPECT_EQ(screen->orderIds(), (Ids{"3-1-a", "3-1-b"}));
  EXPECT_EQ(screen->list_.page(), 1);
}

TEST_F(PagedListTest, APullUpThatReturnsAfterANewerPageOneIsDropped) {
  auto screen = openList();
  // Set without restart, so the rows of status "1" stay and only the coming pull-up asks under the
  // slow status.
  screen->status_ = "slow";  // the next pages answer late
  screen->footer()->beginRefreshing();
  driver_.pump();
  ASSERT_TRUE(server_.waitForRequests(2));
  // Back to the first status, so the pull-down is answered at once while "slow-2" is still held.
  screen->status_ = "1";
  screen->header()->beginRefreshing();
  settleAllBut(1);
  EXPECT_FALSE(screen->footer()->isRefreshing()) << "the pull-up gave way to the pull-down";
  EXPECT_EQ(screen->orderIds(), (Ids{"1-1-a", "1-1-b"}));
  releaseHeldAndSettle();  // the slow page 2 arrives now
  EXPECT_EQ(askedPages(), (Ids{"1-1", "slow-2", "1-1"}));
  EXPECT_EQ(screen->orderIds(), (Ids{"1-1-a", "1-1-b"}));
  // Had the late page 2 been applied, its rows would follow page 1 and this would read 2.
  EXPECT_EQ(screen->list_.page(), 1);
}

TEST_F(PagedListTest, NoPullUpWhilePageOneIsOnItsWay) {
  // Opened directly and not through openList, which would wait for page 1 to arrive.
  auto screen = open(std::make_shared<PagedOrdersScreen>());
  // Holds page 1 back, so the pull-up falls into the time when it is still on its way.
  server_.hold();
  screen->list_.refresh();
  ASSERT_TRUE(server_.waitForRequests(1));
  screen->footer()->beginRefreshing();
  driver_.pump();
  // The footer is turned away at once and not queued: after the release the log still shows a
  // single request.
  EXPECT_FALSE(screen->footer()->isRefreshing());
  server_.releaseAll();
  settle();
  EXPECT_EQ(askedPages(), (Ids{"1-1"}));
  EXPECT_EQ(screen->orderIds(), (Ids{"1-1-a", "1-1-b"}));
}

}  // namespace
}  // namespace lz::test
