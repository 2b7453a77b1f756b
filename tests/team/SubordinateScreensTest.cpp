/*
 * Follows the subordinate screens from the hub with its two head counts, through the two paged
 * lists, to the detail of one person. A shared record builder feeds both lists and the detail, and
 * two small wrappers put its rows under the key each list reads. The direct list and the other
 * list keep separate paths, record types and model slots all the way into the detail, so a swap
 * between them shows up as a wrong title, name or empty slot. Hub and lists stay silent when the
 * server refuses, unlike the stock screens, and the tests check that no message appears.
 */
#include "team/DistributionSubordinateVC.h"
#include "team/InviteSubordinateVC.h"
#include "team/SubordinateDetailVC.h"
#include "team/SubordinateVC.h"

#include "TeamScreenTest.h"
#include "app/records/SessionStore.h"
#include "kit/ui/ImageView.h"

#include <vector>

namespace lz::test {
namespace {

// One record carries the fields of both list types, so it can be mapped to either model. The
// counts differ, 3 and 8, so that a mixed-up field is visible, and the brands are objects whose
// names the detail joins.
kit::Json subordinate(const std::string& name, const std::string& level) {
  return {{"id", 5},
          {"cid_name", name},
          {"level_name", level},
          {"mobile", "13800000001"},
          {"wechat_id", "wx-1"},
          {"wechat_name", "微信甲"},
          {"now_address", "杭州"},
          {"cid", "330100"},
          {"openid", "SQ-9"},
          {"portrait", ""},
          {"brand_name", {{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}}}},
          {"parentUserCount", 3},
          {"stockUserCount", 8}};
}

class SubordinateScreensTest : public TeamScreenTest {
 protected:
  void SetUp() override {
    TeamScreenTest::SetUp();
    // The id is a string in this fixture; it has to reach the user_id query as 77.
    SessionStore::shared().setUserId(kit::Json("77"));
  }

  // Rows sit two levels down, under data inside a list key. The two wrappers differ only in that
  // key.
  static kit::Json directPage(kit::Json rows) { return done({{"parentUserList", {{"data", std::move(rows)}}}}); }
  static kit::Json otherPage(kit::Json rows) { return done({{"stockUserList", {{"data", std::move(rows)}}}}); }

  // The detail screen's rows per section, as titles with their values.
  static std::vector<std::string> shownRows(SubordinateDetailVC& detail, long section) {
    std::vector<std::string> rows;
    auto table = detail.subordinateTableView();
    for (long row = 0; row < table->numberOfRowsInSection(section); ++row) {
      auto cell = detail.tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(row, section));
      rows.push_back(cell->textLabel()->text() + "=" + cell->detailTextLabel()->text());
    }
    return rows;
  }
};

using Texts = std::vector<std::string>;

TEST_F(SubordinateScreensTest, TheHubShowsTheTwoHeadCountsAsWholeNumbers) {
  struct Case {
    kit::Json direct;
    kit::Json other;
    const char* directShown;
    const char* otherShown;
  };
  const Case cases[] = {
      {3, 8, "3 人", "8 人"},
      {"12", "0", "12 人", "0 人"},
      {kit::Json(), kit::Json::object(), "0 人", "0 人"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direct.dump());
    kit::Json result = kit::Json::object();
    // The first hub row is filled from stockUserCount and the second from parentUserCount. A null
    // direct count leaves the key out altogether, while the object in the same case stands for a
    // value of the wrong type; both show 0.
    if (!c.direct.is_null()) result["stockUserCount"] = c.direct;
    result["parentUserCount"] = c.other;
    reply("GET", "user/child", done(result));
    auto hub = open<SubordinateVC>();
    EXPECT_EQ(hub->title(), "我的下级");
    auto table = hub->subordinateTableView();
    EXPECT_EQ(hub->tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(0, 0))->detailTextLabel()->text(),
              c.directShown);
    EXPECT_EQ(hub->tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(0, 1))->detailTextLabel()->text(),
              c.otherShown);
    EXPECT_TRUE(driver_.isShown("我的直属下级"));
    EXPECT_TRUE(driver_.isShown("其他进货下级"));
  }
}

