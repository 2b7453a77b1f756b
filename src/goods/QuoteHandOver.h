#pragma once
// The one hand-over of a quote (the `result` of the quote reply) to a new order confirmation,
// used by the cart and the first-order goods screen alike: the lines and figures of the two
// groups (`prepay`: booked lines, `common`: ordinary lines), the free-postage flag, the goods
// amount and the default consignee address.
#include "goods/comfirmOrderViewController.h"
#include "kit/foundation/Json.h"
#include "kit/ui/ViewController.h"
#include "screen/Money.h"

#include <memory>
#include <string>

namespace lz {

class CreateOrderApi;

class QuoteHandOver {
 public:
  // The group's `order` lines; an empty list when it has none.
  static kit::Json lines(const kit::Json& group);
  // The booked group's `order_total_price` (when it has lines) and the ordinary group's
  // `order_goods_price` (when it has lines), in exact cents.
  static Money goodsAmount(const kit::Json& quote);

  // A confirmation screen with its inputs set from `quote`, not yet shown.
  static std::shared_ptr<comfirmOrderViewController> confirmation(const kit::Json& quote, const std::string& cartIds,
                                                                  bool isFirstOrder);
  // The answer of a quote that was done: its confirmation pushed on `from`'s stack with the
  // tab bar hidden; a quote of any other shape tells the server's message instead.
  static void handOver(kit::ViewController& from, const CreateOrderApi& api, const std::string& cartIds,
                       bool isFirstOrder);
};

}  // namespace lz
