// What a hostile page costs: reading it into blocks and laying the blocks out for a phone's
// width, for the pages that once stalled the run loop or exhausted memory. Each reports the
// page's size, and the peak resident memory of the process after it. Then pages whose text
// fills the page's bound with characters the text library once laid out slowly: laid out
// alone, and shown in a web view as the window does (the page read, laid out and its first
// frame drawn; "frame_ms" is a frame drawn again). A page of large pictures. Pages arriving
// from a local server as the window takes them: the main loop's longest turn while each is
// read, laid out and its pictures come. And reading web addresses of a megabyte.
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HtmlDocument.h"
#include "kit/net/TransportRules.h"
#include "kit/net/WebAddress.h"
#include "kit/net/WebView.h"
#include "kit/net/WebPageLayout.h"
#include "kit/render/RedrawGate.h"
#include "kit/render/Renderer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kPhoneWidth = 359;

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A web view on a screen of its own, loading `url` through a client of its own.
struct ShownPage {
  explicit ShownPage(const std::string& url) {
    driver.show(screen);
    webView->setHttpClient(client);
    screen->view()->addSubview(webView);
    webView->loadRequest(url);
  }

  test::ScreenDriver driver;
  std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
  kit::HttpClient client{kit::RunLoop::main()};
  std::shared_ptr<kit::WebView> webView = std::make_shared<kit::WebView>(kit::Rect(0, 0, 375, 600));
};

double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct HostilePage {
  const char* name;
  std::function<std::string()> html;
};

const HostilePage kPages[] = {
    {"ampersands_1MB", [] { return std::string(1u << 20, '&'); }},
    {"long_address_around_bold_runs",
     [] { return "<p><a href=\"" + std::string(400000, 'a') + "\">" + repeated("<b>x</b>y", 2000) + "</a></p>"; }},
    {"long_address_around_one_long_run",
     [] { return "<p><a href=\"" + std::string(400000, 'a') + "\">" + std::string(18000, 'x') + "</a></p>"; }},
    {"unbreakable_word_100KB", [] { return "<p>" + std::string(100000, 'w') + "</p>"; }},
    {"words_100KB", [] { return "<p>" + repeated("words ", 100000 / 6) + "</p>"; }},
    {"nested_lists_1000", [] { return repeated("<ul><li>深", 1000); }},
    {"links_in_one_paragraph_20000", [] { return "<p>" + repeated("<a href=\"x.html\">链</a> ", 20000) + "</p>"; }},
    {"bold_runs_50000", [] { return "<p>" + repeated("<b>x</b>y", 50000) + "</p>"; }},
    {"paragraphs_50000", [] { return repeated("<p>段</p>", 50000); }},
    {"directions_nested_100000",
     [] { return repeated("<div dir=rtl><p dir=ltr>", 100000) + "<p>段" + repeated("</span></div>", 100000); }},
};

std::string filling(const std::string& before, const std::string& piece) {
  return "<p>" + before + repeated(piece, kit::HtmlDocument::kMostBlockText) + "</p>";
}

std::string manyPieces(const std::string& piece) {
  return "<p>" + repeated(piece, 2 * kit::WebPageLayout::kMostPieces) + "</p>";
}

