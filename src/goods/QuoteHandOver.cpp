/*
 * Turns the reply to an order request into a filled confirmation screen and pushes it. handOver()
 * checks the reply, confirmation() copies its booked ("prepay") and ordinary ("common") groups and
 * the default address into the screen, and goodsAmount() adds up the groups. A group counts only
 * if lines() finds goods in it.
 */
#include "goods/QuoteHandOver.h"

#include "api/GoodsRequests.h"
#include "kit/foundation/Value.h"
#include "kit/ui/NavigationController.h"
#include "screen/Road.h"

namespace lz {

// Returns a copy, which confirmation() can move into the screen without touching the quote.
kit::Json QuoteHandOver::lines(const kit::Json& group) {
  const kit::Json& order = kit::field(group, "order");
  return order.is_array() ? order : kit::Json::array();
}

Money QuoteHandOver::goodsAmount(const kit::Json& quote) {
  const kit::Json& booked = kit::field(quote, "prepay");
  const kit::Json& ordinary = kit::field(quote, "common");
  Money amount;
  // The booked group counts with order_total_price, the ordinary one with order_goods_price. With
  // 30 and 50 the amount is 80; if the ordinary group has no lines it is 30, whatever price that
  // group names.
  if (!lines(booked).empty()) amount += Money::of(kit::field(booked, "order_total_price"));
  if (!lines(ordinary).empty()) amount += Money::of(kit::field(ordinary, "order_goods_price"));
  return amount;
}

std::shared_ptr<comfirmOrderViewController> QuoteHandOver::confirmation(const kit::Json& quote,
                                                                        const std::string& cartIds,
                                                                        bool isFirstOrder) {
  using kit::value::description;
  auto screen = std::make_shared<comfirmOrderViewController>();
  screen->setCartIds(cartIds);
  screen->setIsFirstOrder(isFirstOrder);
  screen->setIsFreeShipping(kit::value::boolValue(kit::field(quote, "free_postage")));
  screen->setShippingId("");
  const kit::Json& booked = kit::field(quote, "prepay");
  // Without lines none of the three booking setters is called, and the screen keeps its own
  // defaults; the ordinary group below works alike.
  if (kit::Json bookedLines = lines(booked); !bookedLines.empty()) {
    screen->setBookingArray(std::move(bookedLines));
    screen->setBookGoodsDataPrice(description(kit::field(booked, "order_goods_price")));
    screen->setBookGoodsDataNum(description(kit::field(booked, "order_goods_number")));
  }
  const kit::Json& ordinary = kit::field(quote, "common");
  if (kit::Json ordinaryLines = lines(ordinary); !ordinaryLines.empty()) {
    screen->setGoodsArray(std::move(ordinaryLines));
    screen->setGoodsDataPrice(description(kit::field(ordinary, "order_goods_price")));
    screen->setGoodsDataNum(description(kit::field(ordinary, "order_goods_number")));
  }
  const kit::Json& address = kit::field(quote, "default_address");
  // Only an id of 1 or more counts as an address; otherwise the address id and the labels stay
  // unset.
  if (kit::value::integerValue(kit::field(address, "id")) >= 1) {
    screen->setAddressId(description(kit::field(address, "id")));
    screen->orderAddressView()->showAddress(address);
  }
  screen->setAmount(goodsAmount(quote).text());
  return screen;
}

void QuoteHandOver::handOver(kit::ViewController& from, const CreateOrderApi& api, const std::string& cartIds,
                             bool isFirstOrder) {
  // A result that is no object holds no quote to show: the server's message appears and the
  // current screen stays.
  if (!api.result().is_object()) {
    RoadSupport::showRefusal(api.errorMsg());
    return;
  }
  auto screen = confirmation(api.result(), cartIds, isFirstOrder);
  screen->setHidesBottomBarWhenPushed(true);
  if (auto navigation = from.navigationController()) navigation->pushViewController(screen, true);
}

}  // namespace lz
