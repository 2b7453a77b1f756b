// The two order detail pages: the texts from the detail record, the goods bands and the
// totals block, and how each reaches someone (QQ chat or a call).
#include "OrderScreenTest.h"
#include "kit/ui/Application.h"
#include "orders/MyChildOrderDetailViewController.h"
#include "orders/MyOrderDetailViewController.h"
#include "screen/DesktopURLOpener.h"
#include "screen/Palette.h"

namespace lz::test {
namespace {

// Opens the order detail pages with a mapped order and a detail record and checks what they show
// and what their buttons do. The order supplies the goods bands, the totals, the date and the
// shipper's mobile; the detail record supplies the information texts, the consignee's mobile and
// the shipper id that decides between chat and call. Taps go through the screen driver, and the
// outcome is read from the alert or from the application's list of opened URLs.
class OrderDetailPagesTest : public OrderScreenTest {
 protected:
  // Builds the model through the same mapping a list reply goes through, with id "5" and status 3.
  // Keys in `extra` win over the defaults. A record that cannot be mapped gives an empty order, so
  // a test then fails on what the page shows.
  static OrderModel orderWithLines(int lines, kit::Json extra = kit::Json::object()) {
    auto mapped = kit::mapObject<OrderModel>(order("5", 3, lines, std::move(extra)));
    return mapped ? *mapped : OrderModel();
  }

  // The mobile holds a space, "&" and "=" so that the tests can tell the number as shown, which is
  // left as it is, from the number in a URL, which is percent-encoded.
  static kit::Json fullDetail() {
    return {{"order_sn", "SN5"},         {"user_name", "张三"},       {"status_text", "待发货"},
            {"consignee_name", "李四"},  {"consignee_mobile", "139 0000&x=1"}, {"order_address", "杭州市文三路1号"},
            {"express", "顺丰"},         {"remark", "尽快发货"}};
  }

  // Both setters must run before open(): the page is filled once, and records set after that
  // change none of its texts.
  template <class Page>
  std::shared_ptr<Page> openDetail(const OrderModel& order, const kit::Json& detail) {
    auto page = std::make_shared<Page>();
    page->setOrderModel(order);
    page->setOrderDetailDict(detail);
    return open(page);
  }

  // The order here must match the `texts` lists of the cases below, as the two are compared as
  // whole vectors.
  static std::vector<std::string> informationTexts(OrderDetailPage& page) {
    return {page.orderNoLabel()->text(),   page.nameLabel()->text(),     page.orderStatusLabel()->text(),
            page.consigneeLabel()->text(), page.phoneLabel()->text(),    page.addressLabel()->text(),
            page.shippingLabel()->text(),  page.remarkContentLabel()->text()};
  }

