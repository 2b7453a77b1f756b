/*
 * Checks three kinds of passing message: boxes laid on the window, one progress overlay shared by
 * the app, and tips laid on a host view. The fixture first shows a plain screen, which gives the
 * boxes a key window and the overlay and tips a view to sit on. Lifetimes are tested by advancing
 * the driver's clock to just before and just after the expected moment. Overlap differs by kind:
 * boxes stand side by side in time, the overlay moves, and a new tip removes the old one.
 */
#include "screen/MessageShowView.h"
#include "screen/ProgressHUD.h"
#include "screen/ZqSimpleTipView.h"

#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/Window.h"
#include "screen/BaseViewController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

namespace lz {
namespace {

class MessageViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_shared<BaseViewController>();
    driver_.show(std::make_shared<kit::NavigationController>(screen_));
  }

  // Measures in regular 17 point, which is what the box is sized from, although its label draws in
  // bold 15. The width is capped at 290, and 9000 leaves the height practically free.
  static kit::Size measured17(const std::string& text) {
    return kit::TextMeasure::boundingRect(text, kit::Font::systemFontOfSize(17), {290, 9000}).size;
  }

  test::ScreenDriver driver_;
  std::shared_ptr<BaseViewController> screen_;
};

TEST_F(MessageViewsTest, MessageBoxIsTheMeasuredTextPlusMarginsCentredOnTheScreen) {
  auto box = MessageShowView::showMessage("好");
  ASSERT_TRUE(box);
  kit::Size text = measured17("好");
  // The extra 20 and 10 are margins on both sides: the label sits at (10, 5), so 10 points remain
  // left and right and 5 above and below.
  EXPECT_DOUBLE_EQ(box->frame().width(), text.width + 20);
  EXPECT_DOUBLE_EQ(box->frame().height(), text.height + 10);
  // The window is 375 by 667 points, which puts the centre at (187.5, 333.5).
  EXPECT_DOUBLE_EQ(box->frame().midX(), 375.0 / 2);
  EXPECT_DOUBLE_EQ(box->frame().midY(), 667.0 / 2);
  EXPECT_EQ(box->backgroundColor(), kit::Color::blackColor());
  EXPECT_EQ(box->cornerRadius(), 5);
  EXPECT_TRUE(box->clipsToBounds());
  EXPECT_EQ(box->superview().get(), &driver_.window()) << "above every screen";

  ASSERT_EQ(box->subviews().size(), 1u);
  auto label = std::dynamic_pointer_cast<kit::Label>(box->subviews()[0]);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->frame(), kit::Rect(10, 5, text.width, text.height));
  EXPECT_EQ(label->font(), kit::Font::boldSystemFontOfSize(15));
  EXPECT_EQ(label->numberOfLines(), 3);
  EXPECT_EQ(label->textColor(), kit::Color::whiteColor());
  EXPECT_EQ(label->textAlignment(), kit::TextAlignment::Center);
  EXPECT_EQ(driver_.messages(), std::vector<std::string>{"好"});
}

TEST_F(MessageViewsTest, LongMessagesWrapWithinTheMaximumWidth) {
  const std::string text = "您的账户余额不足，请先充值后再提交订单，或者联系您的上级代理商为您处理";
  auto box = MessageShowView::showMessage(text);
  // At most 310 wide: the 290 limit on the text plus the margins. The text has to wrap to fit,
  // hence the greater height checked next.
  EXPECT_LE(box->frame().width(), 290 + 20);
  EXPECT_GT(box->frame().height(), measured17("好").height + 10);
}

TEST_F(MessageViewsTest, TwoMessagesShowAsTwoBoxesEachFadingOnItsOwn) {
  auto first = MessageShowView::showMessage("网络出错了");
  driver_.advance(1.0);
  auto second = MessageShowView::showMessage("修改成功");
  EXPECT_EQ(driver_.messages(), (std::vector<std::string>{"网络出错了", "修改成功"}));
  const auto& onWindow = driver_.window().subviews();
  // Later subviews are drawn above earlier ones, so a higher position in the list means lying on
  // top.
  EXPECT_GT(std::find(onWindow.begin(), onWindow.end(), second), std::find(onWindow.begin(), onWindow.end(), first))
      << "the later box lies on top";

  driver_.advance(1.49);
  EXPECT_EQ(driver_.messages().size(), 2u);
  driver_.advance(0.02);
  EXPECT_EQ(driver_.messages(), std::vector<std::string>{"修改成功"});
  EXPECT_FALSE(first->superview());
  driver_.advance(1.0);
  EXPECT_TRUE(driver_.messages().empty());
  EXPECT_FALSE(second->superview());
}