const HostilePage kTextsOfTheBound[] = {
    {"zero_width_joiners", [] { return filling("", "a\u200D"); }},
    {"accents", [] { return filling("", "a\u0301"); }},
    {"marks_on_one_letter", [] { return filling("a", "\u0301"); }},
    {"emoji_joined", [] { return filling("", "\U0001F468\u200D"); }},
    {"word_joiners", [] { return filling("", "a\u2060"); }},
    {"no_break_spaces", [] { return filling("", "a&nbsp;"); }},
    {"narrow_no_break_spaces", [] { return filling("", "a\u202F"); }},
    {"variation_selectors", [] { return filling("", "a\uFE0F"); }},
    {"closing_brackets", [] { return filling("", " )"); }},
    {"hyphens_before_digits", [] { return filling("", "-1"); }},
    {"unbreakable_word", [] { return filling("", "w"); }},
    {"words", [] { return filling("", "words "); }},
    {"chinese", [] { return filling("", "汉字，"); }},
    {"line_breaks", [] { return filling("", "a<br>"); }},
    {"bold_by_turns", [] { return manyPieces("<b>x</b>y"); }},
    {"scripts_by_turns", [] { return filling("", "a\u03B1"); }},
    {"directions_by_turns", [] { return filling("", "a\u05D0"); }},
    {"directions_by_turns_right_to_left", [] { return "<div dir=rtl>" + filling("", "a\u05D0") + "</div>"; }},
    {"words_right_to_left", [] { return "<div dir=rtl>" + filling("", "words ") + "</div>"; }},
    {"fonts_by_turns", [] { return filling("", "a\u01C2"); }},
    {"one_letter_links", [] { return manyPieces("<a href=x>a</a>"); }},
    {"alt_texts", [] { return repeated("<img src=x.png alt=\"" + std::string(100000, 'a') + "\">", 200); }},
    {"paragraph_separators", [] { return filling("", "a&#8233;"); }},
    {"carriage_returns", [] { return filling("", "a&#13;"); }},
    {"carriage_returns_in_alt_text", [] { return repeated("<img src=x.png alt=\"" + repeated("a&#13;", 20000) + "\">", 7); }},
};

// The page in a web view on a phone's screen: read, laid out and its first frame drawn, as
// the window shows a page that arrives.
void BM_ShowPage(benchmark::State& state, const HostilePage& page) {
  const std::string html = page.html();
  test::ScreenDriver driver;
  auto screen = std::make_shared<kit::ViewController>();
  driver.show(screen);
  auto webView = std::make_shared<kit::WebView>(kit::Rect(0, 0, 375, 600));
  screen->view()->addSubview(webView);
  double frameMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto renderer = std::make_unique<kit::Renderer>(2);  // no layout kept from before
    webView->loadHTMLString("");
    driver.pump();
    state.ResumeTiming();
    webView->loadHTMLString(html);
    driver.pump();
    benchmark::DoNotOptimize(renderer->render(driver.window(), kit::Clock::now()));
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(renderer->render(driver.window(), kit::Clock::now()));
    frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["frame_ms"] = frameMs;
  state.counters["peak_MB"] = peakResidentMegabytes();
}

void BM_ReadPage(benchmark::State& state, const HostilePage& page) {
  const std::string html = page.html();
  for (auto _ : state) {
    kit::HtmlDocument document(html);
    benchmark::DoNotOptimize(document.blocks());
  }
  state.counters["page_KB"] = static_cast<double>(html.size()) / 1024.0;
  state.counters["peak_MB"] = peakResidentMegabytes();
}

void BM_LayOutPage(benchmark::State& state, const HostilePage& page) {
  const auto blocks = kit::HtmlDocument(page.html()).blocks();
  for (auto _ : state) benchmark::DoNotOptimize(kit::WebPageLayout::lay(blocks, kPhoneWidth, {}));
  state.counters["blocks"] = static_cast<double>(blocks.size());
  state.counters["peak_MB"] = peakResidentMegabytes();
}

