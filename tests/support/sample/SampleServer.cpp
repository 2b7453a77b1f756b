/*
 * Answers the app's HTTP requests from one in-memory data set. The constructor collects the desks'
 * routes, registers them under the API prefix beside pictures, video pages, payment notices and
 * the store lookup, and then plants the data. An API request goes through answer(), which takes
 * the lock, sets the clock, checks the session if the route needs one, runs the desk's handler and
 * wraps its result as JSON. The handlers change the shared state directly, so whatever reads or
 * replaces that state holds the same mutex. Whether time stands still or runs depends on the fixed
 * time last given to reset() or setTime().
 */
#include "SampleServer.h"

#include "SampleAccountDesk.h"
#include "SampleContentDesk.h"
#include "SampleDeliveryDesk.h"
#include "SampleOrderDesk.h"
#include "SamplePages.h"
#include "SamplePaymentDesk.h"
#include "SamplePictures.h"
#include "SampleShopDesk.h"
#include "SampleTeamDesk.h"
#include "SampleWalletDesk.h"

#include "kit/foundation/Crypto.h"

#include <chrono>
#include <cstdint>
#include <exception>

namespace lz::test {

namespace {

constexpr const char* kSampleApiPrefix = "/api/";
constexpr const char* kSampleStoreLookupPath = "/store/lookup";
constexpr const char* kSampleVersion = "1.0.0";

double sampleRealTime() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Packs eight random bytes into one number, the first ending up highest: bytes 1 and 2 alone would
// give 1 * 256 + 2 = 258.
std::uint64_t sampleRandomSeed() {
  std::uint64_t seed = 0;
  for (unsigned char byte : kit::crypto::randomBytes(8)) seed = seed << 8 | byte;
  return seed;
}

// Texts the client sent that are not UTF-8 come back replaced rather than failing the reply.
TestServer::Reply sampleJsonReply(const kit::Json& body) {
  return TestServer::Reply{200, "application/json", body.dump(-1, ' ', false, kit::Json::error_handler_t::replace), 0};
}

}  // namespace

SampleServer::SampleServer() : http_(std::make_unique<TestServer>()) {
  SampleAccountDesk::addTo(routes_);
  SampleShopDesk::addTo(routes_);
  SampleWalletDesk::addTo(routes_);
  SampleOrderDesk::addTo(routes_);
  SampleDeliveryDesk::addTo(routes_);
  SampleTeamDesk::addTo(routes_);
  SampleContentDesk::addTo(routes_);
  // Each handler keeps a reference to its route inside routes_, so the desks must have added
  // theirs before this loop and the table must not change afterwards.
  for (const auto& route : routes_.all()) {
    http_->handle(route.method, kSampleApiPrefix + route.path,
                  [this, &route](const TestServer::Request& request) { return answer(route, request); });
  }
  http_->handleUnder("GET", std::string(kSampleApiPrefix) + "img/",
                     [this](const TestServer::Request& request) { return picture(request); });
  http_->handleUnder("GET", std::string(kSampleApiPrefix) + "page/",
                     [this](const TestServer::Request& request) { return page(request); });
  SamplePages::addTo(*http_, http_->url(""));
  http_->handle("POST", std::string(SamplePaymentDesk::kPath) + "alipay", [this](const TestServer::Request& request) {
    return providerNotice(request, &SamplePaymentDesk::alipayNotice);
  });
  http_->handle("POST", std::string(SamplePaymentDesk::kPath) + "weixin", [this](const TestServer::Request& request) {
    return providerNotice(request, &SamplePaymentDesk::weChatNotice);
  });
  http_->handle("GET", kSampleStoreLookupPath, [](const TestServer::Request&) {
    return sampleJsonReply({{"resultCount", 1}, {"results", kit::Json::array({{{"version", kSampleVersion}}})}});
  });
  reset();
}

// The server stops before the state it serves goes.
SampleServer::~SampleServer() { http_.reset(); }

std::string SampleServer::baseUrl() const { return http_->url(kSampleApiPrefix); }

std::string SampleServer::storeLookupUrl() const { return http_->url(std::string(kSampleStoreLookupPath) + "?id=1"); }

std::string SampleServer::partnerBaseUrl() const { return http_->url(SamplePages::kPartnerPath); }

std::string SampleServer::usagePageUrl() const { return http_->url(SamplePages::kUsagePath); }

std::string SampleServer::paymentServiceUrl() const { return http_->url(SamplePaymentDesk::kPath); }

// The clock must be set before planting, since the seed fills the state as it stands at that time.
// The old state is replaced as a whole, so pointers into it that a caller got through inspect() no
// longer hold. The SMS outbox stays in place.
void SampleServer::reset(std::optional<double> now) {
  std::lock_guard<std::mutex> lock(mutex_);
  fixedTime_ = now;
  state_ = SampleState{};
  state_.baseUrl = baseUrl();
  state_.now = now.value_or(sampleRealTime());
  // On a fixed clock the draws are fixed too (the same codes every run); else by chance.
  state_.seedDraws(now ? static_cast<std::uint64_t>(*now) : sampleRandomSeed());
  SampleSeed::plant(state_);
  SamplePaymentDesk::plant(state_);
}

// state_.now follows at the next request, through prepare(); until then inspect() still shows the
// old time. The random draws are not seeded again.
void SampleServer::setTime(double now) {
  std::lock_guard<std::mutex> lock(mutex_);
  fixedTime_ = now;
}

std::string SampleServer::lastSmsCode(const std::string& mobile) {
  std::lock_guard<std::mutex> lock(mutex_);
  const SampleSmsCode* sms = state_.lastSms(mobile);
  return sms ? sms->code : "";
}

void SampleServer::setSmsOutbox(SmsOutbox outbox) {
  std::lock_guard<std::mutex> lock(mutex_);
  smsOutbox_ = std::move(outbox);
}

// Paths come without the API prefix. Pictures, pages, payment notices and the store lookup are
// registered outside the route table and so are not listed.
std::vector<std::string> SampleServer::endpoints() const {
  std::vector<std::string> all;
  for (const auto& route : routes_.all()) all.push_back(route.method + " " + route.path);
  return all;
}

// The caller must already hold the mutex.
void SampleServer::prepare() { state_.now = fixedTime_.value_or(sampleRealTime()); }

TestServer::Reply SampleServer::answer(const SampleRoutes::Route& route, const TestServer::Request& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  prepare();
  SampleExchange exchange(state_, request);
  if (exchange.carriesOverlongText()) return sampleJsonReply(SampleExchange::refused(SampleExchange::kOverlongText));
  if (route.needsSession) {
    SampleAgent* agent = state_.agentByToken(exchange.token());
    if (!agent) return sampleJsonReply(SampleExchange::refused("请先登录", nullptr, "login"));
    exchange.setAgent(agent);
  }
  const std::size_t smsBefore = state_.smsSent;
  kit::Json body;
  try {
    body = route.handler(exchange);
  } catch (const std::exception&) {
    // Changes the handler made to the state before it threw remain.
    return TestServer::Reply{500, "text/plain", "the sample server could not answer", 0};
  }
  // The count taken before the handler tells a new message from an old one; without it, every
  // later request would hand out the last code again. The outbox runs with the mutex held, so it
  // must not call lastSmsCode(), inspect() or anything else that locks it.
  if (smsOutbox_ && state_.smsSent != smsBefore && !state_.smsCodes.empty()) {
    smsOutbox_(state_.smsCodes.back().mobile, state_.smsCodes.back().code);
  }
  // A handler that set a raw reply has it sent as it is, and its JSON result is dropped.
  if (exchange.raw()) return *exchange.raw();
  return sampleJsonReply(body);
}

TestServer::Reply SampleServer::providerNotice(const TestServer::Request& request, ProviderDesk desk) {
  std::lock_guard<std::mutex> lock(mutex_);
  prepare();
  return TestServer::Reply{200, "text/plain", desk(state_, request), 0};
}

// "<base>img/<name>.png": an uploaded picture as it was sent, else the drawn one.
TestServer::Reply SampleServer::picture(const TestServer::Request& request) {
  const std::string prefix = std::string(kSampleApiPrefix) + "img/";
  std::string name = request.path.substr(prefix.size());
  // Uploads are looked up without the ending, so "a1.png" and "a1" find the same picture. A bare
  // ".png" is left whole.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
  {
    // The lock covers just the lookup in the state; the drawn picture is made after it is
    // released.
    std::lock_guard<std::mutex> lock(mutex_);
    auto upload = state_.uploads.find(name);
    if (upload != state_.uploads.end()) return TestServer::Reply{200, "image/jpeg", upload->second, 0};
  }
  return SamplePictures::reply(name);
}

// "<base>page/video-<id>.html": the page a training video plays on.
TestServer::Reply SampleServer::page(const TestServer::Request& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& video : state_.videos) {
    // Rebuilds the full link from the path: "/api/page/video-3.html" loses "/api/" and gains the
    // base URL, which ends in the same prefix, and must then equal the video's link exactly.
    if (video.link != state_.baseUrl + request.path.substr(std::string(kSampleApiPrefix).size())) continue;
    const std::string html = "<html><head><title>" + video.title + "</title></head><body><h1>" + video.title +
                             "</h1><p>" + video.description + "</p></body></html>";
    return TestServer::Reply{200, "text/html; charset=utf-8", html, 0};
  }
  return TestServer::Reply{404, "text/plain", "no such page", 0};
}

}  // namespace lz::test
