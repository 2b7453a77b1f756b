// What both order lists do alike: the tab tables and badges, the counters copied into the
// session, the login prompt, the reloads on "refreshOrderData", paging and row heights.
#include "OrderScreenTest.h"
#include "account/LoginViewController.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/EmptyListPlaceholder.h"
#include "kit/ui/Screen.h"
#include "orders/MyChildOrderViewController.h"
#include "orders/MyOrderDetailViewController.h"
#include "orders/MyOrderViewController.h"
#include "orders/OrderCounters.h"

#include <functional>

namespace lz::test {
namespace {

// Runs the same tests over both order lists, the user's own and the subordinates', by looping over
// a table with one entry for each kind. A test sets the counters reply, lets serveList answer the
// list path, opens the screen and then drives it by taps, pulls, notices or a visit to another
// screen. It checks the requests that the server saw as well as the tabs, badges and rows on show.
// The server, the session and the fixture's switches live on across the passes of a loop, so tests
// that count requests clear the log at the start of a pass.
struct OrderListKind {
  const char* name;
  std::function<std::shared_ptr<OrderTabsViewController>()> make;
  const char* title;
  const char* countersPath;
  const char* listPath;
  OrderCounters::Side side;
  // Sent by the seventh tab and the one status in which the two lists differ: "22" for the own
  // orders, "33" for the subordinates'.
  const char* dropShippingStatus;
};

// `make` builds a new screen when called, so a pass never works on a screen left over from the
// pass before.
const OrderListKind kOrderListKinds[] = {
    {"own", [] { return std::make_shared<MyOrderViewController>(); }, "我的订单", "orderNumber", "order",
     OrderCounters::Side::Own, "22"},
    {"subordinates'", [] { return std::make_shared<MyChildOrderViewController>(); }, "我的下级订单",
     "childOrderNumber", "order/child", OrderCounters::Side::Child, "33"},
};

using Texts = std::vector<std::string>;

// Fixture with a list server that can be steered while a test runs: the handler reads the three
// switches below at each request, so a test changes an answer by setting a member and need not
// register the path again.
class OrderTabsTest : public OrderScreenTest {
 protected:
  // Every page answers orders "<status>-<page>-a" and "-b", one goods line each; a status or
  // page named here fails, is refused or answers only when released.
  void serveList(const std::string& path) {
    server_.handle("GET", apiPrefix_ + path, [this](const TestServer::Request& request) {
      // The first tab sends an empty status, so its pages have the keys "/1" and "/2", while the
      // third tab's first page is "3/1". A parameter that was not sent shows as "?", which differs
      // from one sent empty.
      const std::string key =
          request.queryValue("status").value_or("?") + "/" + request.queryValue("page").value_or("?");
      if (key == failing_) return brokenReply();
      if (key == refused_) return TestServer::Reply{200, "application/json", refused("没有了").dump(), 0};
      kit::Json orders = kit::Json::array({order(key + "-a", 2), order(key + "-b", 2)});
      // A held reply is built like the others but waits until the test releases it, which lets a
      // test choose the order in which replies arrive.
      const bool slow = request.queryValue("status") == slowStatus_;
      return TestServer::Reply{200, "application/json", page(orders).dump()}.heldIf(slow);
    });
  }

  std::shared_ptr<OrderTabsViewController> openList(const OrderListKind& kind) {
    auto screen = kind.make();
    return open(screen);
  }

  // Pushes a plain screen over the list and comes back: one more appearance.
  void visitAnotherScreen() {
    // The push is pumped through before the pop, so the list really goes off the screen and then
    // appears anew.
    navigation_->pushViewController(std::make_shared<BaseViewController>(), false);
    driver_.pump();
    navigation_->popViewControllerAnimated(false);
    settle();
  }

  // A hidden badge reads as "-" whatever text it still has, so the result has one entry for each
  // badge and can be compared by tab position.
  static Texts badgeTexts(OrderTabsViewController& screen) {
    Texts texts;
    for (const auto& badge : screen.orderStatesBackgroundView()->badges()) {
      texts.push_back(badge->isHidden() ? "-" : badge->text());
    }
    return texts;
  }

  static Texts tabTitles(OrderTabsViewController& screen) {
    Texts titles;
    for (const auto& button : screen.orderStatesBackgroundView()->buttons()) titles.push_back(button->currentTitle());
    return titles;
  }

