// Changing an address: everything goes as it stands, without a check; the ids handed over go
// back unless a region is confirmed with "完成", and "取消" keeps the last confirmed ones.
#include "DeliveryScreenTest.h"
#include "delivery/ChangeAddressViewController.h"

namespace lz::test {
namespace {

class ChangeAddressViewControllerTest : public DeliveryScreenTest {
 protected:
  static constexpr const char* kUpdatePath = "userAddress/update";

  std::shared_ptr<ChangeAddressViewController> openChange() {
    auto change = std::make_shared<ChangeAddressViewController>();
    change->setNameStr("张三");
    // A three-digit phone number and the empty street address below are values that a form check
    // would be expected to stop, so a save that goes through shows that none is made.
    change->setPhoneStr("138");
    change->setDetailAdrStr("");
    change->setAddressStr("浙江省杭州市西湖区");
    change->setProId("33");
    change->setCityId("3301");
    change->setAreaId("330106");
    change->setAddressID("8");
    return open(change);
  }

  // Gives the three ids of the latest save in a fixed order, or nothing if no save was sent. Each
  // update has to carry all three keys, because the values are read without a test for presence;
  // an empty text counts as present.
  TestServer::Pairs sentIds() {
    auto sent = requestsTo(kUpdatePath);
    if (sent.empty()) return {};
    TestServer::Pairs ids;
    for (const char* key : {"province_id", "city_id", "area_id"}) ids.emplace_back(key, *sent.back().formValue(key));
    return ids;
  }

  // Waits until the reply has been handled, so callers can check the message and the screen at
  // once.
  void save() {
    ASSERT_TRUE(driver_.tap("保存"));
    settle();
  }
};

TEST_F(ChangeAddressViewControllerTest, SavingUntouchedSendsTheOpenersValuesWithoutACheck) {
  reply("POST", kUpdatePath, done());
  auto change = openChange();
  EXPECT_EQ(change->view()->backgroundColor(), kit::Color::rgb(241, 241, 241));
  EXPECT_EQ(change->congsigneeView()->congsigneeStyle(), congsigneeAddressView::kChangeStyle);
  save();
  auto sent = requestsTo(kUpdatePath);
  ASSERT_EQ(sent.size(), 1u);
  // The form holds the three ids but not the joined region text, and here the token is one of the
  // form fields.
  EXPECT_EQ(sorted(sent[0].form), sorted({{"id", "8"},
                                          {"name", "张三"},
                                          {"phone_number", "138"},
                                          {"province_id", "33"},
                                          {"city_id", "3301"},
                                          {"area_id", "330106"},
                                          {"address", ""},
                                          {"token", kToken}}));
  EXPECT_EQ(lastMessage(), "修改成功");
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

TEST_F(ChangeAddressViewControllerTest, CompleteReplacesTheIdsAndCancelKeepsThem) {
  // Province 0 has city 00 with one district and city 01 with two; province 1 has the single city
  // 10, whose "area" is an empty array.
  replyRegions(regionTree({{1, 2}, {0}}));
  // A refused save leaves the screen open, so the same screen can save three times.
  reply("POST", kUpdatePath, refused("请稍后再试"));
  auto change = openChange();
  auto sheet = change->regionSheet();

  ASSERT_TRUE(driver_.tap(change->congsigneeView()->addressLabel()));
  settle();
  // Column 1, row 1 is the second city of province 0. The pick is then cancelled, so neither the
  // label nor the ids may follow it.
  ASSERT_TRUE(widgets_.pick(sheet->addressPickerView(), 1, 1));
  ASSERT_TRUE(driver_.tap("取消"));
  EXPECT_EQ(change->congsigneeView()->addressLabel()->text(), "浙江省杭州市西湖区");
  save();
  EXPECT_EQ(sentIds(), (TestServer::Pairs{{"province_id", "33"}, {"city_id", "3301"}, {"area_id", "330106"}}));

  ASSERT_TRUE(driver_.tap(change->congsigneeView()->addressLabel()));
  settle();
  ASSERT_TRUE(widgets_.pick(sheet->addressPickerView(), 1, 1));
  ASSERT_TRUE(driver_.tap("完成"));
  EXPECT_EQ(change->congsigneeView()->addressLabel()->text(), "省0 市01 区010");
  save();
  // The ids follow from regionTree: province 100 + 0, city 1000 + 10 * 0 + 1 = 1001, and the first
  // district of that city, "d-0-1-0".
  EXPECT_EQ(sentIds(), (TestServer::Pairs{{"province_id", "100"}, {"city_id", "1001"}, {"area_id", "d-0-1-0"}}));

  // A city without districts sends the empty district id.
  ASSERT_TRUE(driver_.tap(change->congsigneeView()->addressLabel()));
  settle();
  // Only the province is moved, to row 1; the city and district columns follow to what that
  // province has, city 10 and no district.
  ASSERT_TRUE(widgets_.pick(sheet->addressPickerView(), 0, 1));
  ASSERT_TRUE(driver_.tap("完成"));
  // The space before the missing district name stays in the label.
  EXPECT_EQ(change->congsigneeView()->addressLabel()->text(), "省1 市10 ");
  // Opening the sheet again and cancelling must keep the region confirmed last, not go back to the
  // ids the screen was opened with.
  ASSERT_TRUE(driver_.tap(change->congsigneeView()->addressLabel()));
  settle();
  ASSERT_TRUE(driver_.tap("取消"));
  save();
  // Province 100 + 1 and city 1000 + 10 * 1 + 0 = 1010. The district id is sent empty, so the one
  // confirmed earlier does not linger.
  EXPECT_EQ(sentIds(), (TestServer::Pairs{{"province_id", "101"}, {"city_id", "1010"}, {"area_id", ""}}));
  EXPECT_EQ(lastMessage(), "请稍后再试");
  EXPECT_EQ(driver_.topScreen(), change);
}

TEST_F(ChangeAddressViewControllerTest, AFailedSaveStays) {
  reply("POST", kUpdatePath, brokenReply());
  auto change = openChange();
  save();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(driver_.topScreen(), change);
  // The progress text has to go away after a failure as well.
  EXPECT_FALSE(driver_.progressText());
}

}  // namespace
}  // namespace lz::test
