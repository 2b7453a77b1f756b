#pragma once
// Readable log descriptions of dictionaries and arrays: one entry per line, texts as they
// are (Chinese stays Chinese), no trailing comma after the last entry. Only for a developer's
// own diagnostics: replies and arguments are never logged.
#include "kit/foundation/Json.h"

#include <string>

namespace lz::ext::dictionary {

// "{\n" + "\t<key> = <value>,\n" per entry + "}", the last comma removed.
std::string descriptionWithLocale(const kit::Json& dictionary);

}  // namespace lz::ext::dictionary

namespace lz::ext::array {

// "(\n" + "\t<element>,\n" per element + ")\n", the last comma removed.
std::string descriptionWithLocale(const kit::Json& array);

}  // namespace lz::ext::array