  // The index of every tab shown in the selected colour.
  static std::vector<std::size_t> highlightedTabs(OrderTabsViewController& screen) {
    std::vector<std::size_t> blue;
    const auto& buttons = screen.orderStatesBackgroundView()->buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i]->currentTitleColor() == OrderStatusStrip::kSelectedColor) blue.push_back(i);
    }
    return blue;
  }

  // The strip's views that are neither buttons nor badges: its selection bars.
  static std::size_t indicatorCount(OrderTabsViewController& screen) {
    // Used after the strip has been built more than once: a bar left behind by an earlier build
    // would make this 2.
    std::size_t bars = 0;
    for (const auto& view : screen.orderStatesBackgroundView()->subviews()) {
      if (!std::dynamic_pointer_cast<kit::Button>(view)) ++bars;
    }
    return bars;
  }

  // Empty means no page fails or is refused: a key always contains a "/" and so never equals an
  // empty string.
  std::string failing_;
  std::string refused_;
  // "-" is a status that no tab sends. An empty string would not do here, as it is the first tab's
  // status and would hold that tab's pages.
  std::string slowStatus_ = "-";
};

TEST_F(OrderTabsTest, EveryBadgeStaysOffItsTitleAndOnTheScreen) {
  // The sets go from one digit to four, as a badge grows with its number. In the last set just the
  // seventh tab has a badge, a wide one right at the screen's edge.
  const kit::Json countSets[] = {
      {{"all", 1}, {"cancel", 2}, {"payment", 3}, {"delivery", 4}, {"audit", 5}, {"done", 6}, {"agent", 7}},
      {{"all", 10}, {"cancel", 99}, {"payment", 12}, {"delivery", 100}, {"audit", 55}, {"done", 1000}, {"agent", 88}},
      {{"all", 0}, {"cancel", 0}, {"payment", 0}, {"delivery", 0}, {"audit", 0}, {"done", 0}, {"agent", 1024}},
  };
  const kit::Rect screenArea = kit::Screen::mainScreen().bounds();
  for (const auto& kind : kOrderListKinds) {
    for (const auto& values : countSets) {
      SCOPED_TRACE(std::string(kind.name) + " " + values.dump());
      reply("GET", kind.countersPath, done(counters(values)));
      serveList(kind.listPath);
      auto screen = openList(kind);
      const auto& strip = *screen->orderStatesBackgroundView();
      ASSERT_EQ(strip.badges().size(), 7u);
      for (std::size_t tab = 0; tab < 7; ++tab) {
        const auto& badge = strip.badges()[tab];
        if (badge->isHidden()) continue;
        auto titleLabel = strip.buttons()[tab]->titleLabel();
        // The title's frame is set by the layout of the view that holds it, so that must run
        // before positions are read.
        titleLabel->superview()->layoutIfNeeded();
        // Title and badge are converted to the same outer coordinates, because a tab's own
        // coordinates could not show whether a badge runs off the screen.
        const kit::Rect title = titleLabel->convertRectToView(titleLabel->bounds(), nullptr);
        const kit::Rect mark = badge->convertRectToView(badge->bounds(), nullptr);
        SCOPED_TRACE(strip.buttons()[tab]->currentTitle());
        // The two may touch but not overlap.
        EXPECT_LE(title.maxX(), mark.minX()) << "the badge covers none of its title";
        EXPECT_GE(mark.minX(), screenArea.minX());
        EXPECT_LE(mark.maxX(), screenArea.maxX() + 1e-9) << "on the screen";
      }
    }
  }
}

