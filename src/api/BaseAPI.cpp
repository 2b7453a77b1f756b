/*
 * Joins a catalogue row with the initialiser's values and later picks values out of the reply. The
 * row names a field, and field() supplies its text both for the arguments and for the placeholders
 * of a URL template. Reading starts at reply(), which yields a shared null when nothing is parsed,
 * so done(), error(), result() and the accessors can be called before an answer is in. The token
 * is fetched anew for each use, so a request built before login and sent after it carries the new
 * token.
 */
#include "api/BaseAPI.h"

#include "app/records/SessionStore.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/net/HttpClient.h"

namespace lz {

namespace {

// Static because reply() hands it out by reference, which must outlive the call.
const kit::Json& nullJson() {
  static const kit::Json value;
  return value;
}

// Takes one key per dot: "result.data" steps into `result`, then into its `data`. An empty path
// gives the root.
const kit::Json& valueAtPath(const kit::Json& root, std::string_view keyPath) {
  const kit::Json* at = &root;
  while (!keyPath.empty()) {
    auto dot = keyPath.find('.');
    at = &kit::field(*at, keyPath.substr(0, dot));
    keyPath = dot == std::string_view::npos ? std::string_view() : keyPath.substr(dot + 1);
  }
  return *at;
}

// Empty until the settings name one: no request leaves for the store unless configured.
std::string& lookupUrlSetting() {
  static std::string url;
  return url;
}

}  // namespace

// A name with no row does not fail here: Endpoint::named answers with a blank row, so the text
// must match the catalogue exactly.
BaseAPI::BaseAPI(std::string_view className, Fields fields, ImageData imageData)
    : endpoint_(Endpoint::named(className)), fields_(std::move(fields)), imageData_(std::move(imageData)) {}

void BaseAPI::setStoreLookupUrl(std::string url) { lookupUrlSetting() = std::move(url); }

const std::string& BaseAPI::storeLookupUrl() { return lookupUrlSetting(); }

const kit::Json& BaseAPI::reply() const {
  const kit::Json* json = responseJSONObject();
  return json ? *json : nullJson();
}

bool BaseAPI::done() const { return kit::value::boolValue(kit::field(reply(), "done")); }

const kit::Json& BaseAPI::error() const { return kit::field(reply(), "error"); }

std::optional<std::string> BaseAPI::errorMsg() const {
  const kit::Json& message = kit::field(error(), "message");
  if (message.is_null()) return std::nullopt;
  return kit::value::description(message);
}

const kit::Json& BaseAPI::result() const { return kit::field(reply(), "result"); }

std::string BaseAPI::token() const { return SessionStore::text(SessionStore::shared().token()); }

// Adds its own "?", so `path` must not hold a query already.
std::string BaseAPI::getUrl(const std::string& path) const {
  return path + "?token=" + kit::text::percentEncode(token());
}

// The first entry wins if a name occurs twice. The reference points into this request, or to a
// static empty text.
const std::string& BaseAPI::field(std::string_view name) const {
  static const std::string none;
  for (const auto& [fieldName, value] : fields_) {
    if (fieldName == name) return value;
  }
  return none;
}

std::string BaseAPI::expandTemplate(std::string_view pattern) const {
  std::string url;
  while (!pattern.empty()) {
    auto open = pattern.find('{');
    auto close = open == std::string_view::npos ? open : pattern.find('}', open);
    // No placeholder is left, or a brace is never closed: the rest is copied unchanged.
    if (close == std::string_view::npos) {
      url += pattern;
      break;
    }
    url += pattern.substr(0, open);
    // For "{page}" open is 0 and close is 5, so 4 characters are the name.
    auto name = pattern.substr(open + 1, close - open - 1);
    url += kit::text::percentEncode(name == "token" ? token() : field(name));
    pattern = pattern.substr(close + 1);
  }
  return url;
}

std::string BaseAPI::requestUrl() const {
  switch (endpoint_.form) {
    case PathForm::Relative:
      return getUrl(std::string(endpoint_.path));
    case PathForm::FullUrl:
      // Joined without a separator: the base URL has to bring the slash, as the catalogue paths do
      // not start with one.
      return kit::HttpClient::shared().baseUrl() + expandTemplate(endpoint_.path);
    case PathForm::Outside:
      return storeLookupUrl();
  }
  return {};
}

kit::HttpMethod BaseAPI::requestMethod() const { return endpoint_.method; }

std::optional<kit::HttpArguments> BaseAPI::requestArgument() const {
  kit::HttpArguments arguments;
  for (const auto& pair : endpoint_.arguments) arguments.emplace_back(pair.key, field(pair.field));
  if (endpoint_.token == TokenPlacement::Argument || endpoint_.token == TokenPlacement::QueryAndArgument) {
    arguments.emplace_back("token", token());
  }
  if (arguments.empty()) return std::nullopt;
  return arguments;
}

kit::HttpRequest::MultipartBuilder BaseAPI::constructingBodyBlock() const {
  if (!endpoint_.upload || !imageData_) return {};
  const Upload upload = *endpoint_.upload;
  // The function owns copies of the row's upload and the image, so it can still run after this
  // request is gone.
  return [upload, data = *imageData_](kit::MultipartFormData& form) {
    form.appendFile(std::string(upload.partName), std::string(upload.fileName), std::string(upload.mimeType), data);
  };
}

const kit::Json* BaseAPI::accessorSource(std::string_view accessorName) const {
  const Accessor* row = endpoint_.accessor(accessorName);
  if (!row) return nullptr;
  // Done is the one guard tested here; with another guard the value passes whatever `done` says.
  if (row->guard == AccessorGuard::Done && !done()) return nullptr;
  const kit::Json& value = valueAtPath(reply(), row->keyPath);
  return value.is_null() ? nullptr : &value;
}

std::optional<kit::Json> BaseAPI::rawValue(std::string_view accessorName) const {
  const kit::Json* source = accessorSource(accessorName);
  if (!source) return std::nullopt;
  return *source;
}

}  // namespace lz
