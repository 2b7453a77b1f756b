#pragma once
// A small stateful stand-in for the application server, on the test server (127.0.0.1, a
// port of its own): every request of the catalogue answered the way the application server
// answers it, over one consistent data set that changes as the app acts. Used by the
// journeys, by the request layer's tests and, through its own program, by the run command
// when no server address is configured.
//
//   lz::test::SampleServer sample;
//   kit::HttpClient::shared().setBaseUrl(sample.baseUrl());
//   ... log in with an account of SampleSeed::accounts() ...
//   long long cents = sample.inspect([](SampleState& s) { return s.agent(3)->balance; });
#include "SampleRoutes.h"
#include "SampleSeed.h"
#include "SampleState.h"
#include "support/TestServer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lz::test {

class SampleServer {
 public:
  // Serves the data set as it stands now, on the real clock.
  SampleServer();
  ~SampleServer();
  SampleServer(const SampleServer&) = delete;
  SampleServer& operator=(const SampleServer&) = delete;

  // "http://127.0.0.1:<port>/api/": the app's server address.
  std::string baseUrl() const;
  // The store's version lookup for this app, answered here too.
  std::string storeLookupUrl() const;
  // The stand-in partner page's base address and the usage page (SamplePages).
  std::string partnerBaseUrl() const;
  std::string usagePageUrl() const;
  // The stand-in payment provider the app's payment stand-ins notify (SamplePaymentDesk):
  // "http://127.0.0.1:<port>/provider/".
  std::string paymentServiceUrl() const;
  TestServer& http() { return *http_; }

  // Plants the data set afresh as it stands at `now` and keeps the server's clock there
  // (tests), or, without a time, on the real clock.
  void reset(std::optional<double> now = std::nullopt);
  // Moves the fixed clock (the data stays).
  void setTime(double now);

  // Looks at (or changes) the data under the server's lock.
  template <class Look>
  auto inspect(Look&& look) {
    std::lock_guard<std::mutex> lock(mutex_);
    return look(state_);
  }
  // The SMS code the server last sent to the number ("" when none): what reaches the phone.
  std::string lastSmsCode(const std::string& mobile);
  // Where sent SMS codes go besides the replies (the sample program prints them, standing in
  // for the phone's messages); called on the server's thread.
  using SmsOutbox = std::function<void(const std::string& mobile, const std::string& code)>;
  void setSmsOutbox(SmsOutbox outbox);
  // Every API path served, as "METHOD path".
  std::vector<std::string> endpoints() const;

 private:
  TestServer::Reply answer(const SampleRoutes::Route& route, const TestServer::Request& request);
  TestServer::Reply picture(const TestServer::Request& request);
  TestServer::Reply page(const TestServer::Request& request);
  using ProviderDesk = std::string (*)(SampleState&, const TestServer::Request&);
  TestServer::Reply providerNotice(const TestServer::Request& request, ProviderDesk desk);
  void prepare();

  std::unique_ptr<TestServer> http_;
  SampleRoutes routes_;
  std::mutex mutex_;
  SampleState state_;
  std::optional<double> fixedTime_;
  SmsOutbox smsOutbox_;
};

}  // namespace lz::test
