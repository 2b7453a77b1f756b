#pragma once
// JSON values as the server and the stores carry them. Objects keep their insertion order,
// so arguments and stored files come out in a stable order.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace kit {

using Json = nlohmann::ordered_json;

}  // namespace kit

// The JSON type's member functions are compiled once, in Json.cpp, rather than in every file
// that uses them.
extern template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace kit {

// Guarded access: a missing key, a non-object, a missing index or a non-array all answer
// the shared null value, so chains like field(field(reply, "result"), "data") never throw.
const Json& field(const Json& object, std::string_view key);
const Json& element(const Json& array, std::size_t index);
bool hasField(const Json& object, std::string_view key);

// Parses text; answers a discarded value (is_discarded()) when it is not JSON.
Json parseJson(std::string_view text);

}  // namespace kit
