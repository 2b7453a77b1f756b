/*
 * Builds the terminal views directly, without opening a screen, and checks their texts and
 * geometry. Rows are read fresh or after configureForCell has been given a JSON object. Headers
 * and footers get a fixed frame and a layoutIfNeeded call first, because the expected positions
 * are those after layout.
 */
#include "team/TerminalHeaderView.h"
#include "team/TerminalTableFooterView.h"
#include "team/TerminalTableHeaderView.h"
#include "team/TerminalTableViewCell.h"

#include "TeamScreenTest.h"
#include "kit/ui/ImageView.h"

namespace lz::test {
namespace {

using TerminalViewsTest = TeamScreenTest;

TEST_F(TerminalViewsTest, AnUnconfiguredRowAndAFreshFooterShowTheirFirstTexts) {
  TerminalTableViewCell row;
  EXPECT_EQ(row.goodsImage()->image()->name(), "default_drugs");
  EXPECT_EQ(row.goodsNameLabel()->text(), "");
  EXPECT_EQ(row.goodsBrandLabel()->text(), "品牌：芸汐");
  EXPECT_EQ(row.goodsNumLabel()->text(), "x1");
  EXPECT_EQ(row.goodsPriceLabel()->text(), "");
  EXPECT_TRUE(row.goodsReserveLabel()->isHidden());

  auto footer = TerminalTableFooterView::create(kit::Rect(0, 0, 375, 44));
  footer->layoutIfNeeded();
  EXPECT_EQ(footer->tablefooterLabel()->text(), "共0件商品  合计：￥0");
  // The label ends 20 short of the 375 width.
  EXPECT_EQ(footer->tablefooterLabel()->frame().maxX(), 355);
  EXPECT_FALSE(footer->lineView()->superview()) << "the footer does not place its line";
  auto header = TerminalTableHeaderView::create(kit::Rect(0, 0, 375, 40));
  header->layoutIfNeeded();
  EXPECT_EQ(header->tableheaderLabel()->text(), "销售清单");
  EXPECT_EQ(header->lineView()->frame(), kit::Rect(0, 38, 375, 1));
}

TEST_F(TerminalViewsTest, ARowShowsTheValuesAsSent) {
  TerminalTableViewCell row;
  // The price is sent as a number and must appear as 12.5, without padding to two decimals.
  row.configureForCell({{"imgurl", ""}, {"name", "精华液"}, {"brandname", "岚芷"}, {"price", 12.5}, {"goodsNum", 3}});
  EXPECT_EQ(row.goodsNameLabel()->text(), "精华液");
  EXPECT_EQ(row.goodsBrandLabel()->text(), "品牌：岚芷");
  EXPECT_EQ(row.goodsPriceLabel()->text(), "￥12.5");
  EXPECT_EQ(row.goodsNumLabel()->text(), "x3");
  EXPECT_FALSE(row.goodsImage()->image()) << "the first picture goes as the load starts";
  EXPECT_TRUE(row.goodsReserveLabel()->isHidden());
}

TEST_F(TerminalViewsTest, TheCustomerBlockLaysOutThreeRowsAndTheScanButtonBelow) {
  auto header = TerminalHeaderView::create(kit::Rect(0, 0, 375, 240));
  header->layoutIfNeeded();
  EXPECT_EQ(header->nameTextField()->frame(), kit::Rect(65, 0, 310, 50));
  EXPECT_EQ(header->phoneTextField()->frame().y(), 51);
  // Rows are 50 high with a gap of 1: they start at 0, 51 and 102, and the block ends at 102 + 50
  // = 152.
  EXPECT_EQ(header->remarkTextField()->frame().y(), 102);
  EXPECT_EQ(header->contentView()->frame().height(), 152);
  // The button starts 30 below the block, 152 + 30 = 182, and its 15 margins leave 375 - 30 = 345.
  EXPECT_EQ(header->searchButton()->frame(), kit::Rect(15, 182, 345, 44));
  EXPECT_EQ(header->searchButton()->currentTitle(), "商品扫描");
  // The view attaches no tap action of its own.
  EXPECT_EQ(header->searchButton()->actionCount(kit::ControlEvent::TouchUpInside), 0u);
}

}  // namespace
}  // namespace lz::test
