// A web page as the window draws it: a link's text in the link colour with a line under it,
// the plain text around it in the text colour; every character where the layout of its whole
// paragraph sets it, and a link's tap area over its drawn text, as the page is scrolled frame
// by frame; a frame of a long page sets only the text it shows. A page's photos are drawn from
// the form their workers made, the frames converting none of them.
#include "PixelProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/media/PngCodec.h"
#include "kit/net/HttpClient.h"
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
#include "support/TestServer.h"
#include "support/WidgetDriver.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

using testing::findColor;
using testing::findPixels;
using testing::inWindow;
using testing::inset;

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
  ASSERT_EQ(webView->pageLayout().texts().size(), 1u);
  ASSERT_GT(webView->pageLayout().texts()[0].text().string().size(), 100000u);

  Renderer renderer(2);
  renderer.render(driver.window(), Clock::now());
  const auto& painter = renderer.textPainter();
  EXPECT_LT(painter.drawnLineBytes(), 4u * 1024) << "the first frame draws the lines it shows";
  EXPECT_LT(painter.laidOutBytes(), 1024u) << "and lays nothing of the page out again";
  webView->scrollView()->setContentOffset(Point{0, 20000});
  const std::size_t before = painter.drawnLineBytes();
  renderer.render(driver.window(), Clock::now());
  EXPECT_GT(painter.drawnLineBytes() - before, 500u);
  EXPECT_LT(painter.drawnLineBytes() - before, 4u * 1024) << "and a frame further down those it shows";
  EXPECT_LT(painter.laidOutBytes(), 1024u);
}

// The text of the page's block `block` drawn whole, as one layout of all of it sets it, into a
// canvas of the window's size: what the window must show of it where it shows it.
Canvas wholeBlockDrawn(const WebView& webView, std::size_t block, const Window& window) {
  Canvas canvas(window.bounds().size, 2);
  canvas.fill(Color::whiteColor());
  for (const auto& text : webView.pageLayout().texts()) {
    if (text.block != block) continue;
    const Rect frame = webView.pageView()->convertRectToView(text.frame, nullptr);
    TextPainter painter;
    TextStyle style;
    style.font = text.font;
    style.color = text.color;
    style.maxLines = 0;
    style.lineBreak = LineBreakMode::WordWrap;
    style.placement = VerticalPlacement::Top;
    style.attributed = &text.text();
    painter.draw(canvas.context(), text.text().string(), style, Rect(frame.origin, Size{frame.width(), 1e6}));
  }
  return canvas;
}

constexpr double kStatusBar = 20;

// The pixels of `area` (points) whose colours differ by more than a little in the two pictures.
int differingPixels(const Canvas& a, const Canvas& b, const Rect& area) {
  int differing = 0;
  const double step = 1.0 / a.scale();
  for (double y = area.minY() + step / 2; y < area.maxY(); y += step) {
    for (double x = area.minX() + step / 2; x < area.maxX(); x += step) {
      const Color p = a.colorAt(Point{x, y});
      const Color q = b.colorAt(Point{x, y});
      if (std::abs(p.red255() - q.red255()) + std::abs(p.green255() - q.green255()) + std::abs(p.blue255() - q.blue255()) > 96) {
        ++differing;
      }
    }
  }
  return differing;
}

TEST_F(WebPageLookTest, EveryCharacterIsDrawnWhereTheLayoutOfItsWholeParagraphSetsIt) {
  const auto times = [](const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
  };
  struct Case {
    const char* name;
    std::string html;
  };
  // Each longer than a few thousand characters, with lines whose bidirectional context lies
  // in the lines before them (a number after a word of the other direction, a full stop
  // between two such words).
  const Case cases[] = {
      {"a right-to-left paragraph with Latin words and numbers",
       "<p>" + times("שלום word 168 עולם 2024 ", 300) + "</p>"},
      {"a left-to-right paragraph with Arabic and numbers", "<p>hello " + times("مرحبا 168 عالم 2024 ", 400) + "</p>"},
      {"a right-to-left paragraph of a word and a full stop, repeated", "<p>שלום " + times("word. ", 1500) + "</p>"},
      {"a Hebrew paragraph after a paragraph separator",
       "<p>" + times("plain words ", 300) + "&#8233;" + times("שלום עולם ", 600) + "</p>"},
  };
  test::WidgetDriver widgets(driver);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    webView->loadHTMLString(c.html);
    driver.pump();
    const auto& texts = webView->pageLayout().texts();
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_GT(texts[0].frame.height(), 3 * webView->bounds().height()) << "a block longer than the view";
    ASSERT_GT(texts[0].text().length(), 4000u);
    Renderer renderer(2);
    const Rect visible = inWindow(*webView);
    // Frame by frame down the whole page, as a finger drags it.
    const auto scroll = webView->scrollView();
    for (int frame = 0; frame < 80 && scroll->contentOffset().y + scroll->bounds().height() < scroll->contentSize().height;
         ++frame) {
      SCOPED_TRACE(frame);
      const Canvas shown = renderer.render(driver.window(), Clock::now());
      const Canvas whole = wholeBlockDrawn(*webView, 0, driver.window());
      const Rect text = webView->pageView()->convertRectToView(texts[0].frame, nullptr);
      // Below the status bar, which the window draws over the page.
      const Rect compared(text.minX(), visible.minY() + kStatusBar, text.width(), visible.height() - kStatusBar);
      const int inked = findPixels(whole, compared, [](const Color& p) { return p.red255() < 128; }).count;
      EXPECT_GT(inked, 2000) << "text in view";
      EXPECT_LT(differingPixels(shown, whole, compared), inked / 100);
      ASSERT_TRUE(widgets.scrollBy(webView->scrollView(), 0.6 * visible.height()));
      driver.pump();
    }
  }
}