TEST_F(OrderTabsTest, TabsSendTheirStatusAndBadgesShowTheStoredCounters) {
  // Chosen for how a badge reads them: "9" and "3" are text and shown as numbers, 5.8 is cut to 5,
  // and -1, 0 and "0" hide the badge. not_payment and return_goods have no tab, so their 7 and 8
  // appear in no badge.
  const kit::Json values{{"all", "9"},      {"cancel", 1},  {"not_payment", 7}, {"payment", "3"}, {"delivery", "-1"},
                         {"return_goods", 8}, {"audit", 5.8}, {"done", 0},        {"agent", "0"}};
  for (const auto& kind : kOrderListKinds) {
    SCOPED_TRACE(kind.name);
    server_.clearRequests();
    reply("GET", kind.countersPath, done(counters(values)));
    serveList(kind.listPath);
    auto screen = openList(kind);
    EXPECT_EQ(screen->title(), kind.title);
    EXPECT_EQ(tabTitles(*screen), (Texts{"全部", "待审核", "待发货", "已发货", "已完成", "已取消", "代发单"}));
    // In tab order these are the all, payment, audit, delivery, done, cancel and agent counters.
    // The order differs from that of the reply's keys.
    EXPECT_EQ(badgeTexts(*screen), (Texts{"9", "3", "5", "-", "-", "1", "-"}));
    EXPECT_EQ(highlightedTabs(*screen), std::vector<std::size_t>{0});

    // The nine counters land in the session as they came, under the list's own keys.
    for (const auto& counter : OrderCounters::table()) {
      SCOPED_TRACE(std::string(counter.replyKey));
      // The getter for the list's own side is taken from the table. What it returns must equal the
      // reply's value unconverted, so 5.8 is still 5.8 here although its badge shows 5.
      const auto getter = kind.side == OrderCounters::Side::Own ? counter.own : counter.child;
      EXPECT_EQ((SessionStore::shared().*getter)(), std::optional<kit::Json>(values[std::string(counter.replyKey)]));
    }

    const auto& buttons = screen->orderStatesBackgroundView()->buttons();
    // Starts at the second tab because the first is selected on opening, and ends at the first to
    // show that it can be returned to. With the load on opening that makes eight list requests.
    for (std::size_t tab : {1, 2, 3, 4, 5, 6, 0}) {
      ASSERT_TRUE(driver_.tap(buttons[tab]));
      settle();
      EXPECT_EQ(highlightedTabs(*screen), std::vector<std::size_t>{tab});
    }
    // The statuses do not follow the tab positions throughout: the sixth tab, "已取消", sends 0.
    EXPECT_EQ(askedPages(kind.listPath), (Texts{"/1", "2/1", "3/1", "4/1", "5/1", "0/1",
                                                std::string(kind.dropShippingStatus) + "/1", "/1"}));
    EXPECT_EQ(screen->selectCount(), 0);
    EXPECT_EQ(shownIds(*screen), (Texts{"/1-a", "/1-b"}));
  }
}

