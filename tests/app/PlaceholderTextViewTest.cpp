/*
 * Checks a text view that shows a hint label while it is empty. The fixture puts the view on a
 * real screen, because typing goes through the screen driver and the label's frame is read after a
 * layout pass. Tests change the text, font or colour and then look at the label.
 */
#include "app/PlaceholderTextView.h"

#include "kit/ui/NavigationController.h"
#include "screen/BaseViewController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

namespace lz {
namespace {

class PlaceholderTextViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto screen = std::make_shared<BaseViewController>();
    textView_ = std::make_shared<PlaceholderTextView>(kit::Rect(10, 80, 300, 120));
    screen->view()->addSubview(textView_);
    driver_.show(std::make_shared<kit::NavigationController>(screen));
  }

  ::test::ScreenDriver driver_;
  std::shared_ptr<PlaceholderTextView> textView_;
};

TEST_F(PlaceholderTextViewTest, PlaceholderShowsExactlyWhileThereIsNoText) {
  textView_->setPlaceholder("请输入您的意见");
  // The same label object is watched through the whole test, so the view must show and hide it and
  // not create a new one.
  auto label = textView_->placeholderLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->superview(), textView_);
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->textColor(), kit::Color::rgb(213, 213, 213));

  EXPECT_TRUE(driver_.type(textView_, "好"));
  EXPECT_TRUE(label->isHidden());
  textView_->setText("");
  EXPECT_FALSE(label->isHidden());
  textView_->setText("代码设置的文字");
  EXPECT_TRUE(label->isHidden());
  // Typed, plain and attributed text are separate ways in, and each has to update the label.
  textView_->setAttributedText(kit::AttributedString(""));
  EXPECT_FALSE(label->isHidden());
}

TEST_F(PlaceholderTextViewTest, LabelSitsInsideTheInsetAndFitsItsText) {
  auto label = textView_->placeholderLabel();
  EXPECT_EQ(textView_->font(), kit::Font::systemFontOfSize(16));
  EXPECT_EQ(label->font(), kit::Font::systemFontOfSize(16));
  textView_->setPlaceholder("短");
  // The frame is read only after pumping, which lets the pending layout run.
  driver_.pump();
  EXPECT_EQ(label->frame().x(), 8);
  EXPECT_EQ(label->frame().y(), 8);
  // The inset of 8 applies on both sides, which leaves 300 - 16 = 284.
  EXPECT_EQ(label->frame().width(), 300 - 16);
  double oneLine = label->frame().height();
  EXPECT_GT(oneLine, 0);

  textView_->setPlaceholder("请详细描述您遇到的问题或建议，我们会尽快处理并给您答复，感谢您对岚芷云集的支持");
  driver_.pump();
  // The factor 1.5 proves that the text wrapped without fixing an exact line height.
  EXPECT_GT(label->frame().height(), oneLine * 1.5);

  textView_->setFont(kit::Font::systemFontOfSize(20));
  // The label takes over the view's new font, so hint and typed text stay the same size.
  EXPECT_EQ(label->font(), kit::Font::systemFontOfSize(20));
  textView_->setPlaceholderColor(kit::Color::grayColor());
  EXPECT_EQ(label->textColor(), kit::Color::grayColor());
}

}  // namespace
}  // namespace lz