TEST_F(WebPageLookTest, ALinksTapAreaCoversItsDrawnTextFrameByFrame) {
  // A right-to-left paragraph of Latin words and numbers, links among them.
  std::string html = "<p>";
  for (int i = 0; i < 300; ++i) {
    html += "שלום word " + std::to_string(i) + " עולם <a href=\"https://example.com/" + std::to_string(i) +
            "\">link " + std::to_string(i) + " קישור</a> 2024 ";
  }
  webView->loadHTMLString(html + "</p>");
  driver.pump();
  test::WidgetDriver widgets(driver);
  Renderer renderer(2);
  const Rect visible = inWindow(*webView);
  std::size_t tapped = 0;
  const auto scroll = webView->scrollView();
  for (int frame = 0; frame < 80 && scroll->contentOffset().y + scroll->bounds().height() < scroll->contentSize().height;
       ++frame) {
    SCOPED_TRACE(frame);
    const Canvas shown = renderer.render(driver.window(), Clock::now());
    std::vector<Rect> areas;
    for (const auto& link : webView->pageLayout().links()) {
      areas.push_back(webView->pageView()->convertRectToView(link.rect, nullptr));
    }
    // Every letter in the link colour lies within a link's area (its underline just below it).
    const auto isLink = [](const Color& p) { return p.blue255() > 180 && p.red255() < 100; };
    int outside = 0;
    int inside = 0;
    const double step = 0.5;
    for (double y = visible.minY() + kStatusBar + 0.25; y < visible.maxY(); y += step) {
      for (double x = visible.minX() + 0.25; x < visible.maxX(); x += step) {
        if (!isLink(shown.colorAt(Point{x, y}))) continue;
        bool covered = false;
        for (const auto& area : areas) covered = covered || inset(area, -3).contains(Point{x, y});
        (covered ? inside : outside) += 1;
      }
    }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    // And each area in view holds drawn letters of the link.
    for (const auto& area : areas) {
      const double top = visible.minY() + kStatusBar;
      const Rect seen(area.minX(), std::max(area.minY(), top), area.width(),
                      std::min(area.maxY(), visible.maxY()) - std::max(area.minY(), top));
      if (seen.height() < area.height()) continue;
      ++tapped;
      EXPECT_GT(findPixels(shown, seen, isLink).count, 10) << area.minX() << "," << area.minY();
    }
    ASSERT_TRUE(widgets.scrollBy(webView->scrollView(), 0.6 * visible.height()));
    driver.pump();
  }
  EXPECT_GT(tapped, 10u);
}

TEST(WebPagePicturesLookTest, APagesPhotosAreDrawnFromTheFormTheirWorkersMadeAndNoFrameConvertsThem) {
  lz::test::TestServer server;
  const auto png = PngCodec::encode(*Image::filled(300, 200, 10, 120, 200));
  server.reply("GET", "/pics/a.png", lz::test::TestServer::Reply{200, "image/png", std::string(png.begin(), png.end()), 0});
  server.reply("GET", "/pics/b.png", lz::test::TestServer::Reply{200, "image/png", std::string(png.begin(), png.end()), 0});
  server.reply("GET", "/pics/", lz::test::TestServer::Reply{200, "text/html", "<p>图</p><img src=a.png><img src=b.png>", 0});
  HttpClient client{RunLoop::main()};
  test::ScreenDriver driver;
  auto screen = std::make_shared<ViewController>();
  auto webView = std::make_shared<WebView>(Rect(0, 0, 375, 600));
  driver.show(screen);
  screen->view()->addSubview(webView);
  webView->setHttpClient(client);
  webView->loadRequest(server.url("/pics/"));
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] {
        driver.pump();
        return webView->pageLayout().pictures().size() >= 2;
      },
      30));

  Renderer renderer(2);
  const Canvas shown = renderer.render(driver.window(), Clock::now());
  EXPECT_EQ(renderer.imagePainter().readySurfacesTaken(), 2u);
  EXPECT_EQ(renderer.imagePainter().surfacesConverted(), 0u);
  for (const auto& picture : webView->pageLayout().pictures()) {
    const Rect frame = webView->pageView()->convertRectToView(picture.frame, nullptr);
    const Color middle = shown.colorAt(Point{frame.midX(), frame.midY()});
    EXPECT_EQ(middle.red255(), 10);
    EXPECT_EQ(middle.green255(), 120);
    EXPECT_EQ(middle.blue255(), 200);
  }
  client.cancelAll();
}

}  // namespace
}  // namespace kit
