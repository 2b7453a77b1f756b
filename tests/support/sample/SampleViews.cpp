/*
 * Turns records of the sample state into the JSON that replies carry, one builder for each kind of
 * record. A builder copies the record's own fields, then follows its ids to agents, linked orders,
 * banks or regions and adds names from there; several lookups put an empty text or a default where
 * nothing is found, so the key stays in the reply. Picture names become addresses through
 * pictureUrl, and amounts mostly become text through SampleMoney. For lists, the pageOf templates
 * in the header draw the rows with a caller's function and hand them to paged, which adds the
 * paging figures.
 */
#include "SampleViews.h"

#include "SampleMoney.h"

#include <algorithm>

namespace lz::test {

namespace {

constexpr const char* kSampleServiceQq = "800012345";

// Adds up the rebates this agent is the receiver of and that are still unpaid; rebates the agent
// owes to others don't count. The sum is in hundredths, which is why information divides it by
// 100.
long long sampleRebatesOwed(const SampleState& state, long long agentId) {
  long long owed = 0;
  for (const auto& rebate : state.rebates) {
    if (rebate.receiverId == agentId && !rebate.paid) owed = SampleMoney::add(owed, rebate.amount);
  }
  return owed;
}

long long sampleCardCount(const SampleState& state, long long agentId) {
  return std::count_if(state.bankCards.begin(), state.bankCards.end(),
                       [&](const SampleBankCard& card) { return card.agentId == agentId; });
}

// The mask has a fixed shape, so it doesn't show how long the number is: "6222020012345678"
// becomes "**** **** **** 5678". A number of four characters or fewer is shown whole, because the
// unsigned size() - 4 would wrap round for a shorter one.
std::string sampleMaskedCard(const std::string& number) {
  const std::string tail = number.size() > 4 ? number.substr(number.size() - 4) : number;
  return "**** **** **** " + tail;
}

// The result points into state.banks, so it must not be kept across a change of that list. It is
// null for an unknown id, which callers have to check.
const SampleBank* sampleBank(const SampleState& state, long long id) {
  for (const auto& bank : state.banks) {
    if (bank.id == id) return &bank;
  }
  return nullptr;
}

// An id with no order behind it gives "", so an unlinked order still has both serial number keys
// in its reply.
std::string sampleOrderSn(SampleState& state, long long orderId) {
  const SampleOrder* linked = state.order(orderId);
  return linked ? linked->sn : "";
}

}  // namespace

// Adds no slash after the base, so state.baseUrl has to end with one. An empty name stays empty
// and doesn't become the address of "img/.png".
std::string SampleViews::pictureUrl(const SampleState& state, const std::string& name) {
  return name.empty() ? "" : state.baseUrl + "img/" + name + ".png";
}

// An agent with a parentId of 0 is shown under the company, whose name then fills both parent_name
// and stock_name. The parent's level goes out as text and is "0" when no parent is found, while
// the agent's own level is a number.
kit::Json SampleViews::userRecord(SampleState& state, const SampleAgent& agent) {
  const SampleAgent* parent = state.agent(agent.parentId);
  // One flag feeds four reply keys, so they can't disagree with each other.
  const int paid = agent.firstOrderPaid ? 1 : 0;
  return {
      {"id", agent.id},
      {"token", agent.token},
      {"uuid", agent.uuid},
      {"mobile", agent.mobile},
      {"cid_name", agent.name},
      {"sex", agent.sex},
      {"cid", agent.cid},
      {"cid_address", agent.cidAddress},
      {"now_address", agent.nowAddress},
      {"wechat_id", agent.wechatId},
      {"wechat_name", agent.wechatName},
      {"level", agent.level},
      {"level_name", SampleState::levelName(agent.level)},
      {"parent_name", state.agentName(agent.parentId ? agent.parentId : SampleState::kCompanyId)},
      {"stock_name", state.agentName(agent.parentId ? agent.parentId : SampleState::kCompanyId)},
      {"stock_level", parent ? std::to_string(parent->level) : "0"},
      {"service_qq", kSampleServiceQq},
      {"first_order", paid},
      {"prepay", paid},
      {"pay_prepay", paid},
      {"isPrepay", paid},
      {"audit_status", agent.auditStatus},
  };
}

// Starts from an explicit object, so an empty map still gives an object without keys.
kit::Json SampleViews::counters(const std::map<std::string, long long>& counters) {
  kit::Json out = kit::Json::object();
  for (const auto& [key, count] : counters) out[key] = count;
  return out;
}

// The counters are fetched twice, for the agent's own orders and for the subordinates' orders.
// Each set goes out whole as a nested object, and three of the agent's own figures are repeated as
// text at the top level. Those three are read with at(), which throws if a counter is absent, so
// orderCounters has to supply these keys even when the count is zero.
kit::Json SampleViews::information(SampleState& state, const SampleAgent& agent) {
  const auto own = state.orderCounters(agent.id, false);
  const auto child = state.orderCounters(agent.id, true);
  return {
      {"id", agent.id},
      {"cid_name", agent.name},
      {"level_name", SampleState::levelName(agent.level)},
      {"money", SampleMoney::text(agent.balance)},
      {"unDoneMoney", static_cast<double>(sampleRebatesOwed(state, agent.id)) / 100},
      {"mobile", agent.mobile},
      {"brand", "芸汐,岚芷"},
      {"wechat_id", agent.wechatId},
      {"now_address", agent.nowAddress},
      {"cid", agent.cid},
      {"openid", agent.openid},
      {"portrait", pictureUrl(state, agent.portrait)},
      {"not_payment", std::to_string(own.at("not_payment"))},
      {"unsendnum", std::to_string(own.at("audit"))},
      {"audit", std::to_string(own.at("payment"))},
      {"bankCount", sampleCardCount(state, agent.id)},
      {"audit_status", agent.auditStatus},
      {"orderNumber", counters(own)},
      {"childOrderNumber", counters(child)},
  };
}

// The two counts are the sizes of the lists that directSubordinates and otherSubordinates return
// for this agent, worked out anew for each row drawn. The brand entries are the same for every
// agent.
kit::Json SampleViews::subordinate(SampleState& state, const SampleAgent& agent) {
  return {
      {"id", agent.id},
      {"cid", agent.cid},
      {"cid_name", agent.name},
      {"level", agent.level},
      {"level_name", SampleState::levelName(agent.level)},
      {"openid", agent.openid},
      {"portrait", pictureUrl(state, agent.portrait)},
      {"wechat_id", agent.wechatId},
      {"wechat_name", agent.wechatName},
      {"brand", "all"},
      {"mobile", agent.mobile},
      {"now_address", agent.nowAddress},
      {"parent_name", state.agentName(agent.parentId ? agent.parentId : SampleState::kCompanyId)},
      {"stock_name", state.agentName(agent.parentId ? agent.parentId : SampleState::kCompanyId)},
      {"stock_level", std::to_string(agent.level)},
      {"brand_name", kit::Json::array({{{"name", "芸汐"}, {"logo", pictureUrl(state, "brand-yunxi")}},
                                       {{"name", "岚芷"}, {"logo", pictureUrl(state, "brand-lanzhi")}}})},
      {"stockUserCount", static_cast<long long>(state.directSubordinates(agent.id).size())},
      {"parentUserCount", static_cast<long long>(state.otherSubordinates(agent.id).size())},
      {"created_at", SampleState::timeText(agent.createdAt)},
  };
}

// Goes through the lines once, building order_goods and summing the pieces on the way: lines of 2
// and 3 pieces give a goods_number of 5. The order price is not stored but added up here from
// goods and freight.
kit::Json SampleViews::order(SampleState& state, const SampleOrder& order) {
  kit::Json lines = kit::Json::array();
  long long pieces = 0;
  for (const auto& line : order.lines) {
    pieces = SampleMoney::add(pieces, line.number);
    lines.push_back({{"goods_id", line.goodsId},
                     {"goods_name", line.name},
                     {"goods_number", line.number},
                     {"goods_price", SampleMoney::text(line.unitPrice)},
                     {"goods_img", pictureUrl(state, line.picture)},
                     {"category_name", line.categoryName}});
  }
  const SampleAgent* consignor = state.agent(order.consignorId);
  // Payment is derived from the status: every status except Unpaid and Cancelled counts as paid. A
  // new status that comes before payment must be added here, or its orders will show as paid.
  const bool paid = order.status != SampleOrderStatus::Unpaid && order.status != SampleOrderStatus::Cancelled;
  return {
      {"id", order.id},
      {"order_sn", order.sn},
      {"user_id", order.buyerId},
      {"consignor_id", order.consignorId},
      {"consignor_mobile", consignor ? consignor->mobile : ""},
      {"order_price", SampleMoney::text(SampleMoney::add(order.goodsPrice, order.freightPrice))},
      {"freight_price", SampleMoney::text(order.freightPrice)},
      {"goods_price", SampleMoney::text(order.goodsPrice)},
      {"goods_number", pieces},
      {"status", static_cast<int>(order.status)},
      {"status_text", SampleState::statusText(order.status)},
      {"is_pay", paid ? 1 : 0},
      {"is_prepay", paid ? 1 : 0},
      {"consignee_name", order.consignee.name},
      {"consignee_mobile", order.consignee.mobile},
      {"order_address", order.consignee.address},
      {"is_agent", order.isAgent ? 1 : 0},
      {"is_drop_shipping", order.fromAgentOrderId > 0 ? 1 : 0},
      {"to_agent_order_id", order.toAgentOrderId},
      {"to_agent_order_sn", sampleOrderSn(state, order.toAgentOrderId)},
      {"from_agent_order_id", order.fromAgentOrderId},
      {"from_agent_order_sn", sampleOrderSn(state, order.fromAgentOrderId)},
      {"first_order", order.firstOrder ? 1 : 0},
      {"upgrade_order", order.upgradeOrder ? 1 : 0},
      {"is_new", order.isNew ? 1 : 0},
      {"express", order.expressName},
      {"created_at", SampleState::timeText(order.createdAt)},
      {"order_goods", lines},
  };
}

kit::Json SampleViews::orderDetail(SampleState& state, const SampleOrder& order) {
  // The class name is needed because the parameter `order` hides the method of the same name.
  // Building on the list record keeps the shared keys of both replies equal.
  kit::Json detail = SampleViews::order(state, order);
  detail["user_name"] = state.agentName(order.buyerId);
  detail["remark"] = order.remark;
  detail["logistics_sn"] = order.logisticsSn;
  return detail;
}

// The courier's events up to `now`, newest first: picked up when shipped, then on the road.
kit::Json SampleViews::traces(const SampleOrder& order, double now) {
  struct Step {
    double hoursAfter;
    const char* text;
  };
  // The steps must stay in rising order of hours, since the loop stops at the first one still to
  // come. Ten hours after shipping, the steps at 0 and 6 hours are given and the one at 20 ends
  // the loop. The first text is empty because it depends on the order and is put together in the
  // loop.
  static const Step kSteps[] = {
      {0, ""},
      {6, "【深圳市】快件已从深圳转运中心发出，下一站 杭州转运中心"},
      {20, "【杭州市】快件已到达 杭州转运中心"},
      {30, "【杭州市】快递员正在派件，请保持电话畅通"},
      {40, "【杭州市】已签收，签收人：本人"},
  };
  kit::Json events = kit::Json::array();
  for (const auto& step : kSteps) {
    // shippedAt counts seconds, so the hours are multiplied by 3600. If `now` is before shipping,
    // even the first step is skipped and the list stays empty.
    const double at = order.shippedAt + step.hoursAfter * 3600;
    if (at > now) break;
    std::string text = step.text;
    if (step.hoursAfter == 0) text = "【深圳市】" + order.expressName + " 已揽收，运单号 " + order.logisticsSn;
    // Inserting at the front turns the rising steps into a list with the latest event first.
    events.insert(events.begin(), kit::Json{{"AcceptStation", text}, {"AcceptTime", SampleState::timeText(at)}});
  }
  return events;
}

kit::Json SampleViews::address(const SampleState& state, const SampleAddress& address) {
  // Looks up a region's name for the three levels of the address; an id that isn't known gives an
  // empty name, while the id itself is still sent.
  auto name = [&](long long id) {
    const auto* found = state.region(id);
    return found ? found->name : std::string();
  };
  return {
      {"id", address.id},
      {"name", address.name},
      {"phone_number", address.mobile},
      {"province_id", address.provinceId},
      {"city_id", address.cityId},
      {"area_id", address.areaId},
      {"province_name", name(address.provinceId)},
      {"city_name", name(address.cityId)},
      {"area_name", name(address.areaId)},
      {"address", address.street},
      {"is_default", address.isDefault ? 1 : 0},
  };
}

// Here is_default is the text "1" or "0", unlike in address, where it is a number.
kit::Json SampleViews::freightTemplate(const SampleState& state, const SampleFreightTemplate& freight) {
  return {
      {"id", freight.id},
      {"template_name", state.templateName(freight)},
      {"express_id", freight.courierId},
      {"express_name", state.courierName(freight.courierId)},
      {"province_id", freight.provinceId},
      {"first_weight", freight.firstWeight},
      {"first_weight_price", SampleMoney::text(freight.firstWeightPrice)},
      {"added_weight", freight.addedWeight},
      {"added_weight_price", SampleMoney::text(freight.addedWeightPrice)},
      {"is_default", freight.isDefault ? "1" : "0"},
  };
}

// A card whose bank isn't found still gets a record, with an empty name and logo. Only the masked
// number leaves through here.
kit::Json SampleViews::bankCard(const SampleState& state, const SampleBankCard& card) {
  const SampleBank* bank = sampleBank(state, card.bankId);
  return {
      {"id", card.id},
      {"card_number", sampleMaskedCard(card.number)},
      {"bank_logo", pictureUrl(state, bank ? bank->logo : "")},
      {"bank_name", bank ? bank->name : ""},
      {"bank_branch", "储蓄卡"},
  };
}

// `level` is the agent level to price for: price is the same for everybody, and user_price is what
// userPrice gives for that level.
kit::Json SampleViews::goodsRow(const SampleState& state, const SampleGoods& goods, int level) {
  return {
      {"id", goods.id},
      {"name", goods.name},
      {"goods_img", pictureUrl(state, goods.picture)},
      {"category_id", goods.categoryId},
      {"category_name", state.categoryName(goods.categoryId)},
      {"price", SampleMoney::text(goods.price)},
      {"user_price", SampleMoney::text(SampleState::userPrice(goods, level))},
      {"num", goods.stock},
      {"weight", goods.weightGrams},
  };
}

kit::Json SampleViews::inviteCode(SampleState& state, const SampleInviteCode& code) {
  const std::string created = SampleState::timeText(code.createdAt);
  // In seconds, like createdAt: 30 * 24 * 3600 is 2,592,000. The end time is worked out for the
  // reply and not read from the code's record.
  constexpr double kThirtyDays = 30 * 24 * 3600;
  return {
      {"id", code.id},
      {"user_id", code.ownerId},
      {"user_name", state.agentName(code.ownerId)},
      {"invite_code", code.code},
      {"brand", code.brand},
      {"level", code.level},
      {"level_name", SampleState::levelName(code.level)},
      {"time", created},
      {"end_time", SampleState::timeText(code.createdAt + kThirtyDays)},
      {"created_at", created},
      {"updated_at", created},
  };
}

// `total` counts the whole list, not the rows passed in. The last page is rounded up, so one item
// more than a full page gives 2, and an empty list still gives 1. The page asked for is returned
// as it came, even beyond the last one, where the rows are empty.
kit::Json SampleViews::paged(std::vector<kit::Json> rows, long long total, long long page) {
  return {
      {"total", total},
      {"per_page", kPageSize},
      {"current_page", page},
      {"last_page", std::max<long long>(1, (total + kPageSize - 1) / kPageSize)},
      {"data", std::move(rows)},
  };
}

}  // namespace lz::test