TEST_F(MessageViewsTest, NoKeyWindowMeansNoMessage) {
  // Takes away the key window that SetUp provided; showMessage must then return null instead of a
  // box.
  kit::Application::sharedApplication().reset();
  EXPECT_FALSE(MessageShowView::showMessage("网络出错了"));
}

TEST_F(MessageViewsTest, ThereIsOneProgressOverlayForTheWholeApp) {
  auto& hud = ProgressHUD::sharedInstance();
  EXPECT_EQ(&hud, &ProgressHUD::sharedInstance());
  hud.showInView(screen_->view(), "加载中...");
  EXPECT_EQ(driver_.progressText(), "加载中...");

  auto other = std::make_shared<BaseViewController>();
  driver_.shownNavigationController()->pushViewController(other, false);
  driver_.pump();
  // The overlay is still up on the first screen's view. Showing it again changes both its text and
  // its parent.
  hud.showInView(other->view(), "提交中...");
  EXPECT_EQ(driver_.progressText(), "提交中...");
  EXPECT_EQ(hud.overlay()->superview(), other->view()) << "moved, not a second overlay";

  // Shows are not counted: one dismiss ends the overlay after two showInView calls, whichever of
  // them is current. A further dismiss with nothing showing has no effect.
  hud.dismiss();  // as an earlier request's callback would
  driver_.advance(1);
  EXPECT_FALSE(driver_.progressText());
  hud.dismiss();
  driver_.advance(1);
  EXPECT_FALSE(driver_.progressText());
}

TEST_F(MessageViewsTest, SimpleTipFadesInStaysAndGoes) {
  auto host = screen_->view();
  auto tip = ZqSimpleTipView::zq_showSimpleTipOnView(host, "已复制");
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->superview(), host);
  auto label = tip->tipLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->font(), kit::Font::systemFontOfSize(14));
  EXPECT_EQ(label->numberOfLines(), 0);
  EXPECT_EQ(label->textColor(), kit::Color::whiteColor());
  EXPECT_EQ(tip->backgroundColor(), kit::Color::blackColor().withAlpha(0.8));
  EXPECT_DOUBLE_EQ(tip->frame().width(), label->frame().width() + 20);
  EXPECT_DOUBLE_EQ(tip->frame().height(), label->frame().height() + 20);
  EXPECT_DOUBLE_EQ(tip->frame().midX(), host->bounds().midX());
  EXPECT_DOUBLE_EQ(tip->frame().midY(), host->bounds().midY());

  // The tip goes at 1.5 seconds, 0.5 on top of the 1.0 stay of a short text, so it is checked at
  // 1.49 and 1.51.
  driver_.advance(0.5 + 0.99);
  EXPECT_TRUE(tip->superview());
  driver_.advance(0.02);
  EXPECT_FALSE(tip->superview());
}

TEST_F(MessageViewsTest, SimpleTipStaysLongerForLongTextsAndOneTipReplacesAnother) {
  // A tenth of a second per character, but at least one second: 8 and 10 characters give 1.0, 15
  // give 1.5 and 20 give 2.0. Characters are counted, not UTF-8 bytes; the 15 Chinese ones take 45
  // bytes and would otherwise give 4.5.
  EXPECT_DOUBLE_EQ(ZqSimpleTipView::stayDuration("十个字以内的提示"), 1.0);
  EXPECT_DOUBLE_EQ(ZqSimpleTipView::stayDuration("十个字以内的提示文字"), 1.0);
  EXPECT_NEAR(ZqSimpleTipView::stayDuration("十五个字十五个字十五个字十五个"), 1.5, 1e-9);
  EXPECT_NEAR(ZqSimpleTipView::stayDuration("twenty characters!!!"), 2.0, 1e-9);

  auto host = screen_->view();
  auto first = ZqSimpleTipView::zq_showSimpleTipOnView(host, "第一条");
  driver_.advance(1.0);
  auto second = ZqSimpleTipView::zq_showSimpleTipOnView(host, "第二条");
  EXPECT_FALSE(first->superview()) << "showing a tip removes the current one";
  // The clock stands at 1.6, past the 1.5 at which the first tip was due to go. The second began
  // at 1.0 and is due at 2.5, so the older timer must not take it along.
  driver_.advance(0.6);  // the first tip's removal time passes
  EXPECT_TRUE(second->superview());
  driver_.advance(1.0);
  EXPECT_FALSE(second->superview());

  auto third = ZqSimpleTipView::zq_showSimpleTipOnView(host, "第三条");
  // Null stands for any host: the current tip goes although it sits on host.
  ZqSimpleTipView::zq_removeSimpleTipOnView(nullptr);
  EXPECT_FALSE(third->superview());
  ZqSimpleTipView::zq_removeSimpleTipOnView(host);  // nothing left to remove
}

}  // namespace
}  // namespace lz
