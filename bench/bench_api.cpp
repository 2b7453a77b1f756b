// The request layer's own costs: mapping a large order-list reply into records (next to a
// bare parse of the same text), mapping the invitation-code list with the heap it holds, and
// one relative GET round trip through BaseAPI against the local server (next to the bare
// HTTP client doing the same exchange).
#include "account/records/InviteCodeModel.h"
#include "api/OrderRequests.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "orders/records/OrderModel.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// Builds the reply as text, so that the benchmarks start from what a server would send. Only the
// ids, order numbers and line fields vary: order 0 has id 10000 and its third line has goods_id
// 102 and goods_number 3. The order's prices and its goods_number are constants and are not sums
// over the lines.
std::string orderListReply(int orders, int linesPerOrder) {
  kit::Json data = kit::Json::array();
  for (int i = 0; i < orders; ++i) {
    kit::Json lines = kit::Json::array();
    for (int j = 0; j < linesPerOrder; ++j) {
      lines.push_back({{"goods_id", 100 + j},
                       {"goods_name", "岚芷面霜"},
                       {"goods_number", j + 1},
                       {"goods_price", "30.00"},
                       {"goods_img", "http://img.example/goods/100.jpg"},
                       {"category_name", "岚芷"}});
    }
    data.push_back({{"id", 10000 + i},
                    {"order_sn", "LZ20170501" + std::to_string(i)},
                    {"user_id", 7},
                    {"consignor_id", 3},
                    {"order_price", "120.50"},
                    {"freight_price", "10.00"},
                    {"goods_price", "110.50"},
                    {"goods_number", 6},
                    {"status", 2},
                    {"status_text", "待发货"},
                    {"is_pay", 1},
                    {"consignee_name", "王五"},
                    {"order_address", "浙江省杭州市西湖区文三路100号"},
                    {"is_agent", 0},
                    {"to_agent_order_id", 0},
                    {"to_agent_order_sn", ""},
                    {"from_agent_order_id", nullptr},
                    {"from_agent_order_sn", nullptr},
                    {"first_order", 0},
                    {"upgrade_order", 0},
                    {"created_at", "2017-05-01 10:00:00"},
                    {"is_prepay", 1},
                    {"consignor_mobile", "13800000000"},
                    {"is_new", 1},
                    {"is_drop_shipping", 0},
                    {"express", "顺丰"},
                    {"order_goods", lines}});
  }
  // The orders sit two levels down, under result and then data, which is the path
  // BM_ParseAndMapOrderListReply walks.
  kit::Json reply = {{"done", true}, {"result", {{"current_page", 1}, {"data", data}}}};
  return reply.dump();
}

// Built on the first call and kept for the whole run, so the order-list benchmarks work on the
// same text. They call this before their loops, which keeps the building out of the timings.
const std::string& thousandOrders() {
  static const std::string text = orderListReply(1000, 3);
  return text;
}

