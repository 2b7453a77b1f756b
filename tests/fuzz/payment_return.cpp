// A returning address of any bytes, as the payment services hand them back to the app. The
// input is the address; it is also read as an Alipay order text. Whatever it is, a WeChat
// response comes only from a pay address of the registered application, "<app id>://pay/?…",
// and carries the whole number of its "ret" parameter; the waiting payment is settled once at
// most, as paid only for a success; only an address whose host is "safepay" reaches the Alipay
// client; and an order text shows the amount it names.
#include "fuzz/FuzzCheck.h"

#include "kit/foundation/Text.h"
#include "payment/AlipayBridge.h"
#include "payment/WeChatPayBridge.h"
#include "sdk/AlipayClient.h"
#include "sdk/WeChatClient.h"
#include "sdk/WeChatPayResponse.h"

#include <charconv>
#include <optional>
#include <vector>

namespace {

constexpr const char* kAppId = "wxFuzzApp01";

class ResponseRecorder : public sdk::WeChatResponseDelegate {
 public:
  void onResp(const sdk::WeChatResponse& response) override {
    FUZZ_CHECK(dynamic_cast<const sdk::WeChatPayResponse*>(&response) != nullptr);
    codes.push_back(response.errCode());
  }
  std::vector<int> codes;
};

// The "ret" parameter of the address's query, when it is a whole number.
std::optional<int> returnCodeOf(const std::string& url) {
  const std::size_t query = url.find('?');
  if (query == std::string::npos) return std::nullopt;
  std::size_t start = query + 1;
  while (start <= url.size()) {
    std::size_t end = url.find('&', start);
    if (end == std::string::npos) end = url.size();
    const std::string_view parameter(url.data() + start, end - start);
    if (parameter.starts_with("ret=")) {
      const std::string_view value = parameter.substr(4);
      int code = 0;
      const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), code);
      if (value.empty() || error != std::errc() || rest != value.data() + value.size()) return std::nullopt;
      return code;
    }
    start = end + 1;
  }
  return std::nullopt;
}

bool isPayAddressOfTheApp(const std::string& url) {
  const std::string prefix = kit::text::toLowerAscii(std::string(kAppId) + "://pay/");
  return kit::text::toLowerAscii(url.substr(0, prefix.size())) == prefix;
}

void checkWeChatClient(const std::string& url) {
  ResponseRecorder recorder;
  const bool handled = sdk::WeChatClient::shared().handleOpenURL(url, recorder);
  FUZZ_CHECK(handled == !recorder.codes.empty());
  FUZZ_CHECK(recorder.codes.size() <= 1);
  if (!handled) return;
  FUZZ_CHECK(isPayAddressOfTheApp(url));
  FUZZ_CHECK(returnCodeOf(url) == recorder.codes.front());
}

void checkWeChatBridge(const std::string& url) {
  std::vector<bool> outcomes;
  lz::WeChatPayBridge::_zqAdd_saveValueWithKey(lz::WeChatPayBridge::kCallbackConfigKey,
                                               lz::BridgeSlots::PayCompletion([&outcomes](bool paid) {
                                                 outcomes.push_back(paid);
                                               }));
  lz::WeChatPayBridge::zqAdd_handleOpenURL(url);
  lz::WeChatPayBridge::zqAdd_handleOpenURL(url);
  FUZZ_CHECK(outcomes.size() <= 1);
  ResponseRecorder recorder;
  const bool handled = sdk::WeChatClient::shared().handleOpenURL(url, recorder);
  FUZZ_CHECK(outcomes.size() == (handled ? 1u : 0u));
  if (handled) FUZZ_CHECK(outcomes.front() == (recorder.codes.front() == sdk::WeChatResponse::kSuccess));
  lz::WeChatPayBridge::_zqAdd_saveValueWithKey(lz::WeChatPayBridge::kCallbackConfigKey, lz::BridgeSlots::Value());
}

void checkAlipay(const std::string& url) {
  auto& client = sdk::AlipayClient::shared();
  const std::size_t before = client.processedUrls().size();
  lz::AlipayBridge::zqAdd_handleOpenURL(url);
  const bool reached = client.processedUrls().size() == before + 1;
  FUZZ_CHECK(reached == (lz::AlipayBridge::hostOf(url) == "safepay"));
  client.reset();

  const auto prompt = sdk::AlipayClient::promptFor(url);
  FUZZ_CHECK(prompt.amount.empty() || prompt.amount.starts_with("¥"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh client for every address: it keeps every address it was handed.
  sdk::WeChatClient::shared().reset();
  FUZZ_CHECK(sdk::WeChatClient::shared().registerApp(kAppId));
  const std::string url = fuzz::textOf(data, size);
  checkWeChatClient(url);
  checkWeChatBridge(url);
  checkAlipay(url);
  return 0;
}
