// The address list: rows as the server keeps them, the default tinted, a tap choosing (select
// mode) or opening the detail (list mode), and only the newest load's reply shown.
#include "DeliveryScreenTest.h"
#include "delivery/AddCongsigneeAddressViewController.h"
#include "delivery/AddressListTableViewCell.h"
#include "delivery/AddressViewController.h"
#include "delivery/CongsigneeAddressViewController.h"

#include <atomic>

namespace lz::test {
namespace {

// "<prefix><number>", built by appending (GCC 12 at -O3 reads `"text" + std::to_string(n)` as an
// overlapping copy).
std::string numbered(const char* prefix, std::size_t number) {
  std::string text = prefix;
  return text.append(std::to_string(number));
}

// Takes the addresses picked from the list, as order confirmation does.
class AddressChooser : public SelectAddressDelegate {
 public:
  // With takes false the delegate is set but answers no to respondsToSelect, which is a different
  // case from having no delegate at all.
  explicit AddressChooser(bool takes = true) : takes_(takes) {}
  void select(const kit::Json& address) override { chosen.push_back(address); }
  bool respondsToSelect() const override { return takes_; }
  std::vector<kit::Json> chosen;

 private:
  bool takes_;
};

class AddressViewControllerTest : public DeliveryScreenTest {
 protected:
  static constexpr const char* kListPath = "userAddress";

  // The array goes out as the "result" of a done body. An empty array is still sent as a result,
  // since done() leaves the key out for null only.
  void replyAddresses(const kit::Json& addresses) { reply("GET", kListPath, done(addresses)); }

  // Each address has a section of its own with a single row, so the section number is the
  // address's index and the row is 0. The cast gives null both for a missing cell and for a cell
  // of another class, so check the result before using it.
  std::shared_ptr<AddressListTableViewCell> row(const std::shared_ptr<AddressViewController>& list, long section) {
    auto cell = list->tableView()->cellForRowAtIndexPath(kit::IndexPath{section, 0});
    return std::dynamic_pointer_cast<AddressListTableViewCell>(cell);
  }

