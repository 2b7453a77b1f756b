#pragma once
// A row (or item) in a section of a list.
#include <compare>

namespace kit {

struct IndexPath {
  long section = 0;
  long row = 0;

  static IndexPath forRow(long row, long section) { return IndexPath{section, row}; }
  static IndexPath forItem(long item, long section) { return IndexPath{section, item}; }
  long item() const { return row; }
  auto operator<=>(const IndexPath&) const = default;
};

}  // namespace kit
