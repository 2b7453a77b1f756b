/*
 * Shares one flag between a guard and its hold: take() sets it, release() clears it.
 */
#include "screen/InFlightGuard.h"

#include <utility>

namespace lz {

InFlightGuard::Hold& InFlightGuard::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    // Frees the flag held so far; otherwise its guard would stay busy.
    release();
    busy_ = std::move(other.busy_);
  }
  return *this;
}

void InFlightGuard::Hold::release() {
  if (!busy_) return;
  *busy_ = false;
  busy_.reset();
}

InFlightGuard::Hold InFlightGuard::take() {
  if (*busy_) return Hold();
  *busy_ = true;
  return Hold(busy_);
}

}  // namespace lz
