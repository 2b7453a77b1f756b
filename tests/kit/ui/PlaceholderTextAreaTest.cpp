// The multi-line text entry with a placeholder as the feedback, team-change and rating
// screens use it.
#include "kit/ui/Label.h"
#include "kit/ui/PlaceholderTextArea.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PlaceholderTextAreaTest, PlaceholderShowsExactlyWhileTheTextIsEmpty) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<kit::ViewController>();
  auto area = std::make_shared<kit::PlaceholderTextArea>(kit::Rect(0, 20, 375, 250));
  area->setFont(kit::Font::systemFontOfSize(16));
  area->setPlaceholder("请输入产品意见，我们将不断优化体验");
  screen->view()->addSubview(area);
  driver.show(screen);
  EXPECT_TRUE(driver.isShown("请输入产品意见，我们将不断优化体验"));
  EXPECT_EQ(area->placeholderLabel()->font(), kit::Font::systemFontOfSize(16));

  // A tap on the placeholder edits the text view under it.
  ASSERT_TRUE(driver.tap("请输入产品意见，我们将不断优化体验"));
  EXPECT_TRUE(area->isFirstResponder());
  ASSERT_TRUE(driver.type(area, "好"));
  EXPECT_FALSE(driver.isShown("请输入产品意见，我们将不断优化体验"));
  area->deleteBackward();
  EXPECT_TRUE(area->isPlaceholderShown());

  area->setText("从代码写入");
  EXPECT_FALSE(area->isPlaceholderShown());
  area->setText("");
  EXPECT_TRUE(area->isPlaceholderShown());
}

}  // namespace
