#include "SampleOrderDesk.h"

#include "SampleViews.h"

#include <algorithm>

namespace lz::test {

namespace {

using Exchange = SampleExchange;

// Newest first.
kit::Json orderList(Exchange& exchange, bool child) {
  SampleState& state = exchange.state();
  const std::string status = exchange.value("status");
  std::vector<const SampleOrder*> chosen;
  for (const auto& order : state.orders) {
    const long long owner = child ? order.consignorId : order.buyerId;
    if (owner == exchange.me().id && SampleState::matchesFilter(order, status)) chosen.push_back(&order);
  }
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const SampleOrder* a, const SampleOrder* b) { return a->createdAt > b->createdAt; });
  std::vector<kit::Json> rows;
  for (const auto* order : chosen) rows.push_back(SampleViews::order(state, *order));
  return Exchange::done(SampleViews::page(rows, std::max<long long>(1, exchange.number("page"))));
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
  if (!order || (order->buyerId != me && order->consignorId != me)) return Exchange::refused("订单不存在");
  return Exchange::done(SampleViews::orderDetail(state, *order));
}

kit::Json orderConfirmReceipt(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleOrder* order = state.order(exchange.number("order_id"));
  if (!order || order->buyerId != exchange.me().id) return Exchange::refused("订单不存在");
  if (order->status != SampleOrderStatus::Shipped) return Exchange::refused("订单尚未发货");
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
  order->status = SampleOrderStatus::AwaitingShipment;
  return Exchange::done("ok");
}

kit::Json orderCancel(Exchange& exchange) {
  SampleState& state = exchange.state();
  std::string problem;
  SampleOrder* order = orderToHandle(exchange, SampleOrderStatus::AwaitingApproval, problem);
  if (!order) return Exchange::refused(problem);
  if (order->firstOrder || order->upgradeOrder) return Exchange::refused("首单和升级单不能取消");
  order->status = SampleOrderStatus::Cancelled;
  if (SampleAgent* buyer = state.agent(order->buyerId)) {
    state.move(*buyer, SampleMovement::Refund, order->goodsPrice + order->freightPrice);
  }
  return Exchange::done("ok");
}

}  // namespace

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
