// A web page as the window draws it: a link's text in the link colour with a line under it,
// the plain text around it in the text colour.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/net/WebView.h"
#include "kit/render/Renderer.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace kit {
namespace {

using testing::findColor;
using testing::findPixels;

TEST(WebPageLookTest, ALinkIsDrawnInTheLinkColourAndUnderlinedAndPlainTextIsNot) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ViewController>();
  driver.show(screen);
  auto webView = std::make_shared<WebView>(Rect(0, 0, 375, 600));
  screen->view()->addSubview(webView);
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

}  // namespace
}  // namespace kit
