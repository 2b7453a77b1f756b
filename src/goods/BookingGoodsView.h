#pragma once
// The goods strip of the booked (pre-order) lines of an order being confirmed, titled "预订单".
#include "goods/GoodsStripView.h"

#include <memory>

namespace lz {

class BookingGoodsView : public GoodsStripView {
 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static std::shared_ptr<BookingGoodsView> create();
  explicit BookingGoodsView(Passkey) : GoodsStripView("预订单") {}
};

}  // namespace lz