// A page of ten pictures of 8192 x 8192 pixels (flat PNGs of a few hundred kilobytes each)
// from the page's own server, shown in a web view until every picture has arrived: what the
// kept pictures hold ("kept_MB"), and the process's peak ("peak_MB").
void BM_ShowPagePictures(benchmark::State& state) {
  constexpr int kSide = 8192;
  constexpr int kPictures = 10;
  const auto encoded = kit::PngCodec::encode(*kit::Image::filled(kSide, kSide, 10, 120, 200));
  lz::test::TestServer server;
  std::string html;
  for (int i = 0; i < kPictures; ++i) {
    const std::string name = std::to_string(i) + ".png";
    server.reply("GET", "/pics/" + name,
                 lz::test::TestServer::Reply{200, "image/png", std::string(encoded.begin(), encoded.end()), 0});
    html += "<p>" + name + "</p><img src=" + name + ">";
  }
  server.reply("GET", "/pics/", lz::test::TestServer::Reply{200, "text/html", html, 0});
  double keptMegabytes = 0;
  for (auto _ : state) {
    ShownPage page(server.url("/pics/"));
    kit::RunLoop::main().runUntil([&] { return server.requestCount() > kPictures && page.client.isIdle(); }, 120);
    page.driver.pump();
    std::size_t kept = 0;
    for (const auto& picture : page.webView->pagePictures().fetched) {
      if (picture.image) kept += picture.image->rgba().size();
    }
    keptMegabytes = static_cast<double>(kept) / (1024.0 * 1024.0);
  }
  state.counters["picture_KB"] = static_cast<double>(encoded.size()) / 1024.0;
  state.counters["kept_MB"] = keptMegabytes;
  state.counters["peak_MB"] = peakResidentMegabytes();
}

// A page whose text fills its bound, in 50 paragraphs each followed by a small picture, shown
// until every picture has arrived (each lays the page out again): the main loop's CPU time
// from the page's arrival to its last picture's ("main_ms").
void BM_ShowPageWhilePicturesArrive(benchmark::State& state) {
  constexpr std::size_t kPictures = kit::WebView::kMostPictures;
  const auto encoded = kit::PngCodec::encode(*kit::Image::filled(40, 30, 10, 120, 200));
  lz::test::TestServer server;
  std::string html;
  const std::string paragraph = "<p>" + repeated("words ", kit::HtmlDocument::kMostBlockText / kPictures / 6) + "</p>";
  for (std::size_t i = 0; i < kPictures; ++i) {
    const std::string name = std::to_string(i) + ".png";
    server.reply("GET", "/pics/" + name,
                 lz::test::TestServer::Reply{200, "image/png", std::string(encoded.begin(), encoded.end()), 0});
    html += paragraph + "<img src=" + name + ">";
  }
  server.reply("GET", "/pics/", lz::test::TestServer::Reply{200, "text/html", html, 0});
  double mainMs = 0;
  for (auto _ : state) {
    ShownPage page(server.url("/pics/"));
    auto& webView = page.webView;
    kit::RunLoop::main().runUntil([&] { return !webView->isLoading(); }, 60);
    const double start = threadMilliseconds();
    kit::RunLoop::main().runUntil(
        [&] {
          webView->layoutIfNeeded();
          return webView->pageLayout().pictures().size() == kPictures;
        },
        60);
    mainMs = threadMilliseconds() - start;
  }
  state.counters["main_ms"] = mainMs;
}

// A photo of `width` x `height` pixels as a JPEG: smooth shades with some grain, as a camera's.
std::string photoJpeg(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int grain = static_cast<int>((noise >> 16) & 15);
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>((x * 255 / width + grain) & 255);
      p[1] = static_cast<std::uint8_t>((y * 255 / height + grain) & 255);
      p[2] = static_cast<std::uint8_t>(((x + y) * 127 / (width + height) + 64 + grain) & 255);
      p[3] = 255;
    }
  }
  const auto encoded = kit::JpegCodec::encode(kit::Image(width, height, std::move(rgba)), 0.85);
  return std::string(encoded.begin(), encoded.end());
}

// Pages within the page's bounds, as they arrive from a server: for those with pictures, every
// other address under /arrive/ is served a photo of 1200 x 900 pixels.
struct ArrivingPage {
  const char* name;
  std::function<std::string()> html;
  int pictures = 0;
  bool chunked = false;  // sent without its length, as a page made on the fly
};

