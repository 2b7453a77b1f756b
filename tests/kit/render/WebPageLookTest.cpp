// A web page as the window draws it: a link's text in the link colour with a line under it,
// the plain text around it in the text colour; a frame of a long page sets only the text it
// shows.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/net/HtmlDocument.h"
#include "kit/net/WebPageLayout.h"
#include "kit/net/WebView.h"
#include "kit/render/Renderer.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextRange.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kit {
namespace {

using testing::findColor;
using testing::findPixels;

// A web view of a phone's width on a screen of its own.
class WebPageLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.show(screen);
    screen->view()->addSubview(webView);
  }

  test::ScreenDriver driver;
  std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
  std::shared_ptr<WebView> webView = std::make_shared<WebView>(Rect(0, 0, 375, 600));
};

TEST_F(WebPageLookTest, ALinkIsDrawnInTheLinkColourAndUnderlinedAndPlainTextIsNot) {
  webView->loadHTMLString("<h1>标题</h1><p>正文正文<a href=\"https://example.com/\">链接文字</a></p>");
  driver.pump();
  ASSERT_EQ(webView->pageLayout().links().size(), 1u);
  const auto& link = webView->pageLayout().links()[0];
  const Rect text = webView->pageView()->convertRectToView(link.rect, nullptr);
  const double underlineY = webView->pageView()->convertPointToView(Point{0, link.baseline}, nullptr).y + 1.5;

  Renderer renderer(2);
  const Canvas canvas = renderer.render(driver.window(), Clock::now());
  const auto isDark = [](const Color& c) { return c.red255() < 90 && c.green255() < 90 && c.blue255() < 90; };
  EXPECT_GT(findColor(canvas, text, WebPageLayout::linkColor(), 40).count, 40) << "the link's letters";
  EXPECT_EQ(findPixels(canvas, text, isDark).count, 0) << "no letter of the link in the text colour";
  const Rect underline(text.minX(), underlineY, text.width(), 1);
  EXPECT_GE(findColor(canvas, underline, WebPageLayout::linkColor(), 20).count, int(text.width() * 2 * 0.9));

  const Rect before(text.minX() - 60, text.minY(), 55, text.height());
  EXPECT_GT(findPixels(canvas, before, isDark).count, 40) << "the plain text before it";
  EXPECT_EQ(findColor(canvas, before, WebPageLayout::linkColor(), 40).count, 0);
  const Rect underPlain(before.minX(), underlineY, before.width(), 1);
  EXPECT_EQ(findColor(canvas, underPlain, WebPageLayout::linkColor(), 40).count, 0) << "plain text has no line";
}

TEST_F(WebPageLookTest, AFrameOfAPageOfLongTextSetsOnlyTheTextItShows) {
  std::string html = "<p>";
  for (std::size_t i = 0; i < HtmlDocument::kMostBlockText / 6; ++i) html += "words ";
  webView->loadHTMLString(html + "</p>");
  driver.pump();
  std::size_t labels = 0;
  for (const auto& child : webView->pageView()->subviews()) {
    if (const auto label = std::dynamic_pointer_cast<Label>(child)) {
      ++labels;
      EXPECT_LE(utf16Length(label->attributedText()->string()), WebPageLayout::kTextPartUnits + 200);
    }
  }
  EXPECT_GT(labels, 40u) << "the paragraph is shown in parts";

  Renderer renderer(2);
  renderer.render(driver.window(), Clock::now());
  EXPECT_LT(renderer.textPainter().laidOutBytes(), 16u * 1024) << "the first frame sets the parts it shows";
  webView->scrollView()->setContentOffset(Point{0, 20000});
  const std::size_t before = renderer.textPainter().laidOutBytes();
  renderer.render(driver.window(), Clock::now());
  EXPECT_LT(renderer.textPainter().laidOutBytes() - before, 16u * 1024) << "and a frame further down those it shows";
}

}  // namespace
}  // namespace kit
