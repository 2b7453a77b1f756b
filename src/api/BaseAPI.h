#pragma once
// The base of every request class. A request class is a row of the catalogue (Endpoint)
// plus the values its initialiser was given; BaseAPI turns the two into what the HTTP client
// asks for (URL, method, arguments, multipart body) and reads the reply envelope:
// `done`, `error` with its `message`, and `result`.
//
// Screens send them through the screen kit's request road (screen/Road.h), which hands the reply
// back as its own type:
//
//   road(*this, std::make_shared<GetOrderDetailApi>("12")).onDone([](auto& self, GetOrderDetailApi& api) { ... });
#include "api/Endpoint.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/ModelMapper.h"
#include "kit/net/HttpRequest.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lz {

class BaseAPI : public kit::HttpRequest {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;
  using ImageData = std::optional<std::vector<std::uint8_t>>;

  // The reply's `done` as a boolean; false without a parsed reply or without `done`.
  bool done() const;
  // The reply's `error`, unchanged (null when absent).
  const kit::Json& error() const;
  // `error` then `message` as text; nothing when either is missing or `error` is not an object.
  std::optional<std::string> errorMsg() const;
  // The reply's `result` (null when absent) and the whole parsed reply (null when none).
  const kit::Json& result() const;
  const kit::Json& reply() const;

  // The session token at the moment of the call; the empty text when there is none.
  std::string token() const;
  // `path` followed by "?token=" and the percent-encoded token.
  std::string getUrl(const std::string& path) const;

  const Endpoint& endpoint() const { return endpoint_; }
  // The value the initialiser gave a field, as the text that is sent ("" for no such field).
  const std::string& field(std::string_view name) const;
  const ImageData& imageData() const { return imageData_; }

  std::string requestUrl() const override;
  kit::HttpMethod requestMethod() const override;
  std::optional<kit::HttpArguments> requestArgument() const override;
  MultipartBuilder constructingBodyBlock() const override;

  // Where the store's version lookup goes; start-up sets it from the settings when they name
  // one (the app's own store id is in it). Empty by default: then no lookup is asked at all.
  static void setStoreLookupUrl(std::string url);
  static const std::string& storeLookupUrl();

 protected:
  BaseAPI(std::string_view className, Fields fields = {}, ImageData imageData = std::nullopt);

  // The parsing accessors of the catalogue rows, by accessor name.
  template <class T>
  std::optional<std::vector<T>> recordList(std::string_view accessorName) const {
    const kit::Json* source = accessorSource(accessorName);
    if (!source) return std::nullopt;
    return kit::mapList<T>(*source);
  }
  template <class T>
  std::optional<T> record(std::string_view accessorName) const {
    const kit::Json* source = accessorSource(accessorName);
    if (!source) return std::nullopt;
    return kit::mapObject<T>(*source);
  }
  std::optional<kit::Json> rawValue(std::string_view accessorName) const;

  template <std::integral N>
  static std::string decimal(N number) {
    return std::to_string(number);
  }

 private:
  // The value at the accessor's key path once its guard lets it through; nothing otherwise.
  const kit::Json* accessorSource(std::string_view accessorName) const;
  std::string expandTemplate(std::string_view pattern) const;

  const Endpoint& endpoint_;
  Fields fields_;
  ImageData imageData_;
};

}  // namespace lz