std::string chineseWithBoldAndLinks() {
  const std::string piece =
      "岚芷云集的代理商在这里订购商品并查看团队的业绩，<b>每月的返利</b>按时结算，详见<a href=\"rule.html\">返利规则</a>。";
  std::string html;
  std::size_t text = 0;
  for (int n = 0; text < kit::HtmlDocument::kMostBlockText; ++n) {
    html += "<p>" + repeated(piece, 12) + "</p>";
    text += 12 * 150;
  }
  return html;
}

std::string rightToLeftBeginningLeftToRight() {
  std::string html;
  const std::string paragraph = "<p>Note 12: " + repeated("שלום עולם, זה טקסט ארוך 2024 וגם word. ", 120) + "</p>";
  for (std::size_t text = 0; text < kit::HtmlDocument::kMostBlockText; text += paragraph.size() - 7) html += paragraph;
  return html;
}

std::string picturesOf(int count, const std::string& address) {
  std::string html = "<h1>图片</h1>";
  for (int i = 0; i < count; ++i) {
    html += "<p>第" + std::to_string(i) + "张</p><img src=\"" + address + std::to_string(i) + ".jpg\" alt=\"图" +
            std::to_string(i) + "\">";
  }
  return html;
}

// `count` pictures, each of an address `length` bytes long as written (relative to the page).
std::string picturesOfLongAddresses(int count, std::size_t length) {
  std::string html;
  for (int i = 0; i < count; ++i) {
    const std::string name = std::to_string(i) + ".jpg";
    html += "<img src=\"" + std::string(length - name.size(), 'a') + name + "\" alt=\"图\">";
  }
  return html;
}

// Paragraphs as far as `bytes`.
std::string paragraphsOf(std::size_t bytes) {
  const std::string paragraph = "<p>段落的文字</p>";
  std::string html = repeated(paragraph, bytes / paragraph.size());
  html.append(bytes - html.size(), ' ');
  return html;
}

// The longest page address of the bench's server ("http://127.0.0.1:65535/arrive/").
constexpr std::size_t kLongestPageAddress = 30;

const ArrivingPage kArrivingPages[] = {
    {"chinese_bold_and_links_128KB", chineseWithBoldAndLinks},
    {"closing_brackets_128KB", [] { return filling("", " )"); }},
    {"right_to_left_beginning_left_to_right_128KB", rightToLeftBeginningLeftToRight},
    {"pictures_70_of_1200x900", [] { return picturesOf(70, "/arrive/"); }, 70},
    {"paragraph_separators_128KB", [] { return filling("", "a&#8233;"); }},
    {"picture_addresses_50_of_1MB", [] { return picturesOf(50, "/arrive/" + std::string(1u << 20, 'a')); }},
    // Resolved against the page, each is longer than the bound: none is fetched.
    {"picture_addresses_2000_of_4KB", [] { return picturesOfLongAddresses(2000, kit::WebView::kMostAddressBytes - 1); }},
    // Resolved, each is within the bound: the first 50 are fetched.
    {"picture_addresses_2000_within_4KB",
     [] { return picturesOfLongAddresses(2000, kit::WebView::kMostAddressBytes - kLongestPageAddress); }, 1},
    // As many short paragraphs as a page shows, a line each: the turn that shows them.
    {"paragraphs_2000", [] { return paragraphsOf(kit::HtmlDocument::kMostBlocks * std::string("<p>段落的文字</p>").size()); }},
    {"chunked_64MB", [] { return paragraphsOf(kit::TransportRules::kMaxBodyBytes - 1024); }, 0, true},
    {"chunked_cut_at_64MB", [] { return paragraphsOf(kit::TransportRules::kMaxBodyBytes + (1u << 20)); }, 0, true},
};