void BM_ParseOrderListReply(benchmark::State& state) {
  const std::string& text = thousandOrders();
  for (auto _ : state) {
    kit::Json reply = kit::parseJson(text);
    // Keeps the optimizer from dropping a parse whose result is not otherwise used.
    benchmark::DoNotOptimize(reply);
  }
  // Gives the report a bytes-per-second rate: the text's size times the number of passes over it.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseOrderListReply)->Unit(benchmark::kMillisecond);

// The nesting check every reply served as JSON passes before it is parsed (part of the above).
void BM_NestingCheckOfOrderListReply(benchmark::State& state) {
  const std::string& text = thousandOrders();
  for (auto _ : state) benchmark::DoNotOptimize(kit::textNestsDeeperThan(text, kit::kMaxJsonDepth));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NestingCheckOfOrderListReply)->Unit(benchmark::kMillisecond);

// Repeats the parse of BM_ParseOrderListReply and adds the mapping, so the difference between the
// two times is roughly what the mapping costs.
void BM_ParseAndMapOrderListReply(benchmark::State& state) {
  const std::string& text = thousandOrders();
  for (auto _ : state) {
    kit::Json reply = kit::parseJson(text);
    auto orders = kit::mapList<lz::OrderModel>(kit::field(kit::field(reply, "result"), "data"));
    // The order of the tests matters: the list must exist and hold 1000 orders before index 999 is
    // read. Looking at the last order's three lines shows that the nested goods were mapped too.
    if (!orders || orders->size() != 1000 || (*orders)[999].items.size() != 3) state.SkipWithError("mapping failed");
    benchmark::DoNotOptimize(orders);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAndMapOrderListReply)->Unit(benchmark::kMillisecond);

// Here the list lies directly under result, with no data level as in the order reply. With 300
// codes the ids run from 5000 to 5299 and the codes end in 100000 to 100299.
std::string inviteCodeListReply(int codes) {
  kit::Json list = kit::Json::array();
  for (int i = 0; i < codes; ++i) {
    list.push_back({{"id", 5000 + i},
                    {"user_id", 7},
                    {"invite_code", "INV-20170501-" + std::to_string(100000 + i)},
                    {"brand", "all"},
                    {"level", 2},
                    {"time", "30天"},
                    {"end_time", "2017-06-01 00:00:00"},
                    {"created_at", "2017-05-01 00:00:00"},
                    {"updated_at", "2017-05-01 00:00:00"},
                    {"user_name", "张三"},
                    {"level_name", "一级代理"}});
  }
  return kit::Json{{"done", true}, {"result", list}}.dump();
}

// Heap bytes in use, as the allocator counts them (large blocks are mapped on their own).
double heapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  // uordblks leaves out blocks the allocator maps separately, so hblkhd is added; without it a
  // large buffer would not show in the difference of two readings.
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// The invitation-code list as the screen gets it: parsed and mapped into records, which stay
// alive (the counter is the heap they hold). The pictures are not made here.
void BM_MapInviteCodeList(benchmark::State& state) {
  // Made before the loop, so the text is already in the first heap reading and cancels out of the
  // difference.
  const std::string text = inviteCodeListReply(static_cast<int>(state.range(0)));
  double heldBytes = 0;
  for (auto _ : state) {
    const double before = heapBytesInUse();
    // The parsed reply is a temporary that dies at the end of this statement, so its own tree is
    // gone before the heap is read again.
    auto codes = kit::mapList<lz::InviteCodeModel>(kit::field(kit::parseJson(text), "result"));
    // Keeps the largest growth of all passes. The records are freed at the end of each pass, so
    // the next one takes a fresh reading before mapping again.
    heldBytes = std::max(heldBytes, heapBytesInUse() - before);
    if (!codes || codes->size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("mapping failed");
    benchmark::DoNotOptimize(codes);
  }
  state.counters["held_bytes"] = heldBytes;
}
BENCHMARK(BM_MapInviteCodeList)->Arg(300)->Unit(benchmark::kMillisecond);

// The pictures of that many cards made and held at once (a screenful, or every card).
void BM_InviteCodePictures(benchmark::State& state) {
  // The records are mapped once, outside the timing. There are 300 of them, which is the upper
  // limit for the benchmark's argument, since the loop indexes them without a bounds check.
  auto codes = kit::mapList<lz::InviteCodeModel>(kit::field(kit::parseJson(inviteCodeListReply(300)), "result"));
  const auto count = static_cast<std::size_t>(state.range(0));
  double heldBytes = 0;
  for (auto _ : state) {
    // Read before the vector exists, so the held bytes include the vector's own storage as well as
    // what making the pictures leaves allocated.
    const double before = heapBytesInUse();
    std::vector<kit::ImagePtr> shown;
    for (std::size_t i = 0; i < count; ++i) shown.push_back((*codes)[i].qrCodeImage());
    heldBytes = std::max(heldBytes, heapBytesInUse() - before);
    // Only the last picture is checked. back() needs at least one element, so the argument must
    // not be 0.
    if (!shown.back()) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(shown);
  }
  state.counters["held_bytes"] = heldBytes;
}
BENCHMARK(BM_InviteCodePictures)->Arg(8)->Arg(300)->Unit(benchmark::kMillisecond);

// One local server, session and client for the round trips.
struct RoundTripSetting {
  // Points UserDefaults at a file in a temporary folder before the token is set. The process id in
  // the folder's name keeps runs going on at the same time apart. The server member is already
  // constructed when this body runs, so its replies and address can be used here.
  RoundTripSetting() {
    folder = std::filesystem::temp_directory_path() / ("lz-bench-api-" + std::to_string(::getpid()));
    kit::UserDefaults::useFile((folder / "defaults.json").string());
    lz::SessionStore::shared().setToken(kit::Json("bench-token"));
    server.replyJson("GET", "/api/orderInfo", {{"done", true}, {"result", {{"id", 12}, {"order_sn", "LZ12"}}}});
    // The base ends in /api/, so the relative path orderInfo resolves to /api/orderInfo, the path
    // the reply above is registered for.
    kit::HttpClient::shared().setBaseUrl(server.url("/api/"));
  }
  ~RoundTripSetting() { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  lz::test::TestServer server;
};

// Made on the first call and destroyed when the process exits, which is when the folder is
// removed. Both round-trip benchmarks call it before their loops, so the setup is not timed, and a
// run filtered to the mapping benchmarks starts no server.
RoundTripSetting& roundTrip() {
  static RoundTripSetting setting;
  return setting;
}

// Turns the asynchronous request into a blocking call by running the main loop until one of the
// callbacks sets over. Only the success callback sets succeeded, so a failed exchange, or a wait
// that ends with no callback, returns false.
bool runToCallback(const std::shared_ptr<kit::HttpRequest>& request) {
  bool over = false;
  bool succeeded = false;
  request->start([&](kit::HttpRequest&) { over = succeeded = true; }, [&](kit::HttpRequest&) { over = true; });
  kit::RunLoop::main().runUntil([&] { return over; }, 10);
  return succeeded;
}

void BM_BareClientRelativeGet(benchmark::State& state) {
  roundTrip();
  for (auto _ : state) {
    // A new request is made for each pass, so its construction is part of the time, as it is for
    // the API object in BM_BaseApiRelativeGet. The token is written into the URL by hand and
    // matches the one stored in the session.
    auto request = std::make_shared<kit::HttpRequest>("orderInfo?token=bench-token", kit::HttpMethod::Get,
                                                      kit::HttpArguments{{"order_id", "12"}});
    if (!runToCallback(request)) state.SkipWithError("exchange failed");
    benchmark::DoNotOptimize(request->responseJSONObject());
  }
}
BENCHMARK(BM_BareClientRelativeGet)->Unit(benchmark::kMicrosecond);

// Fetches the same resource as the bare client, so the difference in time is what the request
// layer adds to an exchange.
void BM_BaseApiRelativeGet(benchmark::State& state) {
  roundTrip();
  for (auto _ : state) {
    auto api = std::make_shared<lz::GetOrderDetailApi>("12");
    // done() is read only after the success callback has run, and it must hold too: a finished
    // exchange alone does not count as success.
    if (!runToCallback(api) || !api->done()) state.SkipWithError("exchange failed");
    benchmark::DoNotOptimize(api->result());
  }
}
BENCHMARK(BM_BaseApiRelativeGet)->Unit(benchmark::kMicrosecond);

}  // namespace

// Expands to main, so it must stay outside the unnamed namespace. The BENCHMARK lines above
// register their functions during static initialization, before main runs them.
BENCHMARK_MAIN();
