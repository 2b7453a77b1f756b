#pragma once
// The goods strip of the ordinary lines of an order being confirmed, titled "普通订单".
#include "goods/GoodsStripView.h"

#include <memory>

namespace lz {

class OrderGoodsView : public GoodsStripView {
 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static std::shared_ptr<OrderGoodsView> create();
  explicit OrderGoodsView(Passkey) : GoodsStripView("普通订单") {}
};

}  // namespace lz
