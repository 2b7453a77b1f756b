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

// Nothing we read nests lists and objects deeper than this: the server sends a few levels.
// Deeper text is refused where it is parsed, and the stores refuse to keep deeper values, so
// that no copy, comparison or conversion to text recurses without bound.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses text; answers a discarded value (is_discarded()) when it is not JSON (a NUL byte
// anywhere included) or nests deeper than kMaxJsonDepth.
Json parseJson(std::string_view text);

// Whether the lists and objects of the text (or value) nest more than `depth` levels: "[]"
// and "{}" are one level, a number or a text none. Neither recurses; the text is only
// scanned for brackets outside strings, so it need not be valid JSON.
bool textNestsDeeperThan(std::string_view text, std::size_t depth);
bool valueNestsDeeperThan(const Json& value, std::size_t depth);

}  // namespace kit