  // The list grows for as long as a test runs, so a test that loops compares its size before and
  // after a tap.
  const std::vector<std::string>& opened() const { return kit::Application::sharedApplication().openedURLs(); }
};

TEST_F(OrderDetailPagesTest, TheDetailRecordFillsTheInformationOnceAndMissingKeysShowEmpty) {
  // In the second case one key is null, the mobile is a number and the rest are missing. Null and
  // missing keys both leave just the prefix, such as "收货人：", and the number is shown by its
  // digits.
  const struct {
    const char* what;
    kit::Json detail;
    std::vector<std::string> texts;
  } cases[] = {
      {"full", fullDetail(),
       {"订单号：SN5", "下单人：张三", "订单类型：待发货", "收货人：李四", "139 0000&x=1", "收货地址：杭州市文三路1号",
        "物流：顺丰", "尽快发货"}},
      {"null and missing", {{"order_sn", nullptr}, {"consignee_mobile", 13900000000LL}},
       {"订单号：", "下单人：", "订单类型：", "收货人：", "13900000000", "收货地址：", "物流：", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = openDetail<MyOrderDetailViewController>(orderWithLines(1), c.detail);
    EXPECT_EQ(page->title(), "订单详情");
    EXPECT_EQ(page->view()->backgroundColor(), lz::palette::kPage);
    EXPECT_EQ(informationTexts(*page), c.texts);
    EXPECT_EQ(page->dateLabel()->text(), "2016-05-01 10:00:00");
    // Both records are replaced after the page is on screen, and pump() gives a late refill the
    // chance to happen before the texts are compared again.
    page->setOrderDetailDict(kit::Json{{"order_sn", "其他"}});
    page->setOrderModel(OrderModel());
    driver_.pump();
    EXPECT_EQ(informationTexts(*page), c.texts) << "the page is filled once";
  }
}

TEST_F(OrderDetailPagesTest, GoodsBandsHangUnderTheInformationAndTheTotalsUnderThem) {
  for (int lines : {0, 1, 3}) {
    SCOPED_TRACE(lines);
    auto page = openDetail<MyOrderDetailViewController>(orderWithLines(lines), fullDetail());
    page->view()->layoutIfNeeded();
    // The 3 is the order's own goods_number, not the count of its goods lines, so the text is the
    // same for 0, 1 and 3 lines.
    EXPECT_EQ(page->totalLabel()->text(), "共3件商品  合计：128（含运费￥10）");
    const auto& bands = page->goodsRows();
    ASSERT_EQ(bands.size(), static_cast<std::size_t>(lines));
    // `top` is where the next view must start. The first band hangs 15 below the user block and
    // the others follow without a gap, so three lines put the totals 15 + 3 × 120 = 375 below it,
    // and no lines put them at 15.
    double top = page->userView()->frame().maxY() + 15;
    for (const auto& band : bands) {
      EXPECT_DOUBLE_EQ(band->frame().y(), top);
      EXPECT_DOUBLE_EQ(band->frame().height(), 120);
      EXPECT_EQ(band->priceLabel()->text(), "￥64");
      top = band->frame().maxY();
    }
    EXPECT_DOUBLE_EQ(page->totalView()->frame().y(), top);
    // The container ends with the totals block, so its height follows the number of goods lines.
    EXPECT_DOUBLE_EQ(page->containerView()->frame().height(), page->totalView()->frame().maxY());
  }
}

TEST_F(OrderDetailPagesTest, BelowTheSecondShipperTheContactButtonOpensCustomerServiceChat) {
  SessionStore::shared().setServiceQQ(kit::Json("800&uin=1"));
  // Shipper ids below 2 lead to the chat, whether they come as a number or as text. A null entry
  // leaves the key out of the record, which must lead there too.
  const kit::Json shippers[] = {kit::Json(), kit::Json(0), kit::Json(1), kit::Json("1"), kit::Json(nullptr)};
  for (const auto& shipper : shippers) {
    for (bool canOpenQQ : {true, false}) {
      SCOPED_TRACE(shipper.dump() + (canOpenQQ ? " with QQ" : " without QQ"));
      kit::Json detail = fullDetail();
      if (!shipper.is_null()) detail["consignor_id"] = shipper;
      auto page = openDetail<MyOrderDetailViewController>(orderWithLines(1), detail);
      // Switched after the page is open, so whether QQ can be opened has to be asked at the tap
      // and not remembered from when the page was built.
      kit::Application::sharedApplication().setCanOpenScheme("mqq", canOpenQQ);
      const std::size_t before = opened().size();
      ASSERT_TRUE(driver_.tap("联系发货人"));
      if (canOpenQQ) {
        ASSERT_EQ(opened().size(), before + 1);
        // The service number is percent-encoded, "&" as %26 and "=" as %3D. Left raw, "800&uin=1"
        // would add a second uin parameter to the query. The alert in the other branch shows the
        // number as it is.
        EXPECT_EQ(opened().back(), "mqq://im/chat?chat_type=wpa&uin=800%26uin%3D1&version=1&src_type=web");
        EXPECT_FALSE(driver_.alert());
      } else {
        EXPECT_EQ(opened().size(), before);
        EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string("跳转失败，请加手动加QQ：800&uin=1")));
        EXPECT_EQ(driver_.alert()->buttonTitles(), std::vector<std::string>{"OK"});
        // Closed here because the next pass expects that no alert is up.
        ASSERT_TRUE(driver_.pressAlertButton("OK"));
      }
    }
  }
}

TEST_F(OrderDetailPagesTest, AnAgentShipperIsCalledOnTheOrdersShipperMobile) {
  kit::Json detail = fullDetail();
  // Text "2" counts as an agent shipper just as a number does. The number to call is then the
  // order's consignor_mobile, not the consignee_mobile of the detail record.
  detail["consignor_id"] = "2";
  auto page = openDetail<MyOrderDetailViewController>(orderWithLines(1, {{"consignor_mobile", "137 1&x=2"}}), detail);
  ASSERT_TRUE(driver_.tap("联系发货人"));
  ASSERT_TRUE(driver_.alert());
  EXPECT_FALSE(driver_.alert()->title().has_value());
  EXPECT_EQ(driver_.alert()->message(), std::optional<std::string>("137 1&x=2"));
  EXPECT_EQ(driver_.alert()->buttonTitles(), (std::vector<std::string>{"取消", "确定"}));
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  EXPECT_TRUE(opened().empty());

  ASSERT_TRUE(driver_.tap("联系发货人"));
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  // A single entry shows that the cancelled alert before it opened nothing. The number is encoded
  // for the URL: the space as %20, "&" as %26 and "=" as %3D.
  EXPECT_EQ(opened(), std::vector<std::string>{"tel://137%201%26x%3D2"});
}

TEST_F(OrderDetailPagesTest, OnTheDesktopACallSaysWhatNumberAPhoneWouldDial) {
  std::vector<std::string> launched;
  // Stands in for a desktop: the first function notes a URL instead of starting a browser. It
  // refers to `launched`, so it may be called only while this test runs.
  kit::Application::sharedApplication().setURLOpener(std::make_shared<DesktopURLOpener>(
      [&launched](const std::string& url) {
        launched.push_back(url);
        return kit::BrowserLauncher::Outcome::Started;
      },
      [] { return true; }));
  kit::Json detail = fullDetail();
  detail["consignor_id"] = "2";
  auto page = openDetail<MyOrderDetailViewController>(orderWithLines(1, {{"consignor_mobile", "021-6000 1234"}}), detail);
  ASSERT_TRUE(driver_.tap("联系发货人"));
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_EQ(shownAlert(), std::make_pair(std::string("拨打 021-6000 1234"),
                                         std::string("这台电脑不能打电话，请用手机拨打这个号码。")));
  ASSERT_TRUE(driver_.pressAlertButton("OK"));
  EXPECT_FALSE(driver_.alert());
  // The application still lists the tel URL as opened, but it goes no further: the desktop opener
  // answers with an alert and hands nothing to the browser.
  EXPECT_EQ(opened(), std::vector<std::string>{"tel://021-6000%201234"});
  EXPECT_TRUE(launched.empty());
}

TEST_F(OrderDetailPagesTest, AnAgentShipperWithoutAMobileIsNotOffered) {
  kit::Json detail = fullDetail();
  detail["consignor_id"] = 5;
  // A mobile of blanks counts as none. The detail record does carry a consignee's mobile, and the
  // page must not fall back to it.
  for (const char* mobile : {"", " \t"}) {
    SCOPED_TRACE(mobile);
    auto page = openDetail<MyOrderDetailViewController>(orderWithLines(1, {{"consignor_mobile", mobile}}), detail);
    ASSERT_TRUE(driver_.tap("联系发货人"));
    EXPECT_FALSE(driver_.alert());
    EXPECT_TRUE(opened().empty());
  }
}

TEST_F(OrderDetailPagesTest, TheSubordinateOrderPageCallsTheConsigneeAndItsBarDoesNothing) {
  auto page = openDetail<MyChildOrderDetailViewController>(orderWithLines(2), fullDetail());
  page->view()->layoutIfNeeded();
  EXPECT_EQ(page->title(), "订单详情");
  EXPECT_EQ(page->goodsRows().size(), 2u);
  const auto bar = page->bottomView()->frame();
  EXPECT_DOUBLE_EQ(bar.height(), 40);
  // The bar is pinned to the bottom edge and the scroll view ends where the bar begins, so the bar
  // covers no part of the scroll view.
  EXPECT_DOUBLE_EQ(bar.maxY(), page->view()->bounds().height());
  EXPECT_DOUBLE_EQ(page->scrollView()->frame().maxY(), bar.y());
  EXPECT_DOUBLE_EQ(page->upButton()->frame().width(), page->auditButton()->frame().width());

  ASSERT_TRUE(driver_.tap("申请代发"));
  ASSERT_TRUE(driver_.tap("审核通过"));
  EXPECT_FALSE(driver_.alert());
  EXPECT_EQ(driver_.topScreen(), page);

  // This page calls the number from the detail record's consignee_mobile, and does so without a
  // shipper id in the record.
  ASSERT_TRUE(driver_.tap("联系下单人"));
  EXPECT_EQ(driver_.alert()->message(), std::optional<std::string>("139 0000&x=1"));
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  EXPECT_TRUE(opened().empty());
  ASSERT_TRUE(driver_.tap("联系下单人"));
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_EQ(opened(), std::vector<std::string>{"tel://139%200000%26x%3D1"});

  // Its QQ chat, which no control calls, works as the other page's.
  kit::Application::sharedApplication().setCanOpenScheme("mqq", false);
  // Stored as a number this time, to show that the message writes it out in digits.
  SessionStore::shared().setServiceQQ(kit::Json(12345));
  page->jumpQQ();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string("跳转失败，请加手动加QQ：12345")));
}

}  // namespace
}  // namespace lz::test
