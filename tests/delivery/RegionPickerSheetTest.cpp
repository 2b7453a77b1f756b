// The region sheet as the address screens use it: whatever the tree and whatever the moves,
// the current province, city and district are the rows shown selected, and "完成" hands back
// exactly those (label and ids).
#include "DeliveryScreenTest.h"
#include "delivery/AddCongsigneeAddressViewController.h"
#include "delivery/ChangeAddressViewController.h"
#include "delivery/EditAddressViewController.h"
#include "support/WheelFlick.h"

#include <utility>
#include <vector>

namespace lz::test {
namespace {

class RegionPickerSheetTest : public DeliveryScreenTest {
 protected:
  std::shared_ptr<AddCongsigneeAddressViewController> openAddScreen() {
    screen_ = open<AddCongsigneeAddressViewController>();
    sheet_ = screen_->regionSheet();
    return screen_;
  }

  void openSheet() {
    ASSERT_TRUE(driver_.tap(screen_->congsigneeView()->addressLabel()));
    settle();
  }

  void pick(int column, int row) {
    ASSERT_TRUE(widgets_.pick(sheet_->addressPickerView(), column, row));
    expectCurrentIsShown(sheet_);
  }

  std::string label() const { return screen_->congsigneeView()->addressLabel()->text(); }

