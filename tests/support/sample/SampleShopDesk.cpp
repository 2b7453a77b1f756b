/*
 * Serves the shop: browsing goods, filling the cart, quoting an order and paying for it. The
 * handlers work on the state that the exchange carries, for the agent the server has set on it.
 * Confirming and paying both go through shopQuote(), which splits the chosen cart lines into
 * pieces served from stock and pieces booked beyond it, and adds freight. Confirming only shows
 * that quote, while paying works it out afresh, makes its checks and then changes stock, balance,
 * cart, level, messages and orders. Pointers to cart lines and goods point into the state's own
 * lists, so they must not be used once those lists change.
 */
#include "SampleShopDesk.h"

#include "SampleMoney.h"
#include "SampleViews.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <sstream>

namespace lz::test {

namespace {

using Exchange = SampleExchange;

constexpr const char* kShopTooManyPieces = "超出最大购买数量";

// An agent without a parent buys from the company; anyone else buys from the parent. Orders,
// freight templates and the courier list rely on this same rule.
long long shopConsignor(const SampleAgent& agent) { return agent.parentId ? agent.parentId : SampleState::kCompanyId; }

// "12,15" (or "12,15," and spaces) as ids, each once.
std::vector<long long> shopIdList(const std::string& text) {
  std::vector<long long> ids;
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ',')) {
    const long long id = kit::value::integerValue(kit::Json(item));
    // Dropping repeats matters for the quote: "12,15,12" gives 12 and 15, where a second 12 would
    // be quoted and charged twice.
    if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

// --- Catalogue -----------------------------------------------------------------------------

kit::Json shopCategories(Exchange& exchange) {
  kit::Json categories = kit::Json::array();
  for (const auto& category : exchange.state().categories) {
    categories.push_back({{"id", category.id}, {"category_id", category.id}, {"name", category.name}});
  }
  return Exchange::done(categories);
}

kit::Json shopGoodsList(Exchange& exchange) {
  SampleState& state = exchange.state();
  std::vector<const SampleGoods*> chosen;
  const std::string category = exchange.value("category");
  for (const auto& goods : state.goods) {
    if (category.empty() || exchange.number("category") == goods.categoryId) chosen.push_back(&goods);
  }
  // Sorting comes before paging, so a page is cut from the whole ordered list. The order goes by
  // the goods' base price, not the price at the agent's level, and goods of equal price keep their
  // catalogue order in both directions.
  if (exchange.value("sort") == "price") {
    const bool descending = exchange.value("order") == "desc";
    std::stable_sort(chosen.begin(), chosen.end(), [&](const SampleGoods* a, const SampleGoods* b) {
      return descending ? a->price > b->price : a->price < b->price;
    });
  }
  const auto page = exchange.page();
  if (!page) return Exchange::refused(Exchange::kBadPage);
  return Exchange::done(SampleViews::pageOf(chosen, *page, [&](const SampleGoods* goods) {
    return SampleViews::goodsRow(state, *goods, exchange.me().level);
  }));
}

kit::Json shopGoodsDetail(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleGoods* goods = state.findGoods(exchange.number("goods_id"));
  if (!goods) return Exchange::refused("商品不存在");
  kit::Json detail = SampleViews::goodsRow(state, *goods, exchange.me().level);
  kit::Json skus = kit::Json::array();
  for (const auto& sku : goods->skus) skus.push_back({{"id", sku.id}, {"name", sku.name}, {"goods_number", sku.stock}});
  detail["sku"] = skus;
  detail["brief"] = goods->brief;
  detail["detail"] = goods->detail;
  return Exchange::done(detail);
}

// --- Cart ----------------------------------------------------------------------------------

SampleCartLine* shopCartLine(SampleState& state, long long agentId, long long id) {
  // Matching the agent as well as the id keeps one agent from reaching another's line; a foreign
  // id looks the same as an unknown one. The pointer holds until a cart line is added or removed.
  for (auto& line : state.cartLines) {
    if (line.id == id && line.agentId == agentId) return &line;
  }
  return nullptr;
}

// Adds the pieces to the agent's line of the goods and size; refuses (false) when the line
// would hold more than a line may.
bool shopAddToCart(SampleState& state, long long agentId, long long goodsId, long long skuId, long long number) {
  for (auto& line : state.cartLines) {
    if (line.agentId == agentId && line.goodsId == goodsId && line.skuId == skuId) {
      // Subtracting first keeps the sum from overflowing. If the most were 100, a line of 95 would
      // take 5 more (95 > 95 is false) but not 6 (95 > 94). A new line below is not checked, so
      // the caller must pass a number already in range, as shopPieces() gives.
      if (line.number > SampleState::kMostPieces - number) return false;
      line.number += number;
      return true;
    }
  }
  state.cartLines.push_back({state.nextId(), agentId, goodsId, skuId, number, state.now});
  return true;
}

// The pieces a cart request names: from 1 to the most a line may hold.
std::optional<long long> shopPieces(Exchange& exchange) { return exchange.whole("number", 1, SampleState::kMostPieces); }

kit::Json shopCartAdd(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleGoods* goods = state.findGoods(exchange.number("goods_id"));
  if (!goods) return Exchange::refused("商品不存在");
  const long long skuId = exchange.number("sku_id");
  // The size must belong to these goods; an id taken from other goods is refused like a missing
  // one.
  const bool knownSku = std::any_of(goods->skus.begin(), goods->skus.end(), [&](const SampleSku& sku) { return sku.id == skuId; });
  if (!knownSku) return Exchange::refused("请选择规格");
  const auto number = shopPieces(exchange);
  if (!number) return Exchange::refused(Exchange::kBadNumber);
  if (!shopAddToCart(state, exchange.me().id, goods->id, skuId, *number)) return Exchange::refused(kShopTooManyPieces);
  // The reply gives the pieces just added, not what the line now holds.
  return Exchange::done({{"number", *number}});
}

// Adds goods without asking for a size by taking the first one, which is why goods with no sizes
// are refused before front() is read.
kit::Json shopFirstAddToCart(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleGoods* goods = state.findGoods(exchange.number("goods_id"));
  if (!goods || goods->skus.empty()) return Exchange::refused("商品不存在");
  const auto number = shopPieces(exchange);
  if (!number) return Exchange::refused(Exchange::kBadNumber);
  if (!shopAddToCart(state, exchange.me().id, goods->id, goods->skus.front().id, *number)) {
    return Exchange::refused(kShopTooManyPieces);
  }
  return Exchange::done({{"number", *number}});
}

kit::Json shopCartList(Exchange& exchange) {
  SampleState& state = exchange.state();
  kit::Json lines = kit::Json::array();
  for (const auto& line : state.cartLines) {
    if (line.agentId != exchange.me().id) continue;
    const SampleGoods* goods = state.findGoods(line.goodsId);
    // A line whose goods can no longer be found is left out of the list but stays in the cart. A
    // missing size merely leaves the size name empty.
    if (!goods) continue;
    std::string skuName;
    for (const auto& sku : goods->skus) {
      if (sku.id == line.skuId) skuName = sku.name;
    }
    lines.push_back({{"id", line.id},
                     {"created_at", SampleState::timeText(line.createdAt)},
                     {"number", line.number},
                     {"goods_id", line.goodsId},
                     {"sku_id", line.skuId},
                     {"sku_name", skuName},
                     {"user_id", line.agentId},
                     {"goods",
                      {{"id", goods->id},
                       {"name", goods->name},
                       {"goods_img", SampleViews::pictureUrl(state, goods->picture)},
                       {"weight", goods->weightGrams},
                       {"user_price", SampleMoney::text(SampleState::userPrice(*goods, exchange.me().level))}}}});
  }
  return Exchange::done(lines);
}

// Replaces the line's number, where shopCartAdd() adds to it.
kit::Json shopCartSetNumber(Exchange& exchange) {
  SampleCartLine* line = shopCartLine(exchange.state(), exchange.me().id, exchange.number("cart_id"));
  if (!line) return Exchange::refused("购物车商品不存在");
  const auto number = shopPieces(exchange);
  if (!number) return Exchange::refused(Exchange::kBadNumber);
  line->number = *number;
  return Exchange::done("ok");
}

kit::Json shopCartDelete(Exchange& exchange) {
  SampleState& state = exchange.state();
  const auto ids = shopIdList(exchange.value("cart_ids"));
  if (ids.empty()) return Exchange::refused("请选择商品");
  for (long long id : ids) {
    if (!shopCartLine(state, exchange.me().id, id)) return Exchange::refused("购物车商品不存在");
  }
  std::erase_if(state.cartLines, [&](const SampleCartLine& line) {
    return line.agentId == exchange.me().id && std::find(ids.begin(), ids.end(), line.id) != ids.end();
  });
  return Exchange::done("ok");
}

// "5-2,7-1": the booked pieces of goods 5 and 7 leave the cart. Every item is read before
// any leaves.
kit::Json shopDeleteBooked(Exchange& exchange) {
  SampleState& state = exchange.state();
  std::stringstream stream(exchange.value("goods"));
  std::string item;
  std::vector<std::pair<long long, long long>> asked;  // goods id, pieces
  while (std::getline(stream, item, ',')) {
    const std::size_t dash = item.find('-');
    // A part without a dash is passed over, while a bad number of pieces refuses the whole
    // request.
    if (dash == std::string::npos) continue;
    const auto pieces = Exchange::wholeNumber(std::string_view(item).substr(dash + 1), 1, SampleState::kMostPieces);
    if (!pieces) return Exchange::refused(Exchange::kBadNumber);
    asked.emplace_back(kit::value::integerValue(kit::Json(item.substr(0, dash))), *pieces);
  }
  bool any = false;
  for (auto [goodsId, pieces] : asked) {
    for (auto& line : state.cartLines) {
      if (line.agentId != exchange.me().id || line.goodsId != goodsId || pieces <= 0) continue;
      // One request may draw on several lines, as sizes of the same goods have lines of their own.
      // Asking "5-3" with lines of 2 and 4 takes 2 from the first and 1 from the second, leaving 0
      // and 3. Pieces asked for beyond what the cart holds are ignored.
      const long long taken = std::min(pieces, line.number);
      line.number -= taken;
      pieces -= taken;
      any = true;
    }
  }
  // Emptied lines go only after the loops, since erasing inside them would upset the iteration.
  std::erase_if(state.cartLines, [](const SampleCartLine& line) { return line.number <= 0; });
  return any ? Exchange::done("ok") : Exchange::refused("请选择要删除的预订商品");
}

// --- Quote and payment ---------------------------------------------------------------------

struct ShopQuoteGroup {
  kit::Json lines = kit::Json::array();
  long long goodsPrice = 0;
  long long pieces = 0;
  long long grams = 0;
  long long freight = 0;
};

// What an order of the chosen cart lines would cost. When problem is not empty the other fields
// may be incomplete, and the caller must refuse. A null freight means that postage is free or that
// no usable template was named.
struct ShopQuote {
  std::vector<SampleCartLine*> cartLines;
  ShopQuoteGroup common;  // served from stock
  ShopQuoteGroup booked;  // beyond the stock: booked for later
  bool freePostage = false;
  SampleFreightTemplate* freight = nullptr;
  std::string problem;

  long long goodsPrice() const { return SampleMoney::add(common.goodsPrice, booked.goodsPrice); }
  long long freightPrice() const { return SampleMoney::add(common.freight, booked.freight); }
  long long total() const { return SampleMoney::add(goodsPrice(), freightPrice()); }
};

void shopAddQuoteLine(SampleState& state, ShopQuoteGroup& group, const SampleCartLine& line, const SampleGoods& goods,
                      long long pieces, int level) {
  // Lets shopQuote() pass both parts of each line without checking; a part with no pieces leaves
  // no row.
  if (pieces <= 0) return;
  const long long unit = SampleState::userPrice(goods, level);
  group.lines.push_back({{"id", line.id},
                         {"goods_id", goods.id},
                         {"name", goods.name},
                         {"goods_img", SampleViews::pictureUrl(state, goods.picture)},
                         {"user_price", SampleMoney::text(unit)},
                         {"number", pieces},
                         {"order_total_price", SampleMoney::text(SampleMoney::times(unit, pieces))}});
  group.goodsPrice = SampleMoney::add(group.goodsPrice, SampleMoney::times(unit, pieces));
  group.pieces = SampleMoney::add(group.pieces, pieces);
  group.grams = SampleMoney::add(group.grams, SampleMoney::times(goods.weightGrams, pieces));
}

ShopQuote shopQuote(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleAgent& me = exchange.me();
  ShopQuote quote;
  const auto ids = shopIdList(exchange.value("cart_id"));
  if (ids.empty()) quote.problem = "请选择商品";
  std::map<long long, long long> stockLeft;
  for (long long id : ids) {
    SampleCartLine* line = shopCartLine(state, me.id, id);
    const SampleGoods* goods = line ? state.findGoods(line->goodsId) : nullptr;
    if (!goods) {
      quote.problem = "购物车商品不存在";
      continue;
    }
    quote.cartLines.push_back(line);
    // The stock is counted per goods and shared by their lines, in the order the ids were sent;
    // try_emplace sets it at the first line and leaves it alone after that. With a stock of 5 and
    // lines of 4 and 3, the first is served whole, and the second gets 1 from stock and 2 booked.
    auto [left, fresh] = stockLeft.try_emplace(goods->id, goods->stock);
    const long long served = std::min(line->number, left->second);
    left->second -= served;
    shopAddQuoteLine(state, quote.common, *line, *goods, served, me.level);
    shopAddQuoteLine(state, quote.booked, *line, *goods, line->number - served, me.level);
  }
  // Served and booked goods count together towards free postage; freight itself does not.
  quote.freePostage = quote.goodsPrice() >= SampleShopDesk::kFreePostageFrom;
  const long long templateId = exchange.number("freight_template_id");
  SampleFreightTemplate* freight = state.freightTemplate(templateId);
  // A template of another consignor is treated as if none was chosen: confirming then shows no
  // freight, and paying is refused.
  if (freight && freight->ownerId == shopConsignor(me) && !quote.freePostage) {
    quote.freight = freight;
    // The two groups are charged separately, each by its own weight, so an order with both pays
    // freight twice. An empty group pays nothing, whatever the template would ask for zero grams.
    quote.common.freight = quote.common.pieces ? SampleState::freight(*freight, quote.common.grams) : 0;
    quote.booked.freight = quote.booked.pieces ? SampleState::freight(*freight, quote.booked.grams) : 0;
  }
  return quote;
}

kit::Json shopGroupJson(const ShopQuoteGroup& group) {
  return {{"order", group.lines},
          {"order_goods_price", SampleMoney::text(group.goodsPrice)},
          {"order_goods_number", group.pieces},
          {"freight_price", SampleMoney::text(group.freight)},
          {"order_total_price", SampleMoney::text(SampleMoney::add(group.goodsPrice, group.freight))}};
}

kit::Json shopDefaultAddress(SampleState& state, long long agentId) {
  for (const auto& address : state.addresses) {
    if (address.agentId == agentId && address.isDefault) return SampleViews::address(state, address);
  }
  // An object with id 0 stands for having no default address.
  return {{"id", 0}};
}

// Changes nothing in the state, so it may be asked again whenever the address or courier changes.
kit::Json shopConfirmOrder(Exchange& exchange) {
  ShopQuote quote = shopQuote(exchange);
  if (!quote.problem.empty()) return Exchange::refused(quote.problem);
  return Exchange::done({{"free_postage", quote.freePostage},
                         {"common", shopGroupJson(quote.common)},
                         {"prepay", shopGroupJson(quote.booked)},
                         {"default_address", shopDefaultAddress(exchange.state(), exchange.me().id)},
                         {"total_price", SampleMoney::text(quote.total())}});
}

kit::Json shopCouriers(Exchange& exchange) {
  SampleState& state = exchange.state();
  kit::Json templates = kit::Json::array();
  for (const auto& freight : state.freightTemplates) {
    // The same owner test as in shopQuote(), so the templates offered here are ones the quote
    // accepts.
    if (freight.ownerId == shopConsignor(exchange.me())) templates.push_back(SampleViews::freightTemplate(state, freight));
  }
  return Exchange::done(templates);
}

// Builds the order without storing it. It reads the agent's level, pending level and first-order
// mark, so it must run before shopPayOrder() updates them.
SampleOrder shopOrderFrom(Exchange& exchange, const ShopQuote& quote, const SampleAddress& address) {
  SampleState& state = exchange.state();
  SampleAgent& me = exchange.me();
  SampleOrder order;
  order.id = state.nextId();
  order.sn = state.newOrderSn();
  order.buyerId = me.id;
  order.consignorId = shopConsignor(me);
  order.firstOrder = !me.firstOrderPaid;
  order.upgradeOrder = me.pendingLevel.has_value();
  order.isNew = me.level >= SampleState::kLowestLevel - 1;
  // A first order or one that brings a new level waits for approval; other orders go straight to
  // shipping.
  order.status = order.firstOrder || order.upgradeOrder ? SampleOrderStatus::AwaitingApproval
                                                        : SampleOrderStatus::AwaitingShipment;
  for (const auto* line : quote.cartLines) {
    // The goods are sure to be found, because shopQuote() keeps only lines whose goods exist.
    // Name, picture and unit price are copied into the order, and served and booked pieces are
    // joined again in one line.
    const SampleGoods& goods = *state.findGoods(line->goodsId);
    order.lines.push_back({goods.id, goods.name, goods.picture, state.categoryName(goods.categoryId), line->number,
                           SampleState::userPrice(goods, me.level)});
  }
  order.goodsPrice = quote.goodsPrice();
  order.freightPrice = quote.freightPrice();
  order.freightTemplateId = quote.freight ? quote.freight->id : 0;
  order.expressName = quote.freight ? state.courierName(quote.freight->courierId) : "";
  order.consignee = {address.name, address.mobile, state.regionText(address)};
  order.remark = exchange.value("remark");
  order.createdAt = state.now;
  return order;
}

// The checks come first and the changes after, so a refused payment leaves stock, balance and cart
// as they were.
kit::Json shopPayOrder(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleAgent& me = exchange.me();
  if (exchange.value("pay_password") != me.payPasswordDigest) return Exchange::refused("支付密码错误");
  ShopQuote quote = shopQuote(exchange);
  if (!quote.problem.empty()) return Exchange::refused(quote.problem);
  const SampleAddress* address = nullptr;
  for (const auto& candidate : state.addresses) {
    if (candidate.id == exchange.number("address_id") && candidate.agentId == me.id) address = &candidate;
  }
  if (!address) return Exchange::refused("请选择收货地址");
  // With free postage the quote holds no template, and none is needed.
  if (!quote.freePostage && !quote.freight) return Exchange::refused("请选择物流");
  const long long total = quote.total();
  // The reply names the missing sum: a total of 12800 cents against a balance of 10000 gives 2800
  // as text.
  if (me.balance < total) {
    return Exchange::refused("余额不足", {{"money", SampleMoney::text(total - me.balance)}}, "cart_order");
  }
  SampleOrder order = shopOrderFrom(exchange, quote, *address);
  for (const auto& line : order.lines) {
    SampleGoods& goods = *state.findGoods(line.goodsId);
    // Booked pieces go beyond the stock, so it stops at zero: 7 ordered from a stock of 5 leaves
    // 0, not -2.
    goods.stock = std::max<long long>(0, goods.stock - line.number);
  }
  state.move(me, SampleMovement::OrderPayment, -total);
  // The ids are copied out first because the quote points into the list being erased from; its
  // line pointers must not be used after this.
  std::vector<long long> paidLines;
  for (const auto* line : quote.cartLines) paidLines.push_back(line->id);
  std::erase_if(state.cartLines, [&](const SampleCartLine& line) {
    return std::find(paidLines.begin(), paidLines.end(), line.id) != paidLines.end();
  });
  const bool firstOrder = order.firstOrder;
  me.firstOrderPaid = true;
  // The order was priced at the old level; the new one applies from the next quote on.
  // upgradeOrder was set from pendingLevel, so there is a value to read here.
  if (order.upgradeOrder) {
    me.level = *me.pendingLevel;
    me.pendingLevel.reset();
  }
  state.messages.push_back({state.nextId(), order.consignorId, "新的下级订单",
                            me.name + " 提交了订单 " + order.sn + "，请及时处理。", "order", order.id, false, state.now});
  // The list receives a copy, so the local order can still be read for the reply.
  state.orders.push_back(order);
  return Exchange::done({{"first_order", firstOrder ? 1 : 0}, {"order_id", order.id}, {"order_sn", order.sn}});
}

}  // namespace

// Paths are given without the API prefix, which SampleServer puts in front. Handlers that read
// exchange.me() depend on the server having set the agent, which it does on routes that need a
// session.
void SampleShopDesk::addTo(SampleRoutes& routes) {
  routes.add("GET", "category", shopCategories);
  routes.add("GET", "goods", shopGoodsList);
  routes.add("GET", "goods/info", shopGoodsDetail);
  routes.add("POST", "cart/add", shopCartAdd);
  routes.add("POST", "cart/addGoodsToCart", shopFirstAddToCart);
  routes.add("GET", "carts", shopCartList);
  routes.add("POST", "cart/setNumber", shopCartSetNumber);
  routes.add("POST", "cart/del", shopCartDelete);
  routes.add("POST", "delBookOrder", shopDeleteBooked);
  routes.add("GET", "confirmOrder", shopConfirmOrder);
  routes.add("GET", "orderFreightTemplate", shopCouriers);
  routes.add("POST", "orderDone", shopPayOrder);
}

}  // namespace lz::test