TEST_F(OrderTabsTest, ARefusedOrFailedCounterReplyLeavesTheStripAsItWas) {
  for (const auto& kind : kOrderListKinds) {
    SCOPED_TRACE(kind.name);
    reply("GET", kind.countersPath, refused("统计失败"));
    serveList(kind.listPath);
    auto screen = openList(kind);
    EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string("统计失败")));
    EXPECT_EQ(driver_.alert()->buttonTitles(), Texts{"OK"});
    ASSERT_TRUE(driver_.pressAlertButton("OK"));
    EXPECT_TRUE(screen->orderStatesBackgroundView()->buttons().empty()) << "no strip before the first counters";
    EXPECT_EQ(shownIds(*screen), (Texts{"/1-a", "/1-b"})) << "the list loads all the same";

    // Replaces the refusal, and the visit makes the list ask for its counters again. This first
    // good reply is what builds the strip.
    reply("GET", kind.countersPath, done(counters({{"payment", 2}})));
    visitAnotherScreen();
    EXPECT_EQ(badgeTexts(*screen), (Texts{"-", "2", "-", "-", "-", "-", "-"}));

    reply("GET", kind.countersPath, refused("统计失败"));
    visitAnotherScreen();
    ASSERT_TRUE(driver_.pressAlertButton("OK"));
    // A failed request is told in another way than a refused one: a passing message instead of an
    // alert with a button. The strip keeps the earlier 2 after both.
    reply("GET", kind.countersPath, brokenReply());
    visitAnotherScreen();
    EXPECT_EQ(lastMessage(), "网络出错了");
    EXPECT_EQ(badgeTexts(*screen), (Texts{"-", "2", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(indicatorCount(*screen), 1u);
    driver_.advance(5);
  }
}

TEST_F(OrderTabsTest, OpenedAtAStatusTabItAsksForThatStatusAndKeepsItAfterADetail) {
  for (const auto& kind : kOrderListKinds) {
    SCOPED_TRACE(kind.name);
    server_.clearRequests();
    reply("GET", kind.countersPath, done(counters({{"audit", 4}})));
    serveList(kind.listPath);
    // Needed because the tap on a row below asks for the order's details before the detail page
    // opens.
    reply("GET", "orderInfo", done({{"order_sn", "SN3/1-a"}}));
    auto screen = kind.make();
    // Both are set before the list opens, as the first load uses them. They have to agree: status
    // "3" belongs to the third tab, which has index 2.
    screen->setStatus("3");
    screen->setSelectCount(2);
    open(screen);
    EXPECT_EQ(askedPages(kind.listPath), Texts{"3/1"});
    EXPECT_EQ(highlightedTabs(*screen), std::vector<std::size_t>{2});
    const double width = kit::Screen::mainScreen().bounds().width();
    // The seven tabs share the width equally and the bar starts 10 inside its tab. On a screen 375
    // wide the third tab starts at about 107.1 and its bar at about 117.1.
    EXPECT_DOUBLE_EQ(screen->orderStatesBackgroundView()->indicator()->frame().x(), 2 * width / 7 + 10);

    ASSERT_TRUE(driver_.tap(rowCell<OrderRowCell>(*screen, 0)->headView()));
    settle();
    ASSERT_TRUE(driver_.topScreenAs<MyOrderDetailViewController>());
    ASSERT_TRUE(driver_.tapBack());
    settle();
    // One request from opening the list and one from coming back to it.
    EXPECT_EQ(requestsTo(kind.countersPath).size(), 2u) << "the badges follow each appearance";
    EXPECT_EQ(askedPages(kind.listPath), Texts{"3/1"}) << "the rows do not";
    EXPECT_EQ(highlightedTabs(*screen), std::vector<std::size_t>{2});
    EXPECT_EQ(indicatorCount(*screen), 1u);
    EXPECT_EQ(shownIds(*screen), (Texts{"3/1-a", "3/1-b"}));
  }
}

TEST_F(OrderTabsTest, ABlankStatusAsksForAllOrdersAndATabOutsideTheTableShowsTheFirst) {
  for (const auto& kind : kOrderListKinds) {
    // The two values just outside the valid tab indexes 0 to 6.
    for (long tab : {-1L, 7L}) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(tab));
      server_.clearRequests();
      reply("GET", kind.countersPath, done(counters()));
      serveList(kind.listPath);
      auto screen = kind.make();
      // A status of blanks is reduced to an empty one, which asks for all orders, so the request
      // carries "" and not the blanks.
      screen->setStatus(" \t ");
      screen->setSelectCount(tab);
      open(screen);
      EXPECT_EQ(screen->status(), "");
      EXPECT_EQ(askedPages(kind.listPath), Texts{"/1"});
      EXPECT_EQ(highlightedTabs(*screen), std::vector<std::size_t>{0});
    }
  }
}

TEST_F(OrderTabsTest, LoggedOutTheListOffersTheLoginOnItsOwnStack) {
  for (const auto& kind : kOrderListKinds) {
    SCOPED_TRACE(kind.name);
    server_.clearRequests();
    // Must come before the list opens, because the list decides on appearing whether to show the
    // prompt or to load.
    logOut();
    reply("GET", kind.countersPath, done(counters({{"all", 5}})));
    serveList(kind.listPath);
    auto screen = openList(kind);
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_EQ(screen->title(), kind.title);
    EXPECT_TRUE(driver_.isShown("亲~您还没登录，请先登录后查看！"));
    EXPECT_FALSE(screen->hasList());
    // The notice comes while there is no list to reload, and must pass without a request.
    postRefresh();
    settle();
    EXPECT_EQ(server_.requestCount(), 0u) << "no list to reload";

    ASSERT_TRUE(driver_.tap("登 录"));
    ASSERT_TRUE(driver_.topScreenAs<LoginViewController>());
    // The root, the list and the login page: the login is pushed on top of the list, so going back
    // leads to the list again.
    EXPECT_EQ(driver_.navigationStack().size(), 3u);
    EXPECT_EQ(driver_.navigationStack()[1], screen);

    // Back with a user, the list shows and loads.
    logIn();
    // The user is set in the session directly instead of through the login form. It is the list's
    // next appearance that notices it, removes the prompt and starts the first load.
    ASSERT_TRUE(driver_.tapBack());
    settle();
    EXPECT_FALSE(screen->showsLoginPrompt());
    EXPECT_FALSE(driver_.isShown("登 录"));
    EXPECT_EQ(askedPages(kind.listPath), Texts{"/1"});
    EXPECT_EQ(badgeTexts(*screen), (Texts{"5", "-", "-", "-", "-", "-", "-"}));

    // Logged out again, the prompt covers the list and a notice reloads nothing.
    logOut();
    visitAnotherScreen();
    EXPECT_TRUE(screen->showsLoginPrompt());
    EXPECT_TRUE(driver_.isShown("亲~您还没登录，请先登录后查看！"));
    postRefresh();
    settle();
    // Still the single load from the time with a user: neither the appearance without one nor the
    // notice has added another.
    EXPECT_EQ(askedPages(kind.listPath), Texts{"/1"});
  }
}