TEST_F(SubordinateScreensTest, TheHubSaysNothingWhenRefusedOrFailedAndItsRowsOpenTheLists) {
  reply("GET", "user/child", refused("不行"));
  auto hub = open<SubordinateVC>();
  EXPECT_TRUE(driver_.messages().empty());
  EXPECT_EQ(hub->stockUserCount(), 0);
  EXPECT_TRUE(driver_.isShown("0 人"));

  // Both lists load as they open, so their replies must be in place before the rows are tapped.
  reply("GET", "user/parentUserListForPage", directPage(kit::Json::array()));
  reply("GET", "user/stockUserListForPage", otherPage(kit::Json::array()));
  ASSERT_TRUE(driver_.tap("我的直属下级"));
  settle();
  EXPECT_TRUE(driver_.topScreenAs<InviteSubordinateVC>());
  // The second row belongs to the hub, so the first list has to be left before it can be tapped.
  driver_.tapBack();
  ASSERT_TRUE(driver_.tap("其他进货下级"));
  settle();
  EXPECT_TRUE(driver_.topScreenAs<DistributionSubordinateVC>());

  // A transport failure is as silent here as the refusal above.
  reply("GET", "user/child", failing());
  open<SubordinateVC>();
  EXPECT_TRUE(driver_.messages().empty());
}

// The server's names run crosswise: the direct list is its parentUserList, and the other
// purchasing subordinates' count comes from its stockUserCount.
TEST_F(SubordinateScreensTest, EachListAsksItsOwnPathAndShowsNameAndLevel) {
  reply("GET", "user/parentUserListForPage", directPage(kit::Json::array({subordinate("A", "B")})));
  reply("GET", "user/stockUserListForPage", otherPage(kit::Json::array({subordinate("C", "D")})));

  auto direct = open<InviteSubordinateVC>();
  EXPECT_EQ(direct->title(), "我的直属下级");
  auto asked = requestsTo("user/parentUserListForPage");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(queryOf(asked[0], "user_id"), "77");
  EXPECT_EQ(queryOf(asked[0], "page"), "1");
  auto directCell = direct->tableViewCellForRowAtIndexPath(*direct->subordinateTableView(), kit::IndexPath::forRow(0, 0));
  EXPECT_EQ(directCell->textLabel()->text(), "A (B)");
  // The direct list shows no count beside the name, while the other list shows the record's
  // stockUserCount, 8.
  EXPECT_EQ(directCell->detailTextLabel()->text(), "");

  auto other = open<DistributionSubordinateVC>();
  EXPECT_EQ(other->title(), "其他进货下级");
  EXPECT_EQ(requestsTo("user/stockUserListForPage").size(), 1u);
  EXPECT_TRUE(driver_.isShown("C (D)"));
  EXPECT_TRUE(driver_.isShown("8 人"));
}

TEST_F(SubordinateScreensTest, ARefusedPageOneEmptiesTheListSilentlyAndALaterOneAddsNothing) {
  reply("GET", "user/parentUserListForPage", directPage(kit::Json::array({subordinate("A", "B")})));
  auto direct = open<InviteSubordinateVC>();
  auto footer = kit::RefreshFooter::of(*direct->subordinateTableView());
  reply("GET", "user/parentUserListForPage", refused("没有了"));
  footer->beginRefreshing();
  settle();
  // The refused request was for page 2, so the row from page 1 stays. The same refusal on page 1,
  // further down, clears the list.
  EXPECT_EQ(direct->stockUserList().size(), 1u);
  EXPECT_EQ(direct->list().page(), 1) << "a refused page is asked again";

  reply("GET", "user/parentUserListForPage", failing());
  footer->beginRefreshing();
  settle();
  EXPECT_FALSE(footer->isRefreshing()) << "a failed page ends the footer";
  EXPECT_EQ(direct->stockUserList().size(), 1u);

  reply("GET", "user/parentUserListForPage", refused("没有了"));
  // The header restarts at page one, and its refusal leaves no rows and no message.
  kit::RefreshHeader::of(*direct->subordinateTableView())->beginRefreshing();
  settle();
  EXPECT_TRUE(direct->stockUserList().empty());
  EXPECT_TRUE(driver_.messages().empty());
  std::vector<std::string> pages;
  for (const auto& request : requestsTo("user/parentUserListForPage")) pages.push_back(queryOf(request, "page"));
  // Page 2 appears twice because neither the refusal nor the failure moved the counter on; the
  // final 1 is the header's reload.
  EXPECT_EQ(pages, (Texts{"1", "2", "2", "1"}));
}

