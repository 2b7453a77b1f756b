#pragma once
// The web pages the sample server serves beside its API, so that no page of the sample run
// opens blank: a stand-in for the partner's page (with links that ask the app to pay an order
// text or to share, and the partner's success, failure and share-success pages below it) and
// the usage instructions.
//
//   partner page    <root>/partner/?uuid=...&ueid=...&level=...&appType=IOS
//   its answers     <root>/partner/succeed, /partner/failure, /partner/shareSucceed
//   usage page      <root>/usage.html
#include "support/TestServer.h"

#include <string>

namespace lz::test {

class SamplePages {
 public:
  static constexpr const char* kPartnerPath = "/partner/";
  static constexpr const char* kUsagePath = "/usage.html";
  // The trade number of the coin purchase the partner page offers (10.00 by Alipay).
  static constexpr const char* kCoinTradeNo = "QM20260001";
  static constexpr long long kCoinPrice = 1000;

  // Serves the pages on `server`, whose address is `root` ("http://127.0.0.1:<port>").
  static void addTo(TestServer& server, const std::string& root);

  // The partner page for the query the app opens it with; `root` names the server.
  static std::string partnerPage(const TestServer::Request& request, const std::string& root);
  // The page the partner answers a payment or a share with: "succeed", "failure" or
  // "shareSucceed"; "" for any other name.
  static std::string partnerAnswer(const std::string& name);
  static std::string usagePage();
};

}  // namespace lz::test
