// A long web page in the desktop window, scrolled by the mouse wheel and by drags through the
// window's own input path, frame by frame as the host draws them: once it rests, every link
// drawn in view lies on that link's tap area, and a click on its drawn text follows that very
// link. What the window shows is read from the window itself, not from a drawing of the model.
#include "kit/foundation/Clock.h"
#include "kit/foundation/SharedLibrary.h"
#include "kit/host/DesktopHost.h"
#include "kit/host/FramePacer.h"
#include "kit/host/WindowModuleInterface.h"
#include "kit/net/WebView.h"
#include "kit/net/WebViewDelegate.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

// Paragraphs of Chinese as the usage page holds them: plain text, a bold run, more text, then
// a link (to "https://example.com/<paragraph>") and a little text after it, each paragraph some
// six lines on a phone.
std::string paragraphsWithLinks(int count) {
  static const char* const kCharacters[] = {"可", "息", "的", "款", "商", "章", "阅", "文", "利", "订",
                                            "理", "芷", "绩", "岚", "查", "货", "队", "和", "云", "集"};
  unsigned seed = 7;
  const auto words = [&](int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += kCharacters[(seed >> 8) % 20];
    }
    return text;
  };
  std::string html;
  for (int p = 0; p < count; ++p) {
    html += "<p>" + words(35) + "<b>" + words(20) + "</b>" + words(35) + "<a href=\"https://example.com/" +
            std::to_string(p) + "\">" + words(10) + "</a>" + words(20) + "</p>";
  }
  return html;
}

// Notes the links a person follows; the page stays.
class FollowedLinks : public WebViewDelegate {
 public:
  bool webViewShouldStartLoadWithRequest(WebView&, const std::string& url, WebNavigationType type) override {
    if (type != WebNavigationType::LinkClicked) return true;
    followed.push_back(url);
    return false;
  }
  std::vector<std::string> followed;
};

// A stretch of link-coloured text as the window shows it, in points.
struct DrawnLink {
  Rect text;  // its letters (the underline below them left out)
};

