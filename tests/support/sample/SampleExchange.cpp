/*
 * Reads the arguments of one request and builds the envelope of its reply. Look-ups go through the
 * form body, multipart fields and query, and the number readers rest on that same look-up, so a
 * key means one thing however it was sent. Bad input comes back as an empty optional, 0 or an
 * empty string, which the caller turns into a refusal.
 */
#include "SampleExchange.h"

#include "kit/foundation/Value.h"

#include <algorithm>

namespace lz::test {

std::string SampleExchange::value(const std::string& key) const {
  if (auto found = request_.formValue(key)) return *found;
  for (const auto& part : request_.parts) {
    if (part.fileName.empty() && part.name == key) return part.data;
  }
  if (auto found = request_.queryValue(key)) return *found;
  return "";
}

// Tells a key sent with an empty value from one not sent; value() gives "" for both.
bool SampleExchange::has(const std::string& key) const {
  if (request_.formValue(key) || request_.queryValue(key)) return true;
  for (const auto& part : request_.parts) {
    if (part.fileName.empty() && part.name == key) return true;
  }
  return false;
}

long long SampleExchange::number(const std::string& key) const { return kit::value::integerValue(kit::Json(value(key))); }

std::optional<long long> SampleExchange::whole(const std::string& key, long long least, long long most) const {
  return wholeNumber(value(key), least, most);
}

std::optional<long long> SampleExchange::wholeNumber(std::string_view text, long long least, long long most) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Compared with the bounds as it grows, so no number is too long to read.
  const long long bound = negative ? -least : most;
  long long magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Tested before multiplying, so `magnitude` cannot overflow. With a bound of 100000, "100001"
    // stops at its last digit: 10000 > (100000 - 1) / 10 = 9999.
    if (magnitude > (bound - (c - '0')) / 10) return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
  }
  const long long number = negative ? -magnitude : magnitude;
  // The loop limits only the size; this catches numbers too near zero, such as page "0" when
  // `least` is 1.
  if (number < least || number > most) return std::nullopt;
  return number;
}

std::optional<long long> SampleExchange::page() const {
  if (value("page").empty()) return 1;
  return whole("page", 1, kMostPage);
}

bool SampleExchange::carriesOverlongText() const {
  // Counts bytes, not characters: exactly 8192 bytes still pass.
  auto overlong = [](const auto& pair) { return pair.second.size() > kLongestText; };
  const bool overlongPart = std::any_of(request_.parts.begin(), request_.parts.end(), [](const TestServer::Part& part) {
    return part.fileName.empty() && part.data.size() > kLongestText;
  });
  return overlongPart || std::any_of(request_.form.begin(), request_.form.end(), overlong) ||
         std::any_of(request_.query.begin(), request_.query.end(), overlong);
}

const TestServer::Part* SampleExchange::file(const std::string& name) const {
  const TestServer::Part* part = request_.part(name);
  // A plain field of that name counts as no file.
  return part && !part->fileName.empty() ? part : nullptr;
}

kit::Json SampleExchange::done(kit::Json result) { return {{"done", true}, {"result", std::move(result)}}; }

kit::Json SampleExchange::refused(const std::string& message, kit::Json result, const std::string& type) {
  kit::Json error = {{"message", message}};
  if (!type.empty()) error["type"] = type;
  return {{"done", false}, {"error", error}, {"result", std::move(result)}};
}

}  // namespace lz::test
