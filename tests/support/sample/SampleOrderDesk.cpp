/*
 * Answers the requests about an agent's orders, both those it bought and those it ships for
 * subordinates. Each handler reads its arguments from the exchange, checks that the order concerns
 * the agent of the session, then checks its state, and only then changes anything. Handlers use
 * the session's agent without testing for it, so it must be set before they run. A refusal is an
 * ordinary reply with words to show.
 */
#include "SampleOrderDesk.h"

#include "SampleMoney.h"
#include "SampleViews.h"

#include <algorithm>

namespace lz::test {

namespace {

using Exchange = SampleExchange;

// Newest first, from the index of the agent's orders: a page costs the same however many
// orders the server holds.
kit::Json orderList(Exchange& exchange, bool child) {
  SampleState& state = exchange.state();
  const auto page = exchange.page();
  if (!page) return Exchange::refused(Exchange::kBadPage);
  const std::string status = exchange.value("status");
  // `child` picks the orders the agent ships; otherwise these are the ones it bought.
  const auto newestFirst = SampleViews::newestFirst(state.ordersOf(exchange.me().id, child));
  const auto row = [&](std::size_t at) { return SampleViews::order(state, state.orders[at]); };
  if (status.empty()) return Exchange::done(SampleViews::pageOf(newestFirst, *page, row));
  const SampleState::OrderFilter matches = SampleState::orderFilter(status);
  // The index knows nothing of states, so a filtered list has to look at the orders themselves.
  const auto keep = [&](std::size_t at) { return matches(state.orders[at]); };
  return Exchange::done(SampleViews::pageOf(newestFirst, *page, keep, row));
}

kit::Json orderOwnList(Exchange& exchange) { return orderList(exchange, false); }
kit::Json orderChildList(Exchange& exchange) { return orderList(exchange, true); }

kit::Json orderOwnCounters(Exchange& exchange) {
  return Exchange::done(SampleViews::counters(exchange.state().orderCounters(exchange.me().id, false)));
}

kit::Json orderChildCounters(Exchange& exchange) {
  return Exchange::done(SampleViews::counters(exchange.state().orderCounters(exchange.me().id, true)));
}

kit::Json orderDetail(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleOrder* order = state.order(exchange.number("order_id"));
  const long long me = exchange.me().id;
  // Buyer and shipper may both look. Anyone else gets the same words as for an unknown id, so the
  // reply does not reveal that the order exists.
  if (!order || (order->buyerId != me && order->consignorId != me)) return Exchange::refused("订单不存在");
  return Exchange::done(SampleViews::orderDetail(state, *order));
}

kit::Json orderConfirmReceipt(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleOrder* order = state.order(exchange.number("order_id"));
  // Only the buyer confirms receipt; the shipper is refused here.
  if (!order || order->buyerId != exchange.me().id) return Exchange::refused("订单不存在");
  if (order->status != SampleOrderStatus::Shipped) return Exchange::refused("订单尚未发货");
  // An order with a positive `fromAgentOrderId` is not confirmed by its buyer: the refusal says
  // the subordinate does that.
  if (order->fromAgentOrderId > 0) return Exchange::refused("代发订单由下级确认收货");
  state.finishOrder(*order);
  return Exchange::done("ok");
}

// An order of one of the agent's subordinates in the state `status`, or the refusal.
SampleOrder* orderToHandle(Exchange& exchange, SampleOrderStatus status, std::string& problem) {
  SampleOrder* order = exchange.state().order(exchange.number("order_id"));
  if (!order || order->consignorId != exchange.me().id) {
    problem = "订单不存在";
    return nullptr;
  }
  if (order->status != status) {
    problem = "订单状态为" + SampleState::statusText(order->status) + "，不能操作";
    return nullptr;
  }
  return order;
}

kit::Json orderApprove(Exchange& exchange) {
  std::string problem;
  SampleOrder* order = orderToHandle(exchange, SampleOrderStatus::AwaitingApproval, problem);
  if (!order) return Exchange::refused(problem);
  // Leaving AwaitingApproval also shuts out a second approval or a later cancellation, as both ask
  // for that state.
  order->status = SampleOrderStatus::AwaitingShipment;
  return Exchange::done("ok");
}

kit::Json orderCancel(Exchange& exchange) {
  SampleState& state = exchange.state();
  std::string problem;
  SampleOrder* order = orderToHandle(exchange, SampleOrderStatus::AwaitingApproval, problem);
  if (!order) return Exchange::refused(problem);
  // Tested before the state changes, so a refused cancellation leaves the order as it was.
  if (order->firstOrder || order->upgradeOrder) return Exchange::refused("首单和升级单不能取消");
  // Once cancelled, the order fails the state check of a repeated request, so the refund is made
  // only once.
  order->status = SampleOrderStatus::Cancelled;
  if (SampleAgent* buyer = state.agent(order->buyerId)) {
    // Goods and freight go back together: 128000 and 1200 cents refund 129200, which is 1292.00.
    state.move(*buyer, SampleMovement::Refund, SampleMoney::add(order->goodsPrice, order->freightPrice));
  }
  return Exchange::done("ok");
}

}  // namespace

// Reading routes are GET and those that change an order are POST. The path is what clients call,
// so renaming a handler is harmless but changing a path is not.
void SampleOrderDesk::addTo(SampleRoutes& routes) {
  routes.add("GET", "order", orderOwnList);
  routes.add("GET", "order/child", orderChildList);
  routes.add("GET", "orderInfo", orderDetail);
  routes.add("GET", "orderNumber", orderOwnCounters);
  routes.add("GET", "childOrderNumber", orderChildCounters);
  routes.add("POST", "doneOrder", orderConfirmReceipt);
  routes.add("POST", "auditOrder", orderApprove);
  routes.add("POST", "cancelOrder", orderCancel);
}

}  // namespace lz::test
