/*
 * Reduces a confirmed payment to one bool, given before confirm returns when no address is set,
 * otherwise from the outcome of a POST.
 */
#include "sdk/PaymentService.h"

#include <memory>
#include <utility>

namespace sdk {

namespace {

constexpr const char* kTakenReply = "success";

}  // namespace

PaymentService& PaymentService::shared() {
  static PaymentService service;
  return service;
}

void PaymentService::confirm(const std::string& channel, kit::HttpArguments fields, Done done) const {
  if (address_.empty()) {
    if (done) done(true);
    return;
  }
  auto request = std::make_shared<kit::HttpRequest>(address_ + channel, kit::HttpMethod::Post, std::move(fields));
  request->start(
      [done](kit::HttpRequest& answered) {
        // The whole body must equal the word; even a trailing newline counts as a refusal.
        if (done) done(answered.responseString() == kTakenReply);
      },
      [done](kit::HttpRequest&) {
        if (done) done(false);
      });
}

}  // namespace sdk
