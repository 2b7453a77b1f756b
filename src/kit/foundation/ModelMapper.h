#pragma once
// The one JSON-to-record mapper. A record is a plain struct with typed fields and one table
// that maps each property to its JSON key:
//
//   struct LevelModel {
//     std::string levelId;
//     std::string name;
//     static const kit::ModelTable<LevelModel>& modelTable() {
//       static const auto table = kit::ModelTable<LevelModel>()
//           .map("levelId", "id", &LevelModel::levelId)
//           .map("name", "name", &LevelModel::name);
//       return table;
//     }
//     void didMap(const kit::Json& source);  // optional post-mapping hook
//   };
//
//   auto one = kit::mapObject<LevelModel>(reply);   // empty on a mis-shaped input
//   auto all = kit::mapList<LevelModel>(list);
//
// Field kinds: std::string (the value's "%@" description, so numbers and texts read alike),
// long long, int, double, bool (through kit::value), kit::Json (as given), another record,
// std::vector of records or of texts. A missing key or a null leaves the field's default.
// A key may be a dotted path ("goods.name"). Nothing throws.
#include "kit/foundation/Json.h"
#include "kit/foundation/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace kit {

template <class T>
concept MappedRecord = requires { T::modelTable(); };

template <class T>
std::optional<T> mapObject(const Json& json, std::string* error = nullptr);
template <class T>
std::optional<std::vector<T>> mapList(const Json& json, std::string* error = nullptr);

namespace mapper_detail {

template <class>
struct IsVector : std::false_type {};
template <class U>
struct IsVector<std::vector<U>> : std::true_type {
  using Element = U;
};

inline const Json& lookup(const Json& json, const std::string& key) {
  if (key.find('.') == std::string::npos) return field(json, key);
  const Json* at = &json;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = key.find('.', start);
    at = &field(*at, std::string_view(key).substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return *at;
    start = dot + 1;
  }
}

template <class F>
void assign(F& out, const Json& v) {
  if constexpr (std::is_same_v<F, std::string>) {
    out = value::description(v);
  } else if constexpr (std::is_same_v<F, bool>) {
    out = value::boolValue(v);
  } else if constexpr (std::is_integral_v<F>) {
    out = static_cast<F>(value::integerValue(v));
  } else if constexpr (std::is_floating_point_v<F>) {
    out = static_cast<F>(value::doubleValue(v));
  } else if constexpr (std::is_same_v<F, Json>) {
    out = v;
  } else if constexpr (MappedRecord<F>) {
    if (auto mapped = mapObject<F>(v)) out = std::move(*mapped);
  } else if constexpr (IsVector<F>::value) {
    using E = typename IsVector<F>::Element;
    if (!v.is_array()) return;
    F list;
    for (const auto& item : v) {
      if constexpr (MappedRecord<E>) {
        if (auto mapped = mapObject<E>(item)) list.push_back(std::move(*mapped));
      } else {
        E element{};
        assign(element, item);
        list.push_back(std::move(element));
      }
    }
    out = std::move(list);
  } else {
    static_assert(sizeof(F) == 0, "field kind not supported by the model mapper");
  }
}

}  // namespace mapper_detail

template <class T>
class ModelTable {
 public:
  struct Row {
    std::string property;
    std::string key;
    std::function<void(T&, const Json&)> assign;
  };

  template <class F>
  ModelTable& map(std::string property, std::string key, F T::*member) {
    rows_.push_back(Row{std::move(property), std::move(key),
                        [member](T& record, const Json& v) { mapper_detail::assign(record.*member, v); }});
    return *this;
  }

  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

template <class T>
std::optional<T> mapObject(const Json& json, std::string* error) {
  static_assert(MappedRecord<T>, "a record needs a static modelTable()");
  if (!json.is_object()) {
    if (error) *error = "expected an object";
    return std::nullopt;
  }
  T record{};
  for (const auto& row : T::modelTable().rows()) {
    const Json& v = mapper_detail::lookup(json, row.key);
    if (v.is_null()) continue;
    row.assign(record, v);
  }
  if constexpr (requires(T& r) { r.didMap(json); }) record.didMap(json);
  return record;
}

template <class T>
std::optional<std::vector<T>> mapList(const Json& json, std::string* error) {
  if (!json.is_array()) {
    if (error) *error = "expected a list";
    return std::nullopt;
  }
  std::vector<T> records;
  records.reserve(json.size());
  for (const auto& item : json) {
    auto mapped = mapObject<T>(item, error);
    if (!mapped) return std::nullopt;
    records.push_back(std::move(*mapped));
  }
  return records;
}

}  // namespace kit
