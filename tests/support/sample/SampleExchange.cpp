#include "SampleExchange.h"

#include "kit/foundation/Value.h"

namespace lz::test {

std::string SampleExchange::value(const std::string& key) const {
  if (auto found = request_.formValue(key)) return *found;
  for (const auto& part : request_.parts) {
    if (part.fileName.empty() && part.name == key) return part.data;
  }
  if (auto found = request_.queryValue(key)) return *found;
  return "";
}

bool SampleExchange::has(const std::string& key) const {
  if (request_.formValue(key) || request_.queryValue(key)) return true;
  for (const auto& part : request_.parts) {
    if (part.fileName.empty() && part.name == key) return true;
  }
  return false;
}

long long SampleExchange::number(const std::string& key) const { return kit::value::integerValue(kit::Json(value(key))); }

const TestServer::Part* SampleExchange::file(const std::string& name) const {
  const TestServer::Part* part = request_.part(name);
  return part && !part->fileName.empty() ? part : nullptr;
}

kit::Json SampleExchange::done(kit::Json result) { return {{"done", true}, {"result", std::move(result)}}; }

kit::Json SampleExchange::refused(const std::string& message, kit::Json result, const std::string& type) {
  kit::Json error = {{"message", message}};
  if (!type.empty()) error["type"] = type;
  return {{"done", false}, {"error", error}, {"result", std::move(result)}};
}

}  // namespace lz::test
