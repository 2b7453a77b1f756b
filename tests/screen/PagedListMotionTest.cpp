// A paged list that a flick carries to its end: the footer that loads as the end comes into
// view asks for the next page once; the footer that must be pulled past the end waits for
// the pull.
#include "screen/PagedList.h"

#include "api/OrderRequests.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/ScrollView.h"
#include "screen/BaseViewController.h"
#include "support/ScreenTest.h"

#include <memory>
#include <string>
#include <vector>

namespace lz::test {
namespace {

// Twenty orders make 20 * 44 = 880 points of content, enough to scroll on the test screen.
constexpr double kCoastRowHeight = 44;

// Orders paged into a plain scrolling list, one row height per order.
class CoastingOrdersScreen : public BaseViewController {
 public:
  explicit CoastingOrdersScreen(kit::RefreshFooter::Trigger trigger) : trigger_(trigger) {}

  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    list_->setFrame(view()->bounds());
    view()->addSubview(list_);
    // The list calls back here whenever it wants a page. From there the path is loadPage, the
    // request sent through road, and apply with the rows that came.
    rows_.setLoader([this](const PagedList<OrderModel>::Page& page) { loadPage(page); });
    rows_.attach(kit::RefreshHeader::attach(list_), kit::RefreshFooter::attach(list_, trigger_));
  }

  void loadPage(const PagedList<OrderModel>::Page& page) {
    rows_.road(*this, page, std::make_shared<GetOrderListApi>(page.number, "1"))
        .onDone([page](CoastingOrdersScreen& self, GetOrderListApi& api) {
          // A reply without an order array counts as an empty page. The page value is copied into
          // the callback, so the rows are handed back for the same page that was asked for.
          self.rows_.apply(page, api.orderArray().value_or(std::vector<OrderModel>()));
          // A plain scroll view knows nothing of rows, so its content height is set by hand. This
          // has to follow apply, because it reads the new row count; without it there would be no
          // end to coast to.
          self.list_->setContentSize(
              kit::Size{self.list_->bounds().width(), kCoastRowHeight * static_cast<double>(self.rows_.rows().size())});
        })
        .start();
  }

  std::shared_ptr<kit::ScrollView> list_ = std::make_shared<kit::ScrollView>();
  PagedList<OrderModel> rows_;

 private:
  kit::RefreshFooter::Trigger trigger_;
};

class PagedListMotionTest : public ScreenTest {
 protected:
  // Every page holds 20 orders; pages after the first wait until released.
  void SetUp() override {
    ScreenTest::SetUp();
    server_.handle("GET", apiPrefix_ + "order", [](const TestServer::Request& request) {
      const std::string page = request.queryValue("page").value_or("?");
      kit::Json orders = kit::Json::array();
      for (int i = 0; i < 20; ++i) orders.push_back({{"id", page + "-" + std::to_string(i)}});
      kit::Json body = {{"done", true}, {"result", {{"data", orders}}}};
      // Holding page 2 keeps the content height fixed while the list coasts and bounces, and gives
      // a repeated request time to show up in the server's log.
      return TestServer::Reply{200, "application/json", body.dump()}.heldIf(page != "1");
    });
  }

  // Read from the server's log and not from the list, so a page asked for twice appears twice.
  std::vector<std::string> askedPages() const {
    std::vector<std::string> asked;
    for (const auto& request : requestsTo("order")) asked.push_back(request.queryValue("page").value_or("?"));
    return asked;
  }
};

// The same flick runs against both triggers. Reaching the end, and even bouncing past it, is
// enough for Automatic; PullPastEnd must stay quiet, because no finger is pulling at that point.
TEST_F(PagedListMotionTest, AFlickThatCoastsToTheEndAsksForTheNextPageOnceWhereTheEndComingIntoViewLoads) {
  struct Case {
    kit::RefreshFooter::Trigger trigger;
    std::vector<std::string> asked;
  };
  for (const Case& c : {Case{kit::RefreshFooter::Trigger::Automatic, {"1", "2"}},
                        Case{kit::RefreshFooter::Trigger::PullPastEnd, {"1"}}}) {
    SCOPED_TRACE(c.asked.size());
    // The server outlives a pass of the loop, so the log is emptied or the second pass would begin
    // with the first one's pages.
    server_.clearRequests();
    auto screen = open(std::make_shared<CoastingOrdersScreen>(c.trigger));
    screen->rows_.refresh();
    settle();
    const auto& list = screen->list_;
    ASSERT_EQ(screen->rows_.rows().size(), 20u);
    const double end = list->maximumContentOffset().y;
    // The end must lie well beyond the 20 points dragged below, or the check that page 2 is not
    // yet asked for would mean nothing.
    ASSERT_GT(end, 100);

    ASSERT_TRUE(list->beginDragging());
    list->dragBy(kit::Point{0, -20});
    list->endDragging(kit::Point{0, -2000});  // coasts about 1000 points: well past the end
    EXPECT_EQ(askedPages(), std::vector<std::string>{"1"}) << "not before it gets there";
    driver_.advance(3);
    EXPECT_FALSE(list->isDecelerating());
    // Waits only where a second request is due. With PullPastEnd there is none, and its absence is
    // checked after settling.
    if (c.asked.size() > 1) {
      ASSERT_TRUE(server_.waitForRequestsTo(apiPrefix_ + "order", c.asked.size()));
    }
    // Leaves the held reply out of the wait: one for Automatic, none for PullPastEnd.
    settleAllBut(c.asked.size() - 1);
    EXPECT_EQ(askedPages(), c.asked) << "once, however often the coast and the bounce pass the end";
    EXPECT_DOUBLE_EQ(list->contentOffset().y, end) << "it came back to the end";

    releaseHeldAndSettle();
    // 40 rows when page 2 was asked for, otherwise still 20.
    EXPECT_EQ(screen->rows_.rows().size(), 20 * c.asked.size());
    // Time for a late extra request: the content has just grown under a list that rests at its old
    // end, and that must not ask for page 3.
    driver_.advance(1);
    EXPECT_EQ(askedPages(), c.asked);
  }
}

}  // namespace
}  // namespace lz::test
