/*
 * Creates the strip and lays it out once a shared_ptr owns it.
 */
#include "goods/OrderGoodsView.h"

namespace lz {

std::shared_ptr<OrderGoodsView> OrderGoodsView::create() {
  auto strip = std::make_shared<OrderGoodsView>(Passkey());
  strip->layoutPageSubviews();
  return strip;
}

}  // namespace lz