TEST_F(OrderTabsTest, EachRefreshNoticeReloadsPageOneOnceUntilTheNextAppearance) {
  for (const auto& kind : kOrderListKinds) {
    SCOPED_TRACE(kind.name);
    reply("GET", kind.countersPath, done(counters()));
    serveList(kind.listPath);
    auto screen = openList(kind);
    // Page two is loaded first, so that a reload from page one can be seen: the four rows become
    // the two of the first page.
    ASSERT_TRUE(driver_.pullUp(screen->orderTableView()));
    settle();
    ASSERT_EQ(screen->page(), 2);
    // Two more appearances before the notice. If each of them added a listener of its own, the
    // single notice below would load the page several times.
    visitAnotherScreen();
    visitAnotherScreen();
    server_.clearRequests();

    // Sent with an object here and without one further down; the list reloads in both cases.
    postRefresh("1");
    settle();
    EXPECT_EQ(askedPages(kind.listPath), Texts{"/1"});
    EXPECT_EQ(shownIds(*screen), (Texts{"/1-a", "/1-b"}));
    postRefresh();
    settle();
    EXPECT_EQ(askedPages(kind.listPath), Texts{"/1"}) << "the first notice ended the listening";
    // The list stops listening once a notice has reached it, so a burst of notices costs one
    // reload.
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount("refreshOrderData"), 0u);

    // Appearing again is what restores the listening, with exactly one observer.
    visitAnotherScreen();
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount("refreshOrderData"), 1u);
    postRefresh();
    settle();
    EXPECT_EQ(askedPages(kind.listPath), (Texts{"/1", "/1"}));
    // The log was cleared after the earlier visits, so the one request comes from the visit just
    // above and none from the two reloads.
    EXPECT_TRUE(requestsTo(kind.countersPath).size() == 1u) << "the counters follow the appearance only";

    // A list that has gone no longer listens.
    std::weak_ptr<OrderTabsViewController> watched = screen;
    // The visit makes the list listen again, so it leaves the stack while registered and its going
    // has to remove the observer.
    visitAnotherScreen();
    // The test's own reference has to go before the pop, or the list could not be freed.
    screen.reset();
    navigation_->popToRootViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount("refreshOrderData"), 0u);
  }
}

TEST_F(OrderTabsTest, AFailedOrRefusedLaterPageIsAskedForAgain) {
  const struct {
    const char* what;
    // The key "/2" is page two of the first tab. Page one still loads, so the list has rows to
    // keep when the next page goes wrong.
    std::string failing, refused;
  } cases[] = {{"failed", "/2", ""}, {"refused", "", "/2"}};
  for (const auto& kind : kOrderListKinds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + " " + c.what);
      server_.clearRequests();
      reply("GET", kind.countersPath, done(counters()));
      serveList(kind.listPath);
      failing_ = c.failing;
      refused_ = c.refused;
      auto screen = openList(kind);
      ASSERT_TRUE(driver_.pullUp(screen->orderTableView()));
      settle();
      // The page number goes up only with a page that has arrived. Had it become 2 here, the next
      // pull would ask for page 3 and the rows of page 2 would be skipped.
      EXPECT_EQ(screen->page(), 1);
      EXPECT_EQ(shownIds(*screen), (Texts{"/1-a", "/1-b"}));
      EXPECT_TRUE(driver_.messages().empty()) << "a page tells nothing";

      failing_.clear();
      refused_.clear();
      ASSERT_TRUE(driver_.pullUp(screen->orderTableView()));
      settle();
      // Page 2 appears twice: the attempt that went wrong and the one that replaced it.
      EXPECT_EQ(askedPages(kind.listPath), (Texts{"/1", "/2", "/2"}));
      EXPECT_EQ(shownIds(*screen), (Texts{"/1-a", "/1-b", "/2-a", "/2-b"}));
    }
  }
}