  // Shows a screen above the list and goes back, as coming back from the detail does.
  void comeBackTo(const std::shared_ptr<AddressViewController>& list) {
    // Neither step is animated and nothing is settled here, so the load that the return starts may
    // still be under way when this ends. That is what lets a caller start a second load on top of
    // the first.
    navigation_->pushViewController(std::make_shared<BaseViewController>(), false);
    navigation_->popViewControllerAnimated(false);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(driver_.topScreen(), list);
  }
};

TEST_F(AddressViewControllerTest, RowsShowTheAddressesAndTintTheDefaults) {
  // The two arrays run in parallel: flags[i] is what the server sends and tinted[i] what row i
  // must show. Texts and numbers both count by their numeric value, so "1", 1, 2 and "  3" tint,
  // while "0" and "abc" do not. The null makes address() leave "is_default" out, which also means
  // no tint.
  const kit::Json flags[] = {"1", 1, "0", kit::Json(), "abc", 2, "  3"};
  const bool tinted[] = {true, true, false, false, false, true, true};
  kit::Json addresses = kit::Json::array();
  for (std::size_t i = 0; i < std::size(flags); ++i) {
    // The index goes into each name, so a row that shows the wrong address or comes in another
    // order fails the name check below.
    addresses.push_back(address(numbered("a", i), numbered("收货人", i), flags[i]));
  }
  replyAddresses(addresses);
  auto list = open<AddressViewController>();
  EXPECT_EQ(list->title(), "收货地址");
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  ASSERT_EQ(list->tableView()->numberOfSections(), static_cast<long>(std::size(flags)));
  for (std::size_t i = 0; i < std::size(flags); ++i) {
    SCOPED_TRACE(i);
    // Each section is scrolled to the top and laid out before its cell is asked for, so the check
    // does not depend on how many of the seven rows fit on the screen.
    list->tableView()->scrollToRowAtIndexPath(kit::IndexPath{static_cast<long>(i), 0}, kit::TableViewScrollPosition::Top, false);
    driver_.pump();
    auto cell = row(list, static_cast<long>(i));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->backgroundColor(), tinted[i] ? AddressViewController::kDefaultTint : kit::Color::whiteColor());
    EXPECT_EQ(cell->nameLabel()->text(), "收货人" + std::to_string(i));
    EXPECT_EQ(cell->phoneLabel()->text(), "13800000000");
    // The line is province, city and district names run together, then one space, then the street
    // address.
    EXPECT_EQ(cell->addressLabel()->text(), "浙江省杭州市西湖区 文三路1号");
    EXPECT_EQ(cell->nameLabel()->textColor(), AddressListTableViewCell::kTextColor);
  }
  // The first section has no header space and the second has 15, so the gap lies between addresses
  // and not above the first one.
  EXPECT_EQ(list->tableView()->rectForHeaderInSection(0).height(), 0);
  EXPECT_EQ(list->tableView()->rectForHeaderInSection(1).height(), 15);
}

TEST_F(AddressViewControllerTest, SelectModeHandsTheWholeDictionaryAndCloses) {
  // The chosen address is the second of two, so a list that handed over its first row whatever was
  // tapped would fail.
  const kit::Json chosen = address("7", "李四", "1");
  replyAddresses(kit::Json::array({address("6", "张三"), chosen}));
  auto chooser = std::make_shared<AddressChooser>();
  auto list = std::make_shared<AddressViewController>();
  list->setIsSelected(true);
  list->setDelegate(chooser);
  open(list);
  ASSERT_TRUE(driver_.tap("李四"));
  ASSERT_EQ(chooser->chosen.size(), 1u);
  // The whole record is compared, including the ids and "is_default", which the row does not show
  // as text.
  EXPECT_EQ(chooser->chosen[0], chosen);
  // One screen left is the root: the list has closed itself after handing the address over.
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

TEST_F(AddressViewControllerTest, SelectModeWithoutAChooserIgnoresTaps) {
  replyAddresses(kit::Json::array({address("6", "张三")}));
  // The first round has no delegate, the second one that answers no to respondsToSelect. Both must
  // end alike: the list stays on top, nothing is handed over, and no detail opens as it would in
  // list mode.
  for (bool hasChooser : {false, true}) {
    SCOPED_TRACE(hasChooser);
    auto refuser = std::make_shared<AddressChooser>(false);
    auto list = std::make_shared<AddressViewController>();
    list->setIsSelected(true);
    if (hasChooser) list->setDelegate(refuser);
    open(list);
    ASSERT_TRUE(driver_.tap("张三"));
    EXPECT_EQ(driver_.topScreen(), list);
    EXPECT_TRUE(refuser->chosen.empty());
  }
}

TEST_F(AddressViewControllerTest, ListModeHandsTheEightValuesToTheDetail) {
  kit::Json numeric = address("9", "王五");
  // The id is turned into a number here, and province_id and city_id are numbers in address()
  // already. The detail must get all of them as texts, for example 9 as "9" and 3301 as "3301".
  numeric["id"] = 9;
  replyAddresses(kit::Json::array({numeric}));
  open<AddressViewController>();
  ASSERT_TRUE(driver_.tap("王五"));
  auto detail = driver_.topScreenAs<CongsigneeAddressViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->nameStr(), "王五");
  EXPECT_EQ(detail->phoneStr(), "13800000000");
  EXPECT_EQ(detail->detailAdrStr(), "文三路1号");
  // The region arrives as one joined text, apart from the street address checked above.
  EXPECT_EQ(detail->addressStr(), "浙江省杭州市西湖区");
  EXPECT_EQ(detail->addressID(), "9");
  EXPECT_EQ(detail->proId(), "33");
  EXPECT_EQ(detail->cityId(), "3301");
  EXPECT_EQ(detail->areaId(), "330106");
}

TEST_F(AddressViewControllerTest, TheAddButtonOpensTheAddScreenAndComingBackReloads) {
  replyAddresses(kit::Json::array());
  auto list = open<AddressViewController>();
  EXPECT_EQ(list->tableView()->numberOfSections(), 0);
  ASSERT_TRUE(driver_.tap("新增地址"));
  ASSERT_NE(driver_.topScreenAs<AddCongsigneeAddressViewController>(), nullptr);
  // The new answer has to be in place before going back, because the return itself starts the
  // reload that picks it up.
  replyAddresses(kit::Json::array({address("1", "新地址")}));
  ASSERT_TRUE(driver_.tapBack());
  settle();
  // One request came from opening the list and one from coming back to it.
  EXPECT_EQ(requestsTo(kListPath).size(), 2u);
  EXPECT_TRUE(driver_.isShown("新地址"));
}

// A reply of an earlier load that comes after a newer one must not bring back what the newer
// one no longer holds (an address deleted meanwhile).
TEST_F(AddressViewControllerTest, AnOlderReplyAfterANewerOneIsDropped) {
  // The opening load is answered at once with both addresses. The handler set below replaces this
  // answer for the two later loads.
  replyAddresses(kit::Json::array({address("1", "旧地址"), address("2", "留下")}));
  auto list = open<AddressViewController>();
  // The handler shares ownership of the counter, so the counter lives as long as the handler does,
  // and being atomic it can be raised from whichever thread serves the request.
  auto calls = std::make_shared<std::atomic<int>>(0);
  const std::string stale = done(kit::Json::array({address("1", "旧地址"), address("2", "留下")})).dump();
  const std::string fresh = done(kit::Json::array({address("2", "留下")})).dump();
  server_.handle("GET", apiPrefix_ + kListPath, [calls, stale, fresh](const TestServer::Request&) {
    // The count starts after the opening load, so "first" is the second load overall. It gets the
    // stale list and is held; the third load gets the fresh list at once.
    const bool first = (*calls)++ == 0;
    return TestServer::Reply{200, "application/json", first ? stale : fresh}.heldIf(first);
  });
  comeBackTo(list);
  // The older load reaches the server first, so it is the one answered late.
  ASSERT_TRUE(server_.waitForRequests(2));
  comeBackTo(list);
  // Everything but the one held reply is finished here, so the fresh list is already in place when
  // the stale one is let go on the next line. Releasing earlier would leave the order of the two
  // replies open.
  settleAllBut(1);
  releaseHeldAndSettle();
  // The three requests are the opening load, the held one and the newer one.
  ASSERT_EQ(requestsTo(kListPath).size(), 3u);
  // The stale reply holds two addresses, so a size of 1 shows that it was not taken.
  EXPECT_EQ(list->addressListArray().size(), 1u);
  EXPECT_FALSE(driver_.isShown("旧地址"));
  EXPECT_TRUE(driver_.isShown("留下"));
}

TEST_F(AddressViewControllerTest, RepliesThatAreNoListKeepTheRows) {
  struct Case {
    const char* what;
    TestServer::Reply answer;
    // The number of addresses expected after the reload, starting from one. Only a done answer
    // without a "result" empties the list; a result of the wrong type, a refusal and a failed
    // exchange leave the row standing.
    std::size_t rows;
    const char* message;
  };
  const Case cases[] = {
      {"an object", {200, "application/json", done(kit::Json{{"id", 1}}).dump(), 0}, 1, ""},
      {"a number", {200, "application/json", done(3).dump(), 0}, 1, ""},
      {"no result", {200, "application/json", done().dump(), 0}, 0, ""},
      {"a refusal", {200, "application/json", refused("请重新登录").dump(), 0}, 1, ""},
      {"a failed exchange", brokenReply(), 1, "网络出错了"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    replyAddresses(kit::Json::array({address("1", "张三")}));
    auto list = open<AddressViewController>();
    // The answer is swapped only after a good first load, so there is a row to keep or lose when
    // the return starts the second load.
    reply("GET", kListPath, c.answer);
    comeBackTo(list);
    settle();
    EXPECT_EQ(list->addressListArray().size(), c.rows);
    EXPECT_EQ(driver_.isShown("张三"), c.rows == 1);
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_FALSE(driver_.progressText());
    driver_.advance(5);
  }
}

TEST_F(AddressViewControllerTest, TheOwnAddressComesFromTheProfile) {
  replyAddresses(kit::Json::array());
  auto list = open<AddressViewController>();
  reply("GET", "user/information", done(kit::Json{{"now_address", "杭州市西湖区"}}));
  list->getPersonMassageData();
  settle();
  EXPECT_EQ(list->addressStr(), "杭州市西湖区");
  reply("GET", "user/information", brokenReply());
  list->getPersonMassageData();
  settle();
  // After a failed exchange the text falls back to the placeholder and does not keep the address
  // loaded before. The failure is silent too: no message is shown.
  EXPECT_EQ(list->addressStr(), "省、市、区");
  EXPECT_TRUE(driver_.messages().empty());
}

}  // namespace
}  // namespace lz::test
