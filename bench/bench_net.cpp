// One full request round trip through the HTTP client and the main loop against the local
// test server, beside the same exchange as a bare libcurl easy call (the floor).
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/net/CurlLibrary.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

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

}  // namespace

BENCHMARK_MAIN();
