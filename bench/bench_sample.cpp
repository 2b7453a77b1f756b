// The sample server's lists at any size: page 1 of an agent's order list (all orders, and one
// status) with the seeded orders alone and with 1,000 or 10,000 more, through loopback HTTP as
// the app asks for it; next to a bare round trip to the same server (the store lookup), which
// is the floor under every request.
#include "kit/net/SynchronousRequest.h"
#include "support/sample/SampleServer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using lz::test::SampleOrder;
using lz::test::SampleOrderStatus;
using lz::test::SampleSeed;
using lz::test::SampleServer;
using lz::test::SampleState;

// Gives 李娜 `count` more orders of her own, a minute apart, in every state.
void benchSampleAddOrders(SampleServer& sample, long long count) {
  sample.inspect([count](SampleState& state) {
    const SampleOrder model = *state.order(501);
    for (long long i = 0; i < count; ++i) {
      SampleOrder order = model;
      order.id = 100000 + i;
      order.sn = "LZB" + std::to_string(order.id);
      order.status = static_cast<SampleOrderStatus>(i % 7);
      order.createdAt = state.now - static_cast<double>(count - i) * 60;
      state.orders.push_back(order);
    }
  });
}

void benchSampleFetch(benchmark::State& state, const std::string& url) {
  for (auto _ : state) {
    auto response = kit::SynchronousRequest::send(url, "GET", {}, "", 30);
    if (!response || response->status != 200) {
      state.SkipWithError("the sample server did not answer");
      return;
    }
    benchmark::DoNotOptimize(response->body.data());
  }
}

void benchSampleOrderPage(benchmark::State& state, const std::string& status) {
  SampleServer sample;
  sample.http().setRecording(false);
  benchSampleAddOrders(sample, state.range(0));
  const std::string token = SampleSeed::tokenFor(SampleSeed::accounts().front().mobile);
  benchSampleFetch(state, sample.baseUrl() + "order?token=" + token + "&page=1&status=" + status);
}

void BM_SampleOrderListPage1(benchmark::State& state) { benchSampleOrderPage(state, ""); }
void BM_SampleOrderListPage1OfOneStatus(benchmark::State& state) { benchSampleOrderPage(state, "5"); }

void BM_SampleRoundTrip(benchmark::State& state) {
  SampleServer sample;
  sample.http().setRecording(false);
  benchSampleFetch(state, sample.storeLookupUrl());
}

}  // namespace

BENCHMARK(BM_SampleOrderListPage1)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleOrderListPage1OfOneStatus)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleRoundTrip)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
