#pragma once
// A view property built on first access:
//
//   const std::shared_ptr<kit::Label>& Screen::titleLabel() {
//     return lazy(titleLabel_, [] { return std::make_shared<kit::Label>(); });
//   }
#include <memory>

namespace lz {

template <class T, class Make>
const std::shared_ptr<T>& lazy(std::shared_ptr<T>& slot, Make make) {
  if (!slot) slot = make();
  return slot;
}

}  // namespace lz