TEST_F(SubordinateScreensTest, ARowTapHandsTheListsTitleAndItsRecordToTheDetail) {
  reply("GET", "user/stockUserListForPage", otherPage(kit::Json::array({subordinate("C", "D")})));
  open<DistributionSubordinateVC>();
  ASSERT_TRUE(driver_.tap("C (D)"));
  auto detail = driver_.topScreenAs<SubordinateDetailVC>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "其他进货下级");
  ASSERT_TRUE(detail->model1());
  EXPECT_EQ(detail->model1()->cidName, "C");
  // The detail keeps one slot for each list: model1 for a record from the other list, model2 for
  // one from the direct list. Only the slot that belongs to the tapped list is filled here.
  EXPECT_FALSE(detail->model2());

  reply("GET", "user/parentUserListForPage", directPage(kit::Json::array({subordinate("A", "B")})));
  open<InviteSubordinateVC>();
  ASSERT_TRUE(driver_.tap("A (B)"));
  detail = driver_.topScreenAs<SubordinateDetailVC>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "我的直属下级");
  ASSERT_TRUE(detail->model2());
  EXPECT_EQ(detail->model2()->cidName, "A");
}

TEST_F(SubordinateScreensTest, TheDetailOpensClosedAndTheButtonShowsAndHidesTheSecondSection) {
  // The direct list's slot takes a StockUserListModel, and the other list's slot takes a
  // ParentUserListModel, as the avatar test below shows.
  auto record = kit::mapObject<StockUserListModel>(subordinate("A", "B"));
  ASSERT_TRUE(record);
  auto detail = std::make_shared<SubordinateDetailVC>();
  detail->setTitle("我的直属下级");
  // The record is handed over before the screen opens, so the first rows are already built from
  // it.
  detail->setModel2(*record);
  open(detail);
  // The avatar row has no text value because its picture is an accessory view. The three brand
  // names are joined with commas.
  EXPECT_EQ(shownRows(*detail, 0), (Texts{"头像=", "帐号=13800000001", "姓名=A", "级别=B", "代理品牌=A,B,C"}));
  EXPECT_TRUE(shownRows(*detail, 1).empty());
  EXPECT_EQ(detail->showButton()->currentTitle(), "点击显示更多资料");

  ASSERT_TRUE(driver_.tap("点击显示更多资料"));
  // Nine rows, of which 0 and 5 are subheadings without a value. The last row is empty as well,
  // but it is an ordinary row.
  EXPECT_EQ(shownRows(*detail, 1), (Texts{"联系方式=", "电话号码=13800000001", "微信号=wx-1", "微信名=微信甲",
                                          "所在地址=杭州", "其他信息=", "身份证号=330100", "授权编号=SQ-9", "备注="}));
  EXPECT_EQ(detail->showButton()->currentTitle(), "收起经销商资料");

  ASSERT_TRUE(driver_.tap("收起经销商资料"));
  EXPECT_TRUE(shownRows(*detail, 1).empty());
  EXPECT_EQ(detail->showButton()->currentTitle(), "点击显示更多资料");
}

TEST_F(SubordinateScreensTest, TheAvatarRowShowsAPictureAndTheSubheadingsAreBold) {
  auto record = kit::mapObject<ParentUserListModel>(subordinate("C", "D"));
  auto detail = std::make_shared<SubordinateDetailVC>();
  detail->setModel1(*record);
  open(detail);
  auto table = detail->subordinateTableView();
  auto avatar = detail->tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(0, 0));
  ASSERT_TRUE(std::dynamic_pointer_cast<kit::ImageView>(avatar->accessoryView()));
  EXPECT_EQ(avatar->accessoryView()->frame().size, (kit::Size{30, 30}));
  // Opens the second section directly, without going through a tap on the button.
  detail->showAction();
  // Row 5 is the second subheading and row 6 the first plain row under it, so the pair checks both
  // sides of the bold rule.
  EXPECT_TRUE(detail->tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(5, 1))->textLabel()->font().isBold());
  EXPECT_FALSE(detail->tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(6, 1))->textLabel()->font().isBold());
  // Row 40 lies far beyond the nine rows; asking for it must give a blank cell instead of reading
  // past the titles.
  EXPECT_EQ(detail->tableViewCellForRowAtIndexPath(*table, kit::IndexPath::forRow(40, 1))->textLabel()->text(), "");
}

}  // namespace
}  // namespace lz::test
