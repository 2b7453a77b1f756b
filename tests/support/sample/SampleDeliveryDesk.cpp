/*
 * Answers the sample server's requests about shipping, drop-shipping, freight templates, delivery
 * addresses and regions from the shared SampleState. An agent ships an order itself through
 * deliveryOrderToShip and SampleState::shipOrder, or passes it on: deliveryForwardOptions quotes
 * the shipper's templates, then deliveryForward charges the agent and creates a second order
 * linked to the first. Records are looked up by id and compared with the calling agent before they
 * are shown or changed, and a failed check ends in Exchange::refused with a text for the user.
 * Templates and addresses each carry a default flag per owner, which the two MakeDefault helpers
 * keep to a single entry.
 */
#include "SampleDeliveryDesk.h"

#include "SampleAccountDesk.h"
#include "SampleMoney.h"
#include "SampleViews.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

#include <algorithm>

namespace lz::test {

namespace {

using Exchange = SampleExchange;

// --- Shipping ------------------------------------------------------------------------------

// The order the agent is to ship now, or the refusal.
SampleOrder* deliveryOrderToShip(Exchange& exchange, std::string& problem) {
  // The null test has to stay first, since the later branches read the order. `problem` is filled
  // exactly when null is returned, so callers test the pointer and pass the text on.
  SampleOrder* order = exchange.state().order(exchange.number("order_id"));
  if (!order || order->consignorId != exchange.me().id) {
    problem = "订单不存在";
  } else if (order->status != SampleOrderStatus::AwaitingShipment) {
    // The text names the order's present status, so the user sees why shipping is refused.
    problem = "订单状态为" + SampleState::statusText(order->status) + "，不能发货";
  } else if (order->isAgent) {
    // The status can't tell this case: deliveryForward leaves a passed-on order in
    // AwaitingShipment, so the flag is what stops the agent from shipping it as well.
    problem = "该订单已申请代发";
  } else if (!exchange.state().canShip(*order)) {
    problem = "库存不足，请申请上级代发";
  } else {
    return order;
  }
  return nullptr;
}

// The order is checked before the waybill, so an order that can't be shipped is reported even when
// the number is blank too. The waybill is trimmed before it is handed on.
kit::Json deliveryShip(Exchange& exchange) {
  std::string problem;
  SampleOrder* order = deliveryOrderToShip(exchange, problem);
  if (!order) return Exchange::refused(problem);
  const std::string waybill = exchange.value("logistics_sn");
  if (kit::text::isBlank(waybill)) return Exchange::refused("请输入快递单号");
  exchange.state().shipOrder(*order, kit::text::trim(waybill));
  return Exchange::done("ok");
}

// Saves one scanned code for an order the agent could ship now; the checks are the same as for
// shipping itself.
kit::Json deliveryScanGoods(Exchange& exchange) {
  SampleState& state = exchange.state();
  std::string problem;
  SampleOrder* order = deliveryOrderToShip(exchange, problem);
  if (!order) return Exchange::refused(problem);
  const std::string code = exchange.value("code");
  if (kit::text::isBlank(code)) return Exchange::refused("请扫描商品码");
  // The search covers the codes of all orders, not just this one, so a code saved for another
  // order is refused as well.
  if (std::any_of(state.goodsCodes.begin(), state.goodsCodes.end(), [&](const SampleGoodsCode& saved) { return saved.code == code; })) {
    return Exchange::refused("该商品码已扫描");
  }
  long long goodsId = exchange.number("goods_id");
  // A goods id of 0 stands for "not given". With a single order line there is nothing to choose,
  // so that line's goods are taken.
  if (goodsId == 0 && order->lines.size() == 1) goodsId = order->lines.front().goodsId;
  // With several lines the refusal carries the goods to choose from and the mark "choose_goods".
  // The client can then send the same code again with a goods_id.
  if (goodsId == 0) {
    kit::Json choices = kit::Json::array();
    for (const auto& line : order->lines) choices.push_back({{"goods_id", line.goodsId}, {"goods_name", line.name}});
    return Exchange::refused("请选择商品码对应的商品", choices, "choose_goods");
  }
  // The code is saved after every refusal is past. If it were saved before the goods were known,
  // the repeated request would fail as already scanned.
  state.goodsCodes.push_back({state.nextId(), order->id, goodsId, code, state.now});
  return Exchange::done({{"goods_id", goodsId}, {"number", 1}, {"code", kit::Json::array({code})}});
}

// Lists an order's saved codes for its consignor. The status isn't asked, so the list can still be
// read once the order has left AwaitingShipment.
kit::Json deliverySavedCodes(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleOrder* order = state.order(exchange.number("order_id"));
  if (!order || order->consignorId != exchange.me().id) return Exchange::refused("订单不存在");
  kit::Json saved = kit::Json::array();
  for (const auto& code : state.goodsCodes) {
    if (code.orderId != order->id) continue;
    // Stays empty when no line of the order has the code's goods id; the code is listed all the
    // same.
    std::string name;
    for (const auto& line : order->lines) {
      if (line.goodsId == code.goodsId) name = line.name;
    }
    const std::string at = SampleState::timeText(code.createdAt);
    saved.push_back({{"id", code.id}, {"order_id", code.orderId}, {"goods_id", code.goodsId}, {"goods_name", name},
                     {"number", 1}, {"code", kit::Json::array({code.code})}, {"is_old", 1}, {"created_at", at},
                     {"updated_at", at}});
  }
  return Exchange::done(saved);
}

kit::Json deliveryDeleteCode(Exchange& exchange) {
  SampleState& state = exchange.state();
  const long long orderId = exchange.number("order_id");
  const std::string code = exchange.value("code");
  const SampleOrder* order = state.order(orderId);
  if (!order || order->consignorId != exchange.me().id) return Exchange::refused("订单不存在");
  // Order and code must both match, so a code saved for another order stays. erase_if returns how
  // many entries it removed, and zero becomes the refusal below.
  const auto removed = std::erase_if(state.goodsCodes, [&](const SampleGoodsCode& saved) {
    return saved.orderId == orderId && saved.code == code;
  });
  return removed ? Exchange::done("ok") : Exchange::refused("商品码不存在");
}

// --- Shipping by the superior or the company -----------------------------------------------

long long deliveryShipperFor(Exchange& exchange, bool company) {
  // A parentId of 0 means there is no superior, so the company ships. With parent 12 the answer is
  // 12, unless `company` is set; with parent 0 it is kCompanyId either way.
  const long long parent = exchange.me().parentId;
  return company || parent == 0 ? SampleState::kCompanyId : parent;
}

// Finds the order the agent may pass on, or fills `problem` and returns null. Unlike shipping,
// this also accepts an order still awaiting approval, but turns away first orders and upgrade
// orders.
SampleOrder* deliveryOrderToForward(Exchange& exchange, std::string& problem) {
  SampleOrder* order = exchange.state().order(exchange.number("order_id"));
  if (!order || order->consignorId != exchange.me().id) {
    problem = "订单不存在";
  } else if (order->isAgent) {
    // A passed-on order is in AwaitingShipment, which the status test below would let through.
    // Without this branch it could be passed on, and paid for, a second time.
    problem = "已经申请代发";
  } else if (order->firstOrder) {
    problem = "下级首单不能代发";
  } else if (order->upgradeOrder) {
    problem = "下级升级单不能代发";
  } else if (order->status != SampleOrderStatus::AwaitingApproval && order->status != SampleOrderStatus::AwaitingShipment) {
    problem = "订单状态为" + SampleState::statusText(order->status) + "，不能申请代发";
  } else {
    return order;
  }
  return nullptr;
}

// Adds up weight times number over the lines: two items of 500 g and one of 300 g make 1300. Goods
// that are no longer found add nothing.
long long deliveryGrams(SampleState& state, const SampleOrder& order) {
  long long grams = 0;
  for (const auto& line : order.lines) {
    if (const SampleGoods* goods = state.findGoods(line.goodsId)) {
      grams = SampleMoney::add(grams, SampleMoney::times(goods->weightGrams, line.number));
    }
  }
  return grams;
}

kit::Json deliveryForwardOptions(Exchange& exchange) {
  SampleState& state = exchange.state();
  std::string problem;
  const SampleOrder* order = deliveryOrderToForward(exchange, problem);
  if (!order) return Exchange::refused(problem);
  const bool company = exchange.number("company") >= 1;
  // Uses the same rule as deliveryForward, which refuses a template that isn't the shipper's. If
  // the two differed, the options offered here could not be used.
  const long long shipper = deliveryShipperFor(exchange, company);
  kit::Json options = kit::Json::array();
  for (const auto& freight : state.freightTemplates) {
    if (freight.ownerId != shipper) continue;
    // The price comes from the same freight and weight calls as the later charge, so the quoted
    // freight matches what is taken while order and template stay unchanged.
    const long long price = SampleState::freight(freight, deliveryGrams(state, *order));
    kit::Json option = SampleViews::freightTemplate(state, freight);
    option["text"] = "由" + state.agentName(shipper) + "使用" + state.templateName(freight) + "代发，运费￥" +
                     SampleMoney::text(price) + "，货款按您的进货价从余额扣除，确定申请吗？";
    options.push_back(option);
  }
  // A shipper without templates gives an empty list, not a refusal.
  return Exchange::done(options);
}

// The agent buys the goods of its subordinate's order from the shipper, who sends them to
// the subordinate's address: a drop-shipping order linked both ways.
kit::Json deliveryForward(Exchange& exchange, bool company) {
  SampleState& state = exchange.state();
  SampleAgent& me = exchange.me();
  std::string problem;
  SampleOrder* original = deliveryOrderToForward(exchange, problem);
  if (!original) return Exchange::refused(problem);
  const long long shipper = deliveryShipperFor(exchange, company);
  const SampleFreightTemplate* freight = state.freightTemplate(exchange.number("freight_template_id"));
  // The template has to belong to the shipper, so the agent can't pay freight by its own or a
  // third agent's rates.
  if (!freight || freight->ownerId != shipper) return Exchange::refused("请选择代发快递");
  SampleOrder drop;
  drop.id = state.nextId();
  drop.sn = state.newOrderSn();
  drop.buyerId = me.id;
  drop.consignorId = shipper;
  // The new order skips approval because it is paid from the balance right here.
  drop.status = SampleOrderStatus::AwaitingShipment;
  // The line is copied on purpose: its price is changed below, while the original order keeps the
  // prices its buyer was given.
  for (auto line : original->lines) {
    // The agent buys at the price of its own level. For goods that are no longer found, the price
    // from the original line stays.
    if (const SampleGoods* goods = state.findGoods(line.goodsId)) line.unitPrice = SampleState::userPrice(*goods, me.level);
    drop.goodsPrice = SampleMoney::add(drop.goodsPrice, SampleMoney::times(line.unitPrice, line.number));
    drop.lines.push_back(line);
  }
  drop.freightPrice = SampleState::freight(*freight, deliveryGrams(state, *original));
  drop.freightTemplateId = freight->id;
  drop.expressName = state.courierName(freight->courierId);
  drop.consignee = original->consignee;
  // One half of the link; the original gets the new order's id in toAgentOrderId below.
  drop.fromAgentOrderId = original->id;
  drop.createdAt = state.now;
  const long long total = SampleMoney::add(drop.goodsPrice, drop.freightPrice);
  // The last refusal, placed before the first change to the balance or the orders. With goods of
  // 10000 and freight of 800 the total is 10800: a balance of 10799 is refused, and one of 10800
  // goes through and ends at 0.
  if (me.balance < total) return Exchange::refused("余额不足，请先充值");
  state.move(me, SampleMovement::OrderPayment, -total);
  original->isAgent = true;
  original->toAgentOrderId = drop.id;
  // An order that was still awaiting approval moves on here, so passing it on also settles its
  // approval.
  original->status = SampleOrderStatus::AwaitingShipment;
  original->expressName = drop.expressName;
  // The new order is added last. Should the container move its elements to grow, `original` would
  // no longer be valid, so the changes to it must come before.
  state.orders.push_back(drop);
  return Exchange::done("ok");
}

// The two paths differ in the shipper alone; these wrappers fix that choice, since a route's
// handler takes just the exchange.
kit::Json deliveryForwardToSuperior(Exchange& exchange) { return deliveryForward(exchange, false); }
kit::Json deliveryForwardToCompany(Exchange& exchange) { return deliveryForward(exchange, true); }

kit::Json deliveryTrace(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleOrder* order = state.order(exchange.number("order_id"));
  const long long me = exchange.me().id;
  // Both sides of an order may follow the parcel: the buyer and the one who ships it.
  if (!order || (order->buyerId != me && order->consignorId != me)) return Exchange::refused("订单不存在");
  if (order->logisticsSn.empty()) return Exchange::refused("订单尚未发货");
  const std::string picture = order->lines.empty() ? "" : order->lines.front().picture;
  // The answer is a list holding a single parcel. The traces are worked out from the order and the
  // present time, so they can change between requests.
  return Exchange::done(kit::Json::array({{{"goodsImg", SampleViews::pictureUrl(state, picture)},
                                           {"express_name", order->expressName},
                                           {"logistics_sn", order->logisticsSn},
                                           {"traces", SampleViews::traces(*order, state.now)}}}));
}

// --- Freight templates ---------------------------------------------------------------------

kit::Json deliveryTemplates(Exchange& exchange) {
  SampleState& state = exchange.state();
  kit::Json templates = kit::Json::array();
  for (const auto& freight : state.freightTemplates) {
    // Shows the caller its own templates; those of a shipper are seen through
    // deliveryForwardOptions.
    if (freight.ownerId == exchange.me().id) templates.push_back(SampleViews::freightTemplate(state, freight));
  }
  return Exchange::done(templates);
}

// Sets the chosen template's flag and clears the owner's others in one pass. An id that isn't the
// owner's would leave the owner without a default, so callers make sure of the ownership first.
void deliveryMakeDefaultTemplate(SampleState& state, long long ownerId, long long id) {
  for (auto& freight : state.freightTemplates) {
    if (freight.ownerId == ownerId) freight.isDefault = freight.id == id;
  }
}

// Reads the weight with the money parser, so both accept the same number format. Text that doesn't
// parse is refused, and so are zero and negative values.
bool deliveryIsWeight(const std::string& text) {
  const auto grams = SampleMoney::parse(text);
  return grams && *grams > 0;
}

kit::Json deliveryAddTemplate(Exchange& exchange) {
  SampleState& state = exchange.state();
  const long long courierId = exchange.number("express_id");
  const long long provinceId = exchange.number("province_id");
  // An empty name is how an unknown courier id shows itself.
  if (state.courierName(courierId).empty()) return Exchange::refused("请选择快递公司");
  const SampleRegion* province = state.region(provinceId);
  // The region must exist and be a province, whose id is a multiple of 10000: 440000 passes, while
  // 440100 leaves 100 and is refused.
  if (!province || provinceId % 10000 != 0) return Exchange::refused("请选择省份");
  const auto firstPrice = SampleMoney::parse(exchange.value("first_weight_price"));
  const auto addedPrice = SampleMoney::parse(exchange.value("added_weight_price"));
  if (!deliveryIsWeight(exchange.value("first_weight")) || !deliveryIsWeight(exchange.value("added_weight"))) {
    return Exchange::refused("请输入正确的重量");
  }
  // This asks whether the prices could be read, not how high they are, so a price of zero isn't
  // refused, unlike a weight of zero.
  if (!firstPrice || !addedPrice) return Exchange::refused("请输入正确的价格");
  SampleFreightTemplate freight{state.nextId(), exchange.me().id, courierId, provinceId, exchange.value("first_weight"),
                                *firstPrice, exchange.value("added_weight"), *addedPrice, false};
  // Asked before the new template is added, which would otherwise count itself, so that `first`
  // could never be true.
  const bool first = std::none_of(state.freightTemplates.begin(), state.freightTemplates.end(),
                                  [&](const SampleFreightTemplate& other) { return other.ownerId == exchange.me().id; });
  state.freightTemplates.push_back(freight);
  // The template was stored without the flag, so it must already be in the list for this call to
  // find and mark it.
  if (first || exchange.value("is_default") == "1") deliveryMakeDefaultTemplate(state, exchange.me().id, freight.id);
  return Exchange::done("ok");
}

kit::Json deliveryDeleteTemplate(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleFreightTemplate* freight = state.freightTemplate(exchange.number("id"));
  if (!freight || freight->ownerId != exchange.me().id) return Exchange::refused("运费模板不存在");
  // The id is copied because `freight` points into the list that is about to change; reading it
  // during the erase could give another template's id.
  const long long id = freight->id;
  std::erase_if(state.freightTemplates, [&](const SampleFreightTemplate& other) { return other.id == id; });
  return Exchange::done("ok");
}

kit::Json deliveryDefaultTemplate(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleFreightTemplate* freight = state.freightTemplate(exchange.number("id"));
  if (!freight || freight->ownerId != exchange.me().id) return Exchange::refused("运费模板不存在");
  deliveryMakeDefaultTemplate(state, exchange.me().id, freight->id);
  return Exchange::done("ok");
}

kit::Json deliveryCouriers(Exchange& exchange) {
  kit::Json couriers = kit::Json::array();
  for (const auto& courier : exchange.state().couriers) couriers.push_back({{"id", courier.id}, {"express_name", courier.name}});
  return Exchange::done(couriers);
}

// --- Addresses and regions -----------------------------------------------------------------

SampleAddress* deliveryAddress(SampleState& state, long long agentId, long long id) {
  // Id and owner must both match, so another agent's address looks like a missing one. The pointer
  // leads into the state and is meant for use before the list changes.
  for (auto& address : state.addresses) {
    if (address.id == id && address.agentId == agentId) return &address;
  }
  return nullptr;
}

// Reads the form into `address`; answers what is wrong with it, "" when nothing.
std::string deliveryReadAddress(Exchange& exchange, SampleAddress& address) {
  const SampleState& state = exchange.state();
  // The fields are filled before they are checked, so after a refusal `address` holds the faulty
  // input. Callers therefore pass an object that isn't in the state yet. The id, the owner and the
  // default flag aren't touched.
  address.name = exchange.value("name");
  address.mobile = exchange.value("phone_number");
  address.provinceId = exchange.number("province_id");
  address.cityId = exchange.number("city_id");
  address.areaId = exchange.number("area_id");
  address.street = exchange.value("address");
  if (kit::text::isBlank(address.name)) return "请输入收货人姓名";
  if (!SampleAccountDesk::isMobile(address.mobile)) return "请输入正确的手机号码";
  const SampleRegion* province = state.region(address.provinceId);
  if (!province) return "请选择所在地区";
  const SampleRegion* city = nullptr;
  // The city is looked for among the chosen province's children, and the area among the city's, so
  // three existing ids that don't belong together are refused.
  for (const auto& candidate : province->children) {
    if (candidate.id == address.cityId) city = &candidate;
  }
  if (!city) return "请选择所在地区";
  const bool areaFits = std::any_of(city->children.begin(), city->children.end(),
                                    [&](const SampleRegion& area) { return area.id == address.areaId; });
  // Some cities may have no areas; for those an area id of 0 is right. Where the city does have
  // areas, 0 is refused unless one of them has that id.
  if (!areaFits && !(city->children.empty() && address.areaId == 0)) return "请选择所在地区";
  if (kit::text::isBlank(address.street)) return "请输入详细地址";
  return "";
}

// Works as deliveryMakeDefaultTemplate does, for addresses: the id must be one of the agent's own,
// or no default is left.
void deliveryMakeDefaultAddress(SampleState& state, long long agentId, long long id) {
  for (auto& address : state.addresses) {
    if (address.agentId == agentId) address.isDefault = address.id == id;
  }
}

kit::Json deliveryAddresses(Exchange& exchange) {
  SampleState& state = exchange.state();
  kit::Json addresses = kit::Json::array();
  for (const auto& address : state.addresses) {
    if (address.agentId == exchange.me().id) addresses.push_back(SampleViews::address(state, address));
  }
  return Exchange::done(addresses);
}

kit::Json deliveryAddAddress(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleAddress address;
  if (auto problem = deliveryReadAddress(exchange, address); !problem.empty()) return Exchange::refused(problem);
  address.id = state.nextId();
  address.agentId = exchange.me().id;
  // Asked before the address is added, so it can't count itself. An agent's first address becomes
  // the default; later ones need the default request.
  const bool first = std::none_of(state.addresses.begin(), state.addresses.end(),
                                  [&](const SampleAddress& other) { return other.agentId == address.agentId; });
  address.isDefault = first;
  state.addresses.push_back(address);
  // The new id goes back, so the client can use the address without loading the list again.
  return Exchange::done({{"id", address.id}});
}

kit::Json deliveryChangeAddress(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleAddress* stored = deliveryAddress(state, exchange.me().id, exchange.number("id"));
  if (!stored) return Exchange::refused("收货地址不存在");
  // The form is read into a copy, so a refused change leaves the stored address whole. The copy
  // brings the id, owner and default flag along.
  SampleAddress changed = *stored;
  if (auto problem = deliveryReadAddress(exchange, changed); !problem.empty()) return Exchange::refused(problem);
  *stored = changed;
  return Exchange::done("ok");
}

kit::Json deliveryDeleteAddress(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleAddress* stored = deliveryAddress(state, exchange.me().id, exchange.number("id"));
  if (!stored) return Exchange::refused("收货地址不存在");
  // Both values are taken before the erase, after which `stored` no longer points to this address.
  const long long id = stored->id;
  const bool wasDefault = stored->isDefault;
  std::erase_if(state.addresses, [&](const SampleAddress& address) { return address.id == id; });
  // The default passes to the agent's first remaining address in stored order. If none is left the
  // loop changes nothing, and the next address added becomes the default by being the first.
  if (wasDefault) {
    for (auto& address : state.addresses) {
      if (address.agentId != exchange.me().id) continue;
      address.isDefault = true;
      break;
    }
  }
  return Exchange::done("ok");
}

kit::Json deliveryDefaultAddress(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleAddress* stored = deliveryAddress(state, exchange.me().id, exchange.number("id"));
  if (!stored) return Exchange::refused("收货地址不存在");
  deliveryMakeDefaultAddress(state, exchange.me().id, stored->id);
  return Exchange::done("ok");
}

// Sends the whole tree of provinces, cities and areas at once, building the inner lists before the
// row that holds them. A city without areas gets an empty list, the case in which
// deliveryReadAddress accepts area id 0.
kit::Json deliveryRegions(Exchange& exchange) {
  kit::Json provinces = kit::Json::array();
  for (const auto& province : exchange.state().provinces) {
    kit::Json cities = kit::Json::array();
    for (const auto& city : province.children) {
      kit::Json areas = kit::Json::array();
      for (const auto& area : city.children) areas.push_back({{"id", area.id}, {"name", area.name}});
      cities.push_back({{"id", city.id}, {"name", city.name}, {"area", areas}});
    }
    provinces.push_back({{"id", province.id}, {"name", province.name}, {"city", cities}});
  }
  return Exchange::done(provinces);
}

}  // namespace

void SampleDeliveryDesk::addTo(SampleRoutes& routes) {
  // Shipping with and without scanned codes ends in the same handler, which doesn't ask for saved
  // codes itself.
  routes.add("POST", "deliveryOrderDoNotScanCode", deliveryShip);
  routes.add("POST", "deliveryOrder", deliveryShip);
  routes.add("POST", "deliveryScanGoods", deliveryScanGoods);
  routes.add("GET", "getSaveGoodsCode", deliverySavedCodes);
  routes.add("POST", "delSaveGoodsCode", deliveryDeleteCode);
  // Comes before the next two requests: the client picks one of the options and sends its template
  // id to whichever of them matches the shipper.
  routes.add("POST", "agentChooseFreight", deliveryForwardOptions);
  routes.add("POST", "agentOrder", deliveryForwardToSuperior);
  routes.add("POST", "companyAgentOrder", deliveryForwardToCompany);
  routes.add("GET", "seeLogistics", deliveryTrace);
  routes.add("GET", "freightTemplate", deliveryTemplates);
  routes.add("POST", "freightTemplate/add", deliveryAddTemplate);
  routes.add("POST", "freightTemplate/del", deliveryDeleteTemplate);
  routes.add("POST", "freightTemplate/default", deliveryDefaultTemplate);
  routes.add("GET", "express", deliveryCouriers);
  routes.add("GET", "userAddress", deliveryAddresses);
  routes.add("POST", "userAddress/add", deliveryAddAddress);
  routes.add("POST", "userAddress/update", deliveryChangeAddress);
  routes.add("POST", "userAddress/del", deliveryDeleteAddress);
  routes.add("POST", "userAddress/default", deliveryDefaultAddress);
  routes.add("GET", "province/newProvinceCityArea", deliveryRegions);
}

}  // namespace lz::test