class LinkTapTest : public ::testing::Test {
 protected:
  // Below the status bar and the navigation bar, as the usage screen shows its page.
  static constexpr double kPageTop = 64;
  static constexpr double kScale = 2;

  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    driver_.show(screen_);
    screen_->view()->addSubview(webView_);
    webView_->setDelegate(followed_);
    RefreshHeader::attach(webView_->scrollView(), RefreshStyle::ArrowAndStateText);
    webView_->loadHTMLString(paragraphsWithLinks(80));
    driver_.pump();
    ASSERT_EQ(webView_->pageLayout().links().size(), 80u);
    auto window = std::static_pointer_cast<Window>(driver_.window().shared_from_this());
    host_ = std::make_unique<DesktopHost>(window, kScale);
    ASSERT_TRUE(SharedLibrary::module(kWindowModuleFile).loaded()) << "the window module is built beside the program";
    std::string problem;
    if (!host_->open(problem)) GTEST_SKIP() << "no SDL video here: " << problem;
    for (Uint32 id = 1; id < 4096 && !shown_; ++id) shown_ = SDL_GetWindowFromID(id);
    ASSERT_NE(shown_, nullptr);
    ASSERT_TRUE(host_->turn(0));
  }

  static void push(SDL_Event event) { SDL_PushEvent(&event); }
  static SDL_Event button(Uint32 type, Point at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(std::lround(at.x * kScale));
    e.button.y = static_cast<Sint32>(std::lround(at.y * kScale));
    return e;
  }
  static SDL_Event motion(Point at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<Sint32>(std::lround(at.x * kScale));
    e.motion.y = static_cast<Sint32>(std::lround(at.y * kScale));
    return e;
  }

  // The host's next turn, a frame interval on.
  void frame() {
    driver_.advance(FramePacer::kInterval);
    ASSERT_TRUE(host_->turn(0));
  }
  // Frames until the page has come to rest and the window draws nothing more.
  void rest() {
    int quiet = 0;
    for (int turn = 0; turn < 2000 && quiet < 5; ++turn) {
      const std::size_t drawn = host_->framesDrawn();
      frame();
      quiet = host_->framesDrawn() == drawn && !webView_->scrollView()->isDecelerating() ? quiet + 1 : 0;
    }
    ASSERT_EQ(quiet, 5) << "the page never came to rest";
  }
  // Notches of the mouse wheel over the page (towards its end), one a frame.
  void wheel(int notches) {
    SDL_WarpMouseInWindow(shown_, 375, 800);
    for (int i = 0; i < notches; ++i) {
      SDL_Event e{};
      e.type = SDL_MOUSEWHEEL;
      e.wheel.y = -1;
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      push(e);
      frame();
    }
  }
  // A drag up the page from `fromY` by `by` points in `moves` moves, a frame each; let go with
  // the pointer still moving, the page coasts on.
  void drag(double fromY, double by, int moves) {
    Point at{187, fromY};
    push(button(SDL_MOUSEBUTTONDOWN, at));
    frame();
    for (int i = 0; i < moves; ++i) {
      at.y -= by / moves;
      push(motion(at));
      frame();
    }
    push(button(SDL_MOUSEBUTTONUP, at));
    frame();
  }
  void click(Point at) {
    push(button(SDL_MOUSEBUTTONDOWN, at));
    push(button(SDL_MOUSEBUTTONUP, at));
    frame();
  }

  // Whether the window shows the link colour at `at` (points).
  bool linkColouredAt(SDL_Surface& surface, double x, double y) const {
    const int px = static_cast<int>(x * kScale);
    const int py = static_cast<int>(y * kScale);
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const unsigned char*>(surface.pixels) + py * surface.pitch + px * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface.format, &r, &g, &b);
    return b > 180 && r < 100;
  }

  // The links the window shows wholly within the page's part of it: link-coloured rows (a
  // line of text and its underline), cut into runs along the line where the colour breaks off.
  std::vector<DrawnLink> drawnLinks() {
    SDL_Surface* surface = SDL_GetWindowSurface(shown_);
    EXPECT_NE(surface, nullptr);
    if (!surface || SDL_LockSurface(surface) != 0) return {};
    constexpr double kStep = 1 / kScale;
    const double width = driver_.window().bounds().width();
    const double bottom = kPageTop + webView_->bounds().height();
    std::vector<std::pair<double, double>> bands;  // top and bottom of link-coloured rows
    for (double y = kPageTop + kStep / 2; y < bottom; y += kStep) {
      bool coloured = false;
      for (double x = kStep / 2; x < width && !coloured; x += kStep) coloured = linkColouredAt(*surface, x, y);
      if (!coloured) continue;
      if (!bands.empty() && y - bands.back().second <= 1.5 * kStep) {
        bands.back().second = y;
      } else {
        bands.push_back({y, y});
      }
    }
    std::vector<DrawnLink> links;
    for (const auto& band : bands) {
      const double top = band.first;
      const double last = band.second;
      if (top < kPageTop + 1 || last > bottom - 1) continue;  // cut by the page's edge
      const double textBottom = last - 2;  // above the underline
      if (textBottom - top < 6) continue;
      double runStart = -1;
      double runEnd = -1;
      const auto endRun = [&] {
        if (runStart >= 0) links.push_back(DrawnLink{Rect(runStart, top, runEnd - runStart + kStep, textBottom - top)});
        runStart = -1;
      };
      for (double x = kStep / 2; x < width; x += kStep) {
        bool coloured = false;
        for (double y = top; y < textBottom && !coloured; y += kStep) coloured = linkColouredAt(*surface, x, y);
        if (!coloured) continue;
        if (runStart >= 0 && x - runEnd > 6) endRun();
        if (runStart < 0) runStart = x;
        runEnd = x;
      }
      endRun();
    }
    SDL_UnlockSurface(surface);
    return links;
  }

  // The page's link areas in the window, as the model holds them.
  std::vector<Rect> linkAreas() const {
    std::vector<Rect> areas;
    for (const auto& link : webView_->pageLayout().links()) {
      areas.push_back(webView_->pageView()->convertRectToView(link.rect, nullptr));
    }
    return areas;
  }

  static int linkNumber(const std::string& url) {
    const auto slash = url.rfind('/');
    return slash == std::string::npos ? -1 : std::atoi(url.c_str() + slash + 1);
  }

  // With the page at rest: each link drawn lies on a link area, and a click on the middle of
  // its drawn text follows it, the links in their order down the page.
  void expectEachDrawnLinkFollowsWhereDrawn(const char* after) {
    SCOPED_TRACE(after);
    const auto drawn = drawnLinks();
    ASSERT_GE(drawn.size(), 3u) << "links in view";
    const auto areas = linkAreas();
    int previous = -1;
    for (const auto& link : drawn) {
      SCOPED_TRACE(::testing::Message() << "drawn at " << link.text.minX() << "," << link.text.minY() << " "
                                        << link.text.width() << "x" << link.text.height() << ", offset "
                                        << webView_->scrollView()->contentOffset().y);
      // Its letters within an area, about its middle (a line's letters fill its height but
      // for the room above and below them).
      bool onArea = false;
      for (const auto& area : areas) {
        onArea = onArea || (link.text.minY() >= area.minY() - 1 && link.text.maxY() <= area.maxY() + 1 &&
                            std::abs(link.text.midY() - area.midY()) <= 3 && link.text.minX() >= area.minX() - 1 &&
                            link.text.maxX() <= area.maxX() + 1);
      }
      EXPECT_TRUE(onArea) << "drawn where no link's area lies";
      const std::size_t before = followed_->followed.size();
      click(Point{link.text.midX(), link.text.midY()});
      ASSERT_EQ(followed_->followed.size(), before + 1) << "a click on the drawn link followed nothing";
      // Down the page, the next line of the same link or the next paragraph's.
      const int number = linkNumber(followed_->followed.back());
      if (previous >= 0) {
        EXPECT_TRUE(number == previous || number == previous + 1) << "link " << number << " after " << previous;
      }
      previous = number;
    }
  }

  test::ScreenDriver driver_;
  std::shared_ptr<ViewController> screen_ = std::make_shared<ViewController>();
  std::shared_ptr<WebView> webView_ = std::make_shared<WebView>(Rect(0, kPageTop, 375, 667 - kPageTop));
  std::shared_ptr<FollowedLinks> followed_ = std::make_shared<FollowedLinks>();
  std::unique_ptr<DesktopHost> host_;
  SDL_Window* shown_ = nullptr;
};

TEST_F(LinkTapTest, AtTheTopAndAfterTheWheelEachDrawnLinkFollowsWhereItIsDrawn) {
  rest();
  expectEachDrawnLinkFollowsWhereDrawn("at the top");
  wheel(60);
  rest();
  EXPECT_GT(webView_->scrollView()->contentOffset().y, 2000) << "scrolled well down";
  expectEachDrawnLinkFollowsWhereDrawn("after sixty notches of the wheel");
  wheel(7);
  rest();
  expectEachDrawnLinkFollowsWhereDrawn("after seven more");
}

TEST_F(LinkTapTest, AfterDragsAndFlicksEachDrawnLinkFollowsWhereItIsDrawn) {
  // Dragged slowly and let go still: the page stays where the finger left it.
  drag(500, 333, 40);
  rest();
  expectEachDrawnLinkFollowsWhereDrawn("after a slow drag");
  // Flicked: the page coasts on and comes to rest between whole points.
  drag(560, 240, 4);
  rest();
  expectEachDrawnLinkFollowsWhereDrawn("after a flick");
  drag(600, 420, 3);
  rest();
  expectEachDrawnLinkFollowsWhereDrawn("after a faster flick");
}

}  // namespace
}  // namespace kit
