#pragma once
// The request catalogue as data: one row per request class, saying how BaseAPI builds the
// exchange (method, path form, where the session token goes, the ordered key <- field pairs
// of the argument dictionary, the upload part) and which parsing accessors read the reply.
#include "kit/net/HttpRequest.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace lz {

enum class PathForm {
  Relative,  // getUrl(path): the client puts the base URL in front, the token follows "?token="
  FullUrl,   // the base URL followed by `path`, whose "{name}" placeholders take a field's value
             // (or the token for "{token}"), each percent-encoded
  Outside,   // the store's version lookup, configured apart from the API server
};

enum class TokenPlacement {
  UrlQuery,          // through getUrl (every Relative row)
  OwnQuery,          // "{token}" in the row's own URL template
  Argument,          // the argument `token` (form body for POST, query for GET)
  QueryAndArgument,  // both through getUrl and as the argument `token`
  None,
};

enum class AccessorGuard {
  Done,         // nothing unless the reply's `done` is true
  MapperError,  // nothing when the mapper reports an error
  None,         // no guard; a value that cannot be mapped still gives nothing
};

enum class AccessorKind { RecordList, Record, RawValue };

struct Accessor {
  std::string_view name;  // "orderArray"
  AccessorKind kind;
  AccessorGuard guard;
  std::string_view keyPath;  // "result", "result.data", ...
  std::string_view record;   // the record it builds, "" for a raw value
};

struct ArgumentPair {
  std::string_view key;    // what the server receives
  std::string_view field;  // the request's field it takes its value from
};

struct Upload {
  std::string_view field;  // the image-data field
  std::string_view partName;
  std::string_view fileName;
  std::string_view mimeType;
};

struct Endpoint {
  Endpoint(std::string_view className = {}, kit::HttpMethod method = kit::HttpMethod::Get,
           PathForm form = PathForm::Relative, std::string_view path = {},
           TokenPlacement token = TokenPlacement::UrlQuery, std::vector<ArgumentPair> arguments = {},
           std::optional<Upload> upload = std::nullopt, std::vector<Accessor> accessors = {})
      : className(className),
        method(method),
        form(form),
        path(path),
        token(token),
        arguments(std::move(arguments)),
        upload(std::move(upload)),
        accessors(std::move(accessors)) {}

  std::string_view className;
  kit::HttpMethod method = kit::HttpMethod::Get;
  PathForm form = PathForm::Relative;
  std::string_view path;
  TokenPlacement token = TokenPlacement::UrlQuery;
  std::vector<ArgumentPair> arguments;
  std::optional<Upload> upload;
  std::vector<Accessor> accessors;

  // Every row, grouped as the screens that send them.
  static const std::vector<Endpoint>& catalogue();
  // The row of a request class; an empty GET row for an unknown name.
  static const Endpoint& named(std::string_view className);

  const Accessor* accessor(std::string_view name) const;
};

}  // namespace lz