// The page loaded into a web view from a local server, as the window takes it: each turn runs
// the main loop once, then lays the window out. "longest_turn_ms" is the longest turn from the
// load until the page and all its pictures are shown (least of the loads), "first_frame_ms" the
// first frame drawn of the page after it.
// Serves `html` at /arrive/ (`chunked`: without its length), and with `photos` a 1200 x 900
// photo at every other address under it.
void servePageAndPhotos(lz::test::TestServer& server, std::string html, bool chunked, bool photos) {
  lz::test::TestServer::Reply shown{200, "text/html; charset=utf-8", std::move(html), 0};
  shown.chunked = chunked;
  server.reply("GET", "/arrive/", std::move(shown));
  if (!photos) return;
  const lz::test::TestServer::Reply photo{200, "image/jpeg", photoJpeg(1200, 900), 0};
  server.handleUnder("GET", "/arrive/", [photo](const lz::test::TestServer::Request&) { return photo; });
}

void BM_PageArrival(benchmark::State& state, const ArrivingPage& page) {
  lz::test::TestServer server;
  servePageAndPhotos(server, page.html(), page.chunked, page.pictures > 0);
  auto& loop = kit::RunLoop::main();
  auto& workers = kit::BackgroundQueue::shared();
  double least = 1e9;
  double frame = 0;
  std::size_t turns = 0;
  for (auto _ : state) {
    ShownPage shown(server.url("/arrive/"));
    kit::Window& window = shown.driver.window();
    double longest = 0;
    turns = 0;
    int quiet = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (quiet < 200 && std::chrono::steady_clock::now() < deadline) {
      const auto start = std::chrono::steady_clock::now();
      loop.runOnce(0);
      window.layoutIfNeeded();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      longest = std::max(longest, ms);
      ++turns;
      const bool settled = !shown.webView->isLoading() && shown.client.isIdle() && workers.isIdle() &&
                           loop.pendingTaskCount() == 0;
      quiet = settled ? quiet + 1 : 0;
      if (!settled) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    least = std::min(least, longest);
    kit::Renderer renderer(2);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(renderer.render(window, kit::Clock::now()));
    frame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["longest_turn_ms"] = least;
  state.counters["first_frame_ms"] = frame;
  state.counters["turns"] = static_cast<double>(turns);
}

// A page of 2,000 blocks, 50 of them pictures (photos of 1200 x 900 pixels), arriving while
// the window draws it as the host does: each turn runs the main loop once, then looks at the
// window's fingerprint and draws a frame when it changed, the page scrolled a little further
// at every turn. "longest_turn_ms" is the longest turn from the load until the page and all
// its pictures are shown (least of the loads), "longest_turn_cpu_ms" the most CPU time the
// loop's thread spent in one turn (what a loaded machine's other work does not lengthen),
// "loop_cpu_ms" the loop's thread's CPU time from the load until then (least of the loads),
// "views_digested" how many views the last fingerprint read, "surfaces_converted" how many
// pictures the last load's frames converted to their drawn form themselves (those that came
// without it).
void BM_PageArrivalDrawn(benchmark::State& state) {
  constexpr int kBlocks = 2000;
  constexpr int kPictures = static_cast<int>(kit::WebView::kMostPictures);
  std::string html;
  for (int i = 0; i < kBlocks - kPictures; ++i) {
    html += "<p>第" + std::to_string(i) + "段：代理商在这里订购商品并查看团队的业绩。</p>";
    if (i % ((kBlocks - kPictures) / kPictures) == 0 && i / ((kBlocks - kPictures) / kPictures) < kPictures) {
      html += "<img src=\"" + std::to_string(i) + ".jpg\" alt=\"图\">";
    }
  }
  lz::test::TestServer server;
  servePageAndPhotos(server, html, false, true);
  auto& loop = kit::RunLoop::main();
  auto& workers = kit::BackgroundQueue::shared();
  double least = 1e9;
  double leastCpu = 1e9;
  double leastLoopCpu = 1e9;
  std::size_t digested = 0;
  std::size_t converted = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    ShownPage shown(server.url("/arrive/"));
    kit::Window& window = shown.driver.window();
    kit::Renderer renderer(2);
    kit::Canvas canvas(window.bounds().size, renderer.scale());
    kit::RedrawGate gate;
    // The window was on screen before the page was asked for.
    renderer.renderInto(canvas, window, kit::Clock::now());
    double longest = 0;
    double longestCpu = 0;
    double scrolled = 0;
    const double loadCpu = threadMilliseconds();
    frames = 0;
    int quiet = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (quiet < 200 && std::chrono::steady_clock::now() < deadline) {
      const auto start = std::chrono::steady_clock::now();
      const double startCpu = threadMilliseconds();
      loop.runOnce(0);
      kit::ScrollView& scroll = *shown.webView->scrollView();
      scrolled = std::min(scrolled + 7, std::max(0.0, scroll.contentSize().height - scroll.bounds().height()));
      scroll.setContentOffset(kit::Point{0, scrolled});
      const double now = kit::Clock::now();
      if (gate.shouldDraw(renderer, window, now)) {
        renderer.renderInto(canvas, window, now);
        ++frames;
      }
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      longest = std::max(longest, ms);
      longestCpu = std::max(longestCpu, threadMilliseconds() - startCpu);
      const bool settled = !shown.webView->isLoading() && shown.client.isIdle() && workers.isIdle() &&
                           loop.pendingTaskCount() == 0;
      quiet = settled ? quiet + 1 : 0;
      if (!settled) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    least = std::min(least, longest);
    leastCpu = std::min(leastCpu, longestCpu);
    leastLoopCpu = std::min(leastLoopCpu, threadMilliseconds() - loadCpu);
    digested = renderer.lastDigestedViews();
    converted = renderer.imagePainter().surfacesConverted();
  }
  state.counters["longest_turn_ms"] = least;
  state.counters["longest_turn_cpu_ms"] = leastCpu;
  state.counters["loop_cpu_ms"] = leastLoopCpu;
  state.counters["views_digested"] = static_cast<double>(digested);
  state.counters["surfaces_converted"] = static_cast<double>(converted);
  state.counters["frames"] = static_cast<double>(frames);
}

// Addresses of a megabyte whose paths are all segments, or dot segments to remove.
const HostilePage kAddresses[] = {
    {"segments_1MB", [] { return "https://p.example" + repeated("/a", 1u << 19); }},
    {"dot_segments_1MB", [] { return "https://p.example" + repeated("/a/..", (1u << 20) / 5); }},
    {"leading_dots_1MB", [] { return "https://p.example/" + repeated("../", (1u << 20) / 3); }},
    {"escaped_dots_1MB", [] { return "https://p.example" + repeated("/%2e%2e/a", (1u << 20) / 9); }},
};

void BM_ParseAddress(benchmark::State& state, const HostilePage& address) {
  const std::string url = address.html();
  for (auto _ : state) benchmark::DoNotOptimize(kit::WebAddress::parse(url));
  state.counters["address_KB"] = static_cast<double>(url.size()) / 1024.0;
}

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("BM_ShowPagePictures/8192x8192_x10", BM_ShowPagePictures)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_ShowPageWhilePicturesArrive/50_under_128KB_of_text", BM_ShowPageWhilePicturesArrive)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  for (const auto& page : kArrivingPages) {
    benchmark::RegisterBenchmark((std::string("BM_PageArrival/") + page.name).c_str(), BM_PageArrival, page)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  benchmark::RegisterBenchmark("BM_PageArrivalDrawn/2000_blocks_50_pictures_scrolled", BM_PageArrivalDrawn)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  for (const auto& page : kTextsOfTheBound) {
    benchmark::RegisterBenchmark((std::string("BM_LayOutPage/") + page.name).c_str(), BM_LayOutPage, page)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_ShowPage/") + page.name).c_str(), BM_ShowPage, page)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& address : kAddresses) {
    benchmark::RegisterBenchmark((std::string("BM_ParseAddress/") + address.name).c_str(), BM_ParseAddress, address)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& page : kPages) {
    benchmark::RegisterBenchmark((std::string("BM_ReadPage/") + page.name).c_str(), BM_ReadPage, page)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_LayOutPage/") + page.name).c_str(), BM_LayOutPage, page)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
