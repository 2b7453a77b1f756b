/*
 * Creates the strip, then lays it out once construction is complete.
 */
#include "goods/BookingGoodsView.h"

namespace lz {

std::shared_ptr<BookingGoodsView> BookingGoodsView::create() {
  auto strip = std::make_shared<BookingGoodsView>(Passkey());
  strip->layoutPageSubviews();
  return strip;
}

}  // namespace lz
