// Shipping by the superior or the company: the options of that shipper, the option's text as
// the question, and one application at a time.
#include "DeliveryScreenTest.h"
#include "delivery/AgentShippingViewController.h"

namespace lz::test {
namespace {

class AgentShippingListener : public AgentShippingViewControllerDelegate {
 public:
  void selectedShipping(const kit::Json& shipping) override { heard.push_back(shipping); }
  // Each call is kept, even one with a null value, so the size tells how often the delegate was
  // called.
  std::vector<kit::Json> heard;
};

class AgentShippingViewControllerTest : public DeliveryScreenTest {
 protected:
  static constexpr const char* kOptionsPath = "agentChooseFreight";

  // Order and shipper are set before the screen opens because the request for the options, sent on
  // opening, carries both.
  std::shared_ptr<AgentShippingViewController> openOptions(const std::string& isCompany) {
    auto screen = std::make_shared<AgentShippingViewController>();
    screen->setOrderId("42");
    screen->setIsCompany(isCompany);
    return open(screen);
  }

  // The options differ in their id: a numeric text, none at all, and a text that is no number. The
  // last two are the ones that apply with "0".
  static kit::Json options() {
    return kit::Json::array({{{"id", "7"}, {"template_name", "顺丰代发"}, {"text", "运费12元，确定吗？"}},
                             {{"template_name", "无编号"}, {"text", "没有编号"}},
                             {{"id", "x9"}, {"template_name", "乱编号"}, {"text", "编号不是数"}}});
  }
};

TEST_F(AgentShippingViewControllerTest, TheShipperDecidesTheRequestAndTheMessage) {
  struct Case {
    const char* isCompany;
    const char* path;
    const char* message;
  };
  // The value counts as a number: anything but zero means the company, so "2" goes the same way as
  // "1". "0", the empty text and "x" all come out as zero and go to the superior.
  const Case cases[] = {{"1", "companyAgentOrder", "申请公司成功！"},
                        {"2", "companyAgentOrder", "申请公司成功！"},
                        {"0", "agentOrder", "申请上级成功！"},
                        {"", "agentOrder", "申请上级成功！"},
                        {"x", "agentOrder", "申请上级成功！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isCompany);
    // Requests of the case before are dropped, so the counts of one below hold for each case
    // alone.
    server_.clearRequests();
    reply("POST", kOptionsPath, done(options()));
    reply("POST", c.path, done());
    auto listener = std::make_shared<AgentShippingListener>();
    auto screen = std::make_shared<AgentShippingViewController>();
    screen->setOrderId("42");
    screen->setIsCompany(c.isCompany);
    screen->setDelegate(listener);
    open(screen);
    EXPECT_EQ(screen->title(), "选择代发快递");
    auto asked = requestsTo(kOptionsPath);
    ASSERT_EQ(asked.size(), 1u);
    // The shipper goes out as it was set, even "" or "x"; only the choice of path and message
    // reads it as a number. Both sides are sorted, so the order of the fields does not matter.
    EXPECT_EQ(sorted(asked[0].form), sorted({{"order_id", "42"}, {"company", c.isCompany}}));
    // The token travels in the query here, not among the form fields.
    EXPECT_EQ(asked[0].queryValue("token"), std::optional<std::string>(kToken));

    ASSERT_TRUE(driver_.tap("顺丰代发"));
    EXPECT_EQ(shownAlert(), std::make_pair(std::string("提示"), std::string("运费12元，确定吗？")));
    EXPECT_EQ(driver_.alert()->buttonTitles(), (std::vector<std::string>{"取消", "确定"}));
    const auto text = progressWhile([&] {
      ASSERT_TRUE(driver_.pressAlertButton("确定"));
      // The two requests are the load of the options and the application, so the progress text is
      // read for a request that did reach the server.
      ASSERT_TRUE(server_.waitForRequests(2));
    });
    EXPECT_EQ(text, std::optional<std::string>("申请中..."));
    auto applied = requestsTo(c.path);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(sorted(applied[0].form), sorted({{"order_id", "42"}, {"freight_template_id", "7"}}));
    EXPECT_EQ(lastMessage(), c.message);
    // The delegate is called exactly once and with null: it learns that an application went
    // through, not which option was taken.
    EXPECT_EQ(listener->heard, std::vector<kit::Json>{kit::Json()});
    EXPECT_EQ(driver_.navigationStack().size(), 1u);
    driver_.advance(5);
  }
}

TEST_F(AgentShippingViewControllerTest, OptionsWithoutANumericIdApplyWithZero) {
  reply("POST", kOptionsPath, done(options()));
  // A refusal leaves the screen open, which lets one screen go through both options in turn.
  reply("POST", "agentOrder", refused("该模板不可用"));
  auto screen = openOptions("0");
  for (const char* option : {"无编号", "乱编号"}) {
    SCOPED_TRACE(option);
    ASSERT_TRUE(driver_.tap(option));
    // The id is already set by the tap on the option, before the question is confirmed.
    EXPECT_EQ(screen->shippingId(), "0");
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
    settle();
    // The second round adds a request to the first, so the latest one is looked at.
    EXPECT_EQ(requestsTo("agentOrder").back().formValue("freight_template_id"), std::optional<std::string>("0"));
    EXPECT_EQ(lastMessage(), "该模板不可用");
    EXPECT_EQ(driver_.topScreen(), screen);
  }
}

TEST_F(AgentShippingViewControllerTest, CancelSendsNothingAndOneApplicationRunsAtATime) {
  reply("POST", kOptionsPath, done(options()));
  auto screen = openOptions("1");
  ASSERT_TRUE(driver_.tap("顺丰代发"));
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  settle();
  // The question has to be confirmed before anything is sent; cancelling leaves the screen open
  // for another choice.
  EXPECT_TRUE(requestsTo("companyAgentOrder").empty());
  EXPECT_EQ(driver_.topScreen(), screen);

  // Another screen's answer may hide the shared progress text meanwhile; the guard holds.
  replyHeld("POST", "companyAgentOrder", done());
  // The first action sends an application whose reply is held. The second moves the clock on, then
  // picks and confirms a different option while that reply is still due.
  tapTwiceWhileTheReplyIsHeld(
      "companyAgentOrder",
      [&] {
        ASSERT_TRUE(driver_.tap("顺丰代发"));
        ASSERT_TRUE(driver_.pressAlertButton("确定"));
      },
      [&] {
        driver_.advance(1);
        ASSERT_TRUE(driver_.tap("无编号"));
        ASSERT_TRUE(driver_.pressAlertButton("确定"));
      });
  releaseHeldAndSettle();
  // The second application is dropped, not queued: even after the held reply has arrived there is
  // only the one request.
  EXPECT_EQ(requestsTo("companyAgentOrder").size(), 1u);
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

TEST_F(AgentShippingViewControllerTest, OptionLoadsThatGiveNoList) {
  struct Case {
    const char* what;
    TestServer::Reply answer;
    const char* message;
  };
  // A done answer with nothing to list says nothing, while a refusal shows the server's own text
  // and a failed exchange the general one. In all four cases the table has no rows.
  const Case cases[] = {
      {"an empty list", {200, "application/json", done(kit::Json::array()).dump(), 0}, ""},
      {"an object", {200, "application/json", done(kit::Json::object({{"id", 1}})).dump(), 0}, ""},
      {"a refusal", {200, "application/json", refused("订单状态不对").dump(), 0}, "订单状态不对"},
      {"a failed exchange", brokenReply(), "网络出错了"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reply("POST", kOptionsPath, c.answer);
    auto screen = openOptions("0");
    EXPECT_EQ(screen->agentShippingTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_FALSE(driver_.progressText());
    driver_.advance(5);
  }
}

}  // namespace
}  // namespace lz::test
