#pragma once
// What the payment screens' tests share: the screen-test fixture with fresh payment clients
// and bridges, and short ways to read what a screen shows.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "payment/AlipayBridge.h"
#include "payment/WeChatPayBridge.h"
#include "sdk/AlipayClient.h"
#include "sdk/WeChatClient.h"
#include "support/ScreenTest.h"

#include <string>
#include <utility>

namespace lz::test {

class PaymentScreenTest : public ScreenTest {
 public:
  static constexpr const char* kPaymentAppId = "wx0123456789abcdef";

 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    resetPaymentServices();
  }
  void TearDown() override {
    resetPaymentServices();
    ScreenTest::TearDown();
  }
  static void resetPaymentServices() {
    sdk::AlipayClient::shared().reset();
    sdk::WeChatClient::shared().reset();
    AlipayBridge::reset();
    WeChatPayBridge::reset();
  }

  static std::pair<std::string, std::string> alertOf(const char* title, const char* message) {
    return {title, message};
  }
  static std::string imageName(const std::shared_ptr<kit::ImageView>& view) {
    return view && view->image() ? view->image()->name() : "";
  }
};

}  // namespace lz::test
