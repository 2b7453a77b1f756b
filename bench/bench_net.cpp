// One full request round trip through the HTTP client and the main loop against the local
// test server, beside the same exchange as a bare libcurl easy call (the floor). Then a page
// of slow pictures left at once, and how long the next page waits.
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/net/CurlLibrary.h"
#include "kit/net/WebView.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

namespace {

const char* kReply = R"({"done":true,"error":{"message":""},"result":{"order_id":"42","status":"1"}})";

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

void BM_ClientRoundTrip(benchmark::State& state) {
  lz::test::TestServer server;
  server.reply("GET", "/api/orderInfo", {200, "application/json", kReply, 0});
  kit::HttpClient client(kit::RunLoop::main());
  client.setBaseUrl(server.url("/api/"));
  for (auto _ : state) {
    bool done = false;
    auto request = std::make_shared<kit::HttpRequest>("orderInfo?token=t", kit::HttpMethod::Get,
                                                      kit::HttpArguments{{"order_id", "42"}});
    request->start(client, [&](kit::HttpRequest&) { done = true; }, [&](kit::HttpRequest&) { done = true; });
    if (!kit::RunLoop::main().runUntil([&] { return done; }, 10)) state.SkipWithError("no reply");
  }
}
BENCHMARK(BM_ClientRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_BareCurlEasy(benchmark::State& state) {
  lz::test::TestServer server;
  server.reply("GET", "/api/orderInfo", {200, "application/json", kReply, 0});
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* easy = curl_easy_init();
  const std::string url = server.url("/api/orderInfo?token=t&order_id=42");
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("no reply");
  }
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_BareCurlEasy)->Unit(benchmark::kMicrosecond);

// A page of 40 pictures the server answers in a second each, left 0.2 s after it was asked
// for by loading the next page in the same view: the time from the second load to the next
// page shown ("next_page_s"), and how many of the pictures the server was asked for in all
// ("pictures_asked", counted once the pictures' transfers have ended).
void BM_NextPageAfterAPageOfSlowPictures(benchmark::State& state) {
  constexpr int kPictures = 40;
  lz::test::TestServer server;
  std::string html;
  for (int i = 0; i < kPictures; ++i) {
    std::string name = "p";
    name.append(std::to_string(i)).append(".png");
    server.reply("GET", "/slow/" + name, lz::test::TestServer::Reply{200, "image/png", "png", 1.0});
    html.append("<p>").append(std::to_string(i)).append("</p><img src=\"").append(name).append("\" alt=\"图\">");
  }
  server.reply("GET", "/slow/", lz::test::TestServer::Reply{200, "text/html", html, 0});
  server.reply("GET", "/next/", lz::test::TestServer::Reply{200, "text/html", "<p>下一页</p>", 0});
  double nextPageSeconds = 0;
  double picturesAsked = 0;
  for (auto _ : state) {
    server.clearRequests();
    test::ScreenDriver driver;
    auto screen = std::make_shared<kit::ViewController>();
    driver.show(screen);
    kit::HttpClient client(kit::RunLoop::main());
    auto webView = std::make_shared<kit::WebView>(kit::Rect(0, 0, 375, 600));
    webView->setHttpClient(client);
    screen->view()->addSubview(webView);
    webView->loadRequest(server.url("/slow/"));
    kit::RunLoop::main().runFor(0.2);
    const double start = kit::Clock::monotonic();
    webView->loadRequest(server.url("/next/"));
    kit::RunLoop::main().runUntil([&] { return !webView->isLoading(); }, 60);
    nextPageSeconds = kit::Clock::monotonic() - start;
    kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 60);
    picturesAsked = static_cast<double>(server.requestCount() - 2);
    screen->view()->removeFromSuperview();
  }
  state.counters["next_page_s"] = nextPageSeconds;
  state.counters["pictures_asked"] = picturesAsked;
}
BENCHMARK(BM_NextPageAfterAPageOfSlowPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