TEST_F(OrderTabsTest, ARefusedFirstPageEmptiesTheListWhichCanStillBePulled) {
  for (const auto& kind : kOrderListKinds) {
    SCOPED_TRACE(kind.name);
    server_.clearRequests();
    reply("GET", kind.countersPath, done(counters()));
    serveList(kind.listPath);
    auto screen = openList(kind);
    auto empty = kit::EmptyListPlaceholder::of(*screen->orderTableView());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isShowing());

    // Set after opening, so there are rows to lose. Unlike a refused later page, which leaves the
    // rows alone, a refused first page removes them and brings up the placeholder.
    refused_ = "/1";
    ASSERT_TRUE(driver_.pullDown(screen->orderTableView()));
    settle();
    EXPECT_TRUE(shownIds(*screen).empty());
    EXPECT_TRUE(driver_.isShown("当前没有订单哦~"));
    EXPECT_TRUE(driver_.messages().empty());

    refused_.clear();
    // The pull has to work on a table without rows, since it is how the user gets the orders back.
    ASSERT_TRUE(driver_.pullDown(screen->orderTableView()));
    settle();
    EXPECT_EQ(shownIds(*screen), (Texts{"/1-a", "/1-b"}));
    EXPECT_FALSE(empty->isShowing());
  }
}

TEST_F(OrderTabsTest, AnOlderTabsReplyThatArrivesLateChangesNoRow) {
  for (const auto& kind : kOrderListKinds) {
    SCOPED_TRACE(kind.name);
    server_.clearRequests();
    reply("GET", kind.countersPath, done(counters()));
    serveList(kind.listPath);
    auto screen = openList(kind);
    // Set after opening, so the first tab's page is already in and only the second tab's reply
    // will be held.
    slowStatus_ = "2";
    const auto& buttons = screen->orderStatesBackgroundView()->buttons();
    ASSERT_TRUE(driver_.tap(buttons[1]));
    // The counters, the first tab's page and the second tab's page make three. Waiting for them
    // makes sure that the older request is under way before the next tab is tapped.
    ASSERT_TRUE(server_.waitForRequests(3));
    ASSERT_TRUE(driver_.tap(buttons[2]));
    // Settles all but the held reply, so the third tab's rows are in place before the older reply
    // is released.
    settleAllBut(1);
    EXPECT_EQ(shownIds(*screen), (Texts{"3/1-a", "3/1-b"}));
    releaseHeldAndSettle();  // the second tab's page arrives last
    EXPECT_EQ(askedPages(kind.listPath), (Texts{"/1", "2/1", "3/1"}));
    // A list that took each reply as it came would show the rows of status 2 under the third tab
    // now.
    EXPECT_EQ(shownIds(*screen), (Texts{"3/1-a", "3/1-b"}));
    EXPECT_EQ(screen->status(), "3");
    slowStatus_ = "-";
  }
}

TEST_F(OrderTabsTest, ARowIs170HighPlus120ForEachGoodsLine) {
  for (const auto& kind : kOrderListKinds) {
    SCOPED_TRACE(kind.name);
    reply("GET", kind.countersPath, done(counters()));
    reply("GET", kind.listPath, page(kit::Json::array({order("1", 9, 0), order("2", 9, 1), order("3", 9, 3)})));
    auto screen = openList(kind);
    auto table = screen->orderTableView();
    // 170 for an order without goods lines, 170 + 120 = 290 for one line and 170 + 3 × 120 = 530
    // for three.
    const std::vector<double> heights{170, 290, 530};
    for (long row = 0; row < 3; ++row) {
      EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(kit::IndexPath{0, row}).height(), heights[row]);
      // The first two rows have as many goods lines as their index, 0 and 1; the third has three,
      // hence the special case.
      EXPECT_EQ(rowCell<OrderRowCell>(*screen, row)->goodsRows().size(), row == 2 ? 3u : static_cast<std::size_t>(row));
    }
  }
}

}  // namespace
}  // namespace lz::test