  std::shared_ptr<AddCongsigneeAddressViewController> screen_;
  std::shared_ptr<RegionPickerSheet> sheet_;
};

// Province 0 has five cities (city 3 without districts), province 1 none, province 2 one
// city without an "area", province 3 two cities.
const std::vector<std::vector<int>> kSheetTree = {{2, 1, 2, 0, 3}, {}, {kRegionNoAreaKey}, {2, 1}};

TEST_F(RegionPickerSheetTest, EveryMoveKeepsTheShownRowsCurrentAndCompleteHandsThemBack) {
  replyRegions(regionTree(kSheetTree));
  openAddScreen();
  EXPECT_FALSE(sheet_->pickViewOpen());
  openSheet();
  EXPECT_TRUE(sheet_->pickViewOpen());
  EXPECT_FALSE(sheet_->pickTopView()->isHidden());
  EXPECT_EQ(selectedTitles(sheet_), (std::vector<std::string>{"省0", "市00", "区000"}));
  expectCurrentIsShown(sheet_);

  pick(1, 4);
  EXPECT_EQ(selectedTitles(sheet_), (std::vector<std::string>{"省0", "市04", "区040"}));
  pick(2, 2);
  pick(0, 3);
  EXPECT_EQ(selectedTitles(sheet_), (std::vector<std::string>{"省3", "市30", "区300"}));
  pick(1, 1);
  EXPECT_EQ(selectedTitles(sheet_), (std::vector<std::string>{"省3", "市31", "区310"}));

  ASSERT_TRUE(driver_.tap("完成"));
  EXPECT_FALSE(sheet_->pickViewOpen());
  EXPECT_TRUE(sheet_->pickTopView()->isHidden());
  EXPECT_EQ(label(), "省3 市31 区310");
  EXPECT_EQ(screen_->chosenRegion().provinceId, "103");
  EXPECT_EQ(screen_->chosenRegion().cityId, "1031");
  EXPECT_EQ(screen_->chosenRegion().areaId, "d-3-1-0");

  // Reopening loads again and starts on the first rows; "取消" keeps what "完成" handed back.
  openSheet();
  EXPECT_EQ(requestsTo(kRegionPath).size(), 2u);
  EXPECT_EQ(selectedTitles(sheet_), (std::vector<std::string>{"省0", "市00", "区000"}));
  expectCurrentIsShown(sheet_);
  pick(0, 2);
  ASSERT_TRUE(driver_.tap("取消"));
  EXPECT_FALSE(sheet_->pickViewOpen());
  EXPECT_EQ(label(), "省3 市31 区310");
  EXPECT_EQ(screen_->chosenRegion().areaId, "d-3-1-0");
}

TEST_F(RegionPickerSheetTest, MissingCitiesOrDistrictsLeaveEmptyColumns) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> picks;  // (column, row)
    std::vector<std::string> shown;
    const char* label;  // after "完成"; the prompt when nothing was handed back
    const char* areaId;
  };
  const Case cases[] = {
      {"a city with an empty area", {{1, 3}}, {"省0", "市03", ""}, "省0 市03 ", ""},
      {"a city without an area key", {{0, 2}}, {"省2", "市20", ""}, "省2 市20 ", ""},
      {"a province without cities", {{0, 1}}, {"省1", "", ""}, "省、市、区", ""},
      {"back from a province without cities", {{0, 1}, {0, 3}}, {"省3", "市30", "区300"}, "省3 市30 区300", "d-3-0-0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    replyRegions(regionTree(kSheetTree));
    openAddScreen();
    openSheet();
    for (auto [column, row] : c.picks) pick(column, row);
    EXPECT_EQ(selectedTitles(sheet_), c.shown);
    if (c.shown[2].empty()) {
      EXPECT_EQ(sheet_->districtModel(), RegionPickerSheet::emptyDistrict());
    }
    ASSERT_TRUE(driver_.tap("完成"));
    EXPECT_FALSE(sheet_->pickViewOpen());
    EXPECT_EQ(label(), c.label);
    EXPECT_EQ(screen_->chosenRegion().areaId, c.areaId);
    navigation_->popToRootViewControllerAnimated(false);
    settle();
  }
}

TEST_F(RegionPickerSheetTest, AnEmptyRefusedOrFailedLoadHandsNothingBack) {
  struct Case {
    const char* what;
    TestServer::Reply answer;
    const char* message;
  };
  const Case cases[] = {
      {"an empty tree", {200, "application/json", done(kit::Json::array()).dump(), 0}, ""},
      {"a tree of the wrong shape", {200, "application/json", done(kit::Json{{"a", 1}}).dump(), 0}, ""},
      {"a refusal", {200, "application/json", refused("地区维护中").dump(), 0}, "地区维护中"},
      {"a failed exchange", brokenReply(), "网络出错了"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reply("GET", kRegionPath, c.answer);
    openAddScreen();
    openSheet();
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_FALSE(driver_.progressText());
    EXPECT_TRUE(sheet_->pickViewOpen());
    EXPECT_EQ(sheet_->addressPickerView()->numberOfRowsInComponent(0), 0);
    ASSERT_TRUE(driver_.tap("完成"));
    EXPECT_FALSE(sheet_->pickViewOpen());
    EXPECT_EQ(label(), "省、市、区");
    driver_.advance(5);
    navigation_->popToRootViewControllerAnimated(false);
    settle();
  }
}

// A later tree that comes back empty keeps the rows an earlier load showed, and with them
// the current entries.
TEST_F(RegionPickerSheetTest, AnEmptyReloadKeepsTheRowsShown) {
  replyRegions(regionTree(kSheetTree));
  openAddScreen();
  openSheet();
  pick(0, 3);
  ASSERT_TRUE(driver_.tap("取消"));
  replyRegions(kit::Json::array());
  openSheet();
  EXPECT_EQ(selectedTitles(sheet_), (std::vector<std::string>{"省3", "市30", "区300"}));
  expectCurrentIsShown(sheet_);
  ASSERT_TRUE(driver_.tap("完成"));
  EXPECT_EQ(label(), "省3 市30 区300");
}

TEST_F(RegionPickerSheetTest, TheAddScreenRefusesWhileAFieldIsEdited) {
  replyRegions(regionTree(kSheetTree));
  openAddScreen();
  ASSERT_TRUE(driver_.type(screen_->congsigneeView()->nameTF(), "张三"));
  EXPECT_TRUE(screen_->keyboardOpen());
  ASSERT_TRUE(driver_.tap(screen_->congsigneeView()->addressLabel()));
  settle();
  EXPECT_EQ(lastMessage(), "请关闭键盘后打开！");
  EXPECT_FALSE(sheet_->pickViewOpen());
  EXPECT_TRUE(requestsTo(kRegionPath).empty());

  screen_->view()->endEditing(true);
  EXPECT_FALSE(screen_->keyboardOpen());
  openSheet();
  EXPECT_TRUE(sheet_->pickViewOpen());
  // The dim layer lies over the label: it cannot be tapped again while the sheet is open.
  driver_.tap(screen_->congsigneeView()->addressLabel());
  settle();
  EXPECT_EQ(requestsTo(kRegionPath).size(), 1u);
}

TEST_F(RegionPickerSheetTest, TheChangeScreenOpensWhileAFieldIsEdited) {
  replyRegions(regionTree(kSheetTree));
  auto change = std::make_shared<ChangeAddressViewController>();
  change->setAddressStr("浙江省杭州市西湖区");
  open(change);
  ASSERT_TRUE(driver_.type(change->congsigneeView()->phoneTF(), "1"));
  ASSERT_TRUE(driver_.tap(change->congsigneeView()->addressLabel()));
  settle();
  EXPECT_TRUE(change->regionSheet()->pickViewOpen());
  EXPECT_TRUE(driver_.isKeyboardVisible());
  EXPECT_TRUE(driver_.messages().empty());
  EXPECT_EQ(selectedTitles(change->regionSheet()), (std::vector<std::string>{"省0", "市00", "区000"}));
}

TEST_F(RegionPickerSheetTest, TheEditingScreenLoadsTheTreeOnce) {
  replyRegions(regionTree(kSheetTree));
  auto edit = open<EditAddressViewController>();
  auto sheet = edit->regionSheet();
  const char* const shownProvince[] = {"省0", "省0", "省3"};
  for (int opening = 0; opening < 3; ++opening) {
    ASSERT_TRUE(driver_.tap(edit->chooseCommunityTextLabel()));
    settle();
    EXPECT_TRUE(sheet->pickViewOpen());
    EXPECT_EQ(selectedTitles(sheet)[0], shownProvince[opening]);
    if (opening == 1) {
      ASSERT_TRUE(widgets_.pick(sheet->addressPickerView(), 0, 3));
    }
    ASSERT_TRUE(driver_.tap(opening == 1 ? "完成" : "取消"));
  }
  EXPECT_EQ(requestsTo(kRegionPath).size(), 1u);
  EXPECT_TRUE(sheet->dataReady());
  EXPECT_EQ(edit->chooseCommunityTextLabel()->text(), "省3 市30 区300");
  EXPECT_TRUE(driver_.messages().empty());
}

// Flicked as a person flicks it, a wheel of the sheet coasts frame by frame to rest, the wheels
// after it slide back to their first rows, and "完成" hands back the rows they rest on.
TEST_F(RegionPickerSheetTest, AFlickedWheelCoastsAndTheWheelsAfterItSlideToTheirFirstRows) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> before;  // (column, row) picked first
    int wheel;
    double step;  // points a move, 8 ms apart
    const char* label;
  };
  const Case cases[] = {
      {"the province wheel", {{0, 3}, {1, 5}, {2, 4}}, 0, -12, "省10 市100 区1000"},
      {"the city wheel", {{0, 2}, {1, 1}, {2, 4}}, 1, -6, "省2 市25 区250"},
      {"the district wheel", {{0, 2}, {1, 6}, {2, 7}}, 2, 9, "省2 市26 区262"},
  };
  // Twenty provinces of eight cities of eight districts: room for a flick to coast.
  replyRegions(regionTree(std::vector<std::vector<int>>(20, std::vector<int>(8, 8))));
  ::test::WheelFlick flick(driver_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openAddScreen();
    openSheet();
    for (auto [column, row] : c.before) pick(column, row);
    auto& picker = *sheet_->addressPickerView();
    const auto frames = flick.flick(picker, c.wheel, c.step);
    ::test::expectMovedToRest(frames, picker, c.wheel);
    for (int column = 0; column < 3; ++column) {
      SCOPED_TRACE(column);
      if (column < c.wheel) {
        EXPECT_EQ(frames.movingFrames(column), 0) << "the wheels before it stay";
      } else if (column > c.wheel) {
        ::test::expectMovedToRest(frames, picker, column);  // slides back
        EXPECT_EQ(frames.rest(column), 0);
      }
    }
    expectCurrentIsShown(sheet_);
    ASSERT_TRUE(driver_.tap("完成"));
    EXPECT_EQ(label(), c.label);
    navigation_->popToRootViewControllerAnimated(false);
    settle();
  }
}

}  // namespace
}  // namespace lz::test
