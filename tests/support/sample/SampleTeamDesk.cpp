/*
 * Answers requests about an agent's team: stock, ratings of the superior, applications to leave,
 * rebates, monthly figures and retail sales. addTo ties a method and path to a handler, which
 * takes the session's agent from the exchange, checks the request and answers with done or
 * refused. The handlers that write make their checks first, so a refused request leaves the state
 * as it was. The parts feed one another: this month's ratings decide whether an agent may leave
 * its superior, and recorded sales lower the stock that can still be sold.
 */
#include "SampleTeamDesk.h"

#include "SampleMoney.h"
#include "SampleViews.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace lz::test {

namespace {

using Exchange = SampleExchange;

// --- Stock ---------------------------------------------------------------------------------

kit::Json teamStockFigures(SampleState& state, long long agentId) {
  // Adds up over the catalogue, so pieces of goods that are not listed there do not count. An
  // agent that received 30, shipped 12 on and sold 5 shows 18, 5 and 13.
  long long code = 0;
  long long retail = 0;
  for (const auto& goods : state.goods) {
    code = SampleMoney::add(code, state.codeStock(agentId, goods.id));
    retail = SampleMoney::add(retail, state.retailSold(agentId, goods.id));
  }
  return {{"codeStock", code}, {"retailStock", retail}, {"lastStock", SampleMoney::add(code, -retail)}};
}

kit::Json teamStock(Exchange& exchange) { return Exchange::done(teamStockFigures(exchange.state(), exchange.me().id)); }

// Lists of subordinates are the session's own: another agent's id is refused.
bool teamAsksForOwnTeam(Exchange& exchange) {
  // An empty user_id passes and means the session's own team.
  return exchange.value("user_id").empty() || exchange.number("user_id") == exchange.me().id;
}

kit::Json teamSubordinateStock(Exchange& exchange, bool direct) {
  SampleState& state = exchange.state();
  if (!teamAsksForOwnTeam(exchange)) return Exchange::refused("无权查看");
  const auto page = exchange.page();
  if (!page) return Exchange::refused(Exchange::kBadPage);
  const auto members = direct ? state.directSubordinates(exchange.me().id) : state.otherSubordinates(exchange.me().id);
  return Exchange::done(SampleViews::pageOf(members, *page, [&](const SampleAgent* member) {
    // The row starts as the member's own three stock figures, worked out as for the session's
    // agent, and then gets the id and name.
    kit::Json row = teamStockFigures(state, member->id);
    row["user_id"] = member->id;
    row["cid_name"] = member->name;
    return row;
  }));
}

// These two fix the flag, so that addTo can register handlers that take the exchange alone.
kit::Json teamDirectStock(Exchange& exchange) { return teamSubordinateStock(exchange, true); }
kit::Json teamOtherStock(Exchange& exchange) { return teamSubordinateStock(exchange, false); }

kit::Json teamCounts(Exchange& exchange) {
  SampleState& state = exchange.state();
  return Exchange::done({{"stockUserCount", static_cast<long long>(state.directSubordinates(exchange.me().id).size())},
                         {"parentUserCount", static_cast<long long>(state.otherSubordinates(exchange.me().id).size())}});
}

kit::Json teamSubordinateList(Exchange& exchange, bool direct) {
  SampleState& state = exchange.state();
  if (!teamAsksForOwnTeam(exchange)) return Exchange::refused("无权查看");
  const auto page = exchange.page();
  if (!page) return Exchange::refused(Exchange::kBadPage);
  const auto members = direct ? state.directSubordinates(exchange.me().id) : state.otherSubordinates(exchange.me().id);
  return Exchange::done({{direct ? "parentUserList" : "stockUserList",
                          SampleViews::pageOf(members, *page, [&](const SampleAgent* member) {
                            return SampleViews::subordinate(state, *member);
                          })}});
}

kit::Json teamDirectList(Exchange& exchange) { return teamSubordinateList(exchange, true); }
kit::Json teamOtherList(Exchange& exchange) { return teamSubordinateList(exchange, false); }

// --- Ratings and team changes --------------------------------------------------------------

std::string teamMonthOrNow(const SampleState& state, const std::string& month) {
  // The result has the form in which ratings store their month, so "2026-01" finds those kept
  // under "2026-1". An empty month means the current one by the server's clock.
  return month.empty() ? SampleState::monthKey(state.now) : SampleState::normaliseMonth(month);
}

kit::Json teamSuperiorToRate(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleAgent* superior = state.agent(exchange.me().parentId);
  // No agent record for parentId is taken to mean that the company itself is the superior.
  if (!superior) return Exchange::refused("您的上级是公司，无需评分");
  return Exchange::done({{"id", superior->id},
                         {"cid_name", superior->name},
                         {"mobile", superior->mobile},
                         {"level_name", SampleState::levelName(superior->level)},
                         {"portrait", SampleViews::pictureUrl(state, superior->portrait)}});
}

kit::Json teamRateSuperior(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleAgent& me = exchange.me();
  if (!state.agent(me.parentId)) return Exchange::refused("您的上级是公司，无需评分");
  const long long score = exchange.number("score");
  // The range test also makes the later cast to int lossless.
  if (score < 1 || score > 5) return Exchange::refused("请先打分");
  const std::string month = SampleState::monthKey(state.now);
  // One rating is allowed per rater, superior and month. An agent whose superior changes can
  // therefore rate the new one in the same month.
  const bool rated = std::any_of(state.ratings.begin(), state.ratings.end(), [&](const SampleRating& rating) {
    return rating.raterId == me.id && rating.ratedId == me.parentId && rating.month == month;
  });
  if (rated) return Exchange::refused("本月已经评过分了");
  state.ratings.push_back({me.id, me.parentId, static_cast<int>(score), exchange.value("content"), month});
  return Exchange::done("ok");
}

// The count tells a missing score from a low one: average stays 0 when nobody has rated.
struct TeamScore {
  double average = 0;  // out of 5
  std::size_t raters = 0;
};

TeamScore teamScoreOf(const SampleState& state, long long agentId, const std::string& month) {
  TeamScore score;
  int sum = 0;
  for (const auto& rating : state.ratings) {
    if (rating.ratedId != agentId || rating.month != month) continue;
    sum += rating.score;
    ++score.raters;
  }
  // The casts keep the fraction: scores of 4, 3 and 3 average 3.33, where whole numbers would give
  // 3. Without raters the division is skipped.
  if (score.raters) score.average = static_cast<double>(sum) / static_cast<double>(score.raters);
  return score;
}

kit::Json teamOwnScore(Exchange& exchange) {
  SampleState& state = exchange.state();
  const TeamScore score = teamScoreOf(state, exchange.me().id, teamMonthOrNow(state, exchange.value("month")));
  const auto team = state.directSubordinates(exchange.me().id).size();
  // The share of direct subordinates who rated, or 0 for an agent without a team. Three raters in
  // a team of eight make 0.375, sent as 0.38 after rounding to two places.
  const double proportion = team ? static_cast<double>(score.raters) / static_cast<double>(team) : 0;
  return Exchange::done({{"average", std::round(score.average * 10) / 10},
                         {"proportion", std::round(proportion * 100) / 100},
                         {"count", static_cast<long long>(score.raters)}});
}

// Neither the month nor the superior is compared, so one earlier application is enough to block
// another for good.
bool teamHasApplied(const SampleState& state, long long agentId) {
  return std::any_of(state.teamChanges.begin(), state.teamChanges.end(),
                     [&](const SampleTeamChange& change) { return change.agentId == agentId; });
}

// Whether the agent may leave its superior: "2" for a low score, "3" for a superior whose
// authorisation was cancelled, "" when neither.
std::string teamChangeType(SampleState& state, const SampleAgent& agent, TeamScore& score) {
  const SampleAgent* superior = state.agent(agent.parentId);
  if (!superior) return "";
  // The score is handed back through the parameter whatever the outcome, because teamChangeInfo
  // shows it even when the agent may not leave. Without a superior it stays untouched.
  score = teamScoreOf(state, superior->id, SampleState::monthKey(state.now));
  // Ratings go up to 5 but the limit is on a scale of ten, hence the doubling: an average of 2.5
  // counts as 5. The test for raters matters because an unrated superior would otherwise count as
  // 0. When both reasons hold, the low score is the one reported.
  if (score.raters && score.average * 2 < SampleTeamDesk::kScoreToLeave) return "2";
  if (superior->authorisationCancelled) return "3";
  return "";
}

kit::Json teamChangeInfo(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleAgent& me = exchange.me();
  const SampleAgent* superior = state.agent(me.parentId);
  if (!superior) return Exchange::refused("您的上级是公司，不能更换团队");
  TeamScore score;
  const std::string type = teamChangeType(state, me, score);
  // Doubles the average and rounds it to one place in one step: 3.33 times 20 is 66.7, rounded to
  // 67, shown as 6.7. This is for display; teamChangeType compares the unrounded figure.
  const double value = std::round(score.average * 20) / 10;
  // The cancelled authorisation is read from the superior and not from the type, which names a
  // single reason. With a low score as well, the type is "2" and parentFreeze still shows 1.
  return Exchange::done({{"description", "可在上级本月评分低于6分或上级被取消授权时申请更换团队"},
                         {"score",
                          {{"description", "上级本月评分（" + std::to_string(score.raters) + "人评分）"},
                           {"value", value},
                           {"status", type == "2" ? 1 : 0}}},
                         {"parentFreeze", {{"status", superior->authorisationCancelled ? 1 : 0}}},
                         {"status", type.empty() ? 0 : 1},
                         {"is_replace", teamHasApplied(state, me.id) ? 1 : 0},
                         {"value", type}});
}

kit::Json teamApplyForChange(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleAgent& me = exchange.me();
  if (teamHasApplied(state, me.id)) return Exchange::refused("已经申请过更换团队");
  TeamScore score;
  const std::string type = teamChangeType(state, me, score);
  // The type sent must equal the one worked out now, so an application whose reason has since
  // lapsed is refused. The test for an empty type is needed because an empty text sent along would
  // equal it.
  if (type.empty() || exchange.value("type") != type) return Exchange::refused("不满足更换团队的条件");
  if (kit::text::isBlank(exchange.value("content"))) return Exchange::refused("请输入更换团队的原因");
  // The application is just recorded; the agent keeps its superior here.
  state.teamChanges.push_back({me.id, exchange.value("content"), type, state.now});
  return Exchange::done("ok");
}

// --- Rebates -------------------------------------------------------------------------------

kit::Json teamRebates(Exchange& exchange) {
  SampleState& state = exchange.state();
  const auto page = exchange.page();
  if (!page) return Exchange::refused(Exchange::kBadPage);
  // Only "1" asks for paid rebates; any other value, an empty one included, lists the unpaid ones.
  const bool paid = exchange.value("type") == "1";
  const std::string month = exchange.value("month");
  const auto keep = [&](std::size_t at) {
    const SampleRebate& rebate = state.rebates[at];
    // The month is that of the order's completion, when the rebate arose, not that of its payment.
    return rebate.paid == paid && state.inMonth(rebate.finishedAt, month);
  };
  const auto row = [&](std::size_t at) -> kit::Json {
    const SampleRebate& rebate = state.rebates[at];
    const SampleOrder* order = state.order(rebate.orderId);
    return {{"id", rebate.id},
            {"order_sn", order ? order->sn : ""},
            {"status_name", rebate.paid ? "已返利" : "未返利"},
            {"cid_name", state.agentName(rebate.receiverId)},
            {"rebate_money", SampleMoney::text(rebate.amount)},
            {"finish_time", SampleState::timeText(rebate.finishedAt)},
            {"is_rebate", rebate.paid ? 1 : 0}};
  };
  // The list is the one the session's agent owes as payer; what it is owed itself does not appear.
  return Exchange::done(SampleViews::pageOf(SampleViews::newestFirst(state.rebatesOf(exchange.me().id)), *page, keep, row));
}

kit::Json teamPayRebate(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleAgent& me = exchange.me();
  // Id and payer are matched together, so a rebate that another agent owes gets the same answer as
  // one that does not exist.
  auto rebate = std::find_if(state.rebates.begin(), state.rebates.end(), [&](const SampleRebate& candidate) {
    return candidate.id == exchange.number("id") && candidate.payerId == me.id;
  });
  if (rebate == state.rebates.end()) return Exchange::refused("返利记录不存在");
  if (rebate->paid) return Exchange::refused("该笔已返利");
  // The receiver is looked up before money moves, so that the payer is not charged for a rebate
  // nobody can receive.
  SampleAgent* receiver = state.agent(rebate->receiverId);
  if (!receiver) return Exchange::refused("返利对象不存在");
  if (me.balance < rebate->amount) return Exchange::refused("余额不足，请先充值");
  // The two moves carry opposite amounts and leave an entry for both agents: a rebate of 3000
  // takes a payer from 5000 to 2000 and adds 3000 to the receiver. They append to the balance log
  // and not to the rebates, so the iterator stays valid.
  state.move(me, SampleMovement::RebatePaid, -rebate->amount);
  state.move(*receiver, SampleMovement::RebateReceived, rebate->amount);
  // Without this mark the same rebate could be paid again.
  rebate->paid = true;
  return Exchange::done("ok");
}

// --- Performance ---------------------------------------------------------------------------

kit::Json teamPerformance(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleAgent& me = exchange.me();
  const std::string month = teamMonthOrNow(state, exchange.value("month"));
  long long income = 0, spend = 0, topUp = 0, rebate = 0, withdraw = 0;
  for (std::size_t at : state.entriesOf(me.id, month)) {
    const SampleBalanceEntry& entry = state.balanceEntries[at];
    // The reference picks the sum to add to, and spending is kept as a positive figure. Top-ups
    // and rebates are also part of income, and withdrawals part of spending: entries of 5000
    // topped up, 300 rebate and -2000 withdrawn give income 5300 and spending 2000.
    long long& side = entry.amount > 0 ? income : spend;
    side = SampleMoney::add(side, entry.amount > 0 ? entry.amount : SampleMoney::times(entry.amount, -1));
    if (entry.kind == SampleMovement::TopUp) topUp = SampleMoney::add(topUp, entry.amount);
    if (entry.kind == SampleMovement::RebateReceived) rebate = SampleMoney::add(rebate, entry.amount);
    if (entry.kind == SampleMovement::Withdrawal) withdraw = SampleMoney::add(withdraw, SampleMoney::times(entry.amount, -1));
  }
  long long joined = 0;
  // The truth value adds as 0 or 1, which counts the direct subordinates who joined in the month.
  for (const auto* member : state.directSubordinates(me.id)) joined += state.inMonth(member->createdAt, month);
  // Sums goods and freight of the orders created in the month: those the agent ships for true,
  // those it bought for false. Cancelled orders are left out, while unpaid ones count.
  const auto ordersWorth = [&](bool child) {
    long long worth = 0;
    for (std::size_t at : state.ordersOf(me.id, child)) {
      const SampleOrder& order = state.orders[at];
      if (order.status == SampleOrderStatus::Cancelled || !state.inMonth(order.createdAt, month)) continue;
      worth = SampleMoney::add(worth, SampleMoney::add(order.goodsPrice, order.freightPrice));
    }
    return worth;
  };
  const long long childOrders = ordersWorth(true);
  const long long ownOrders = ordersWorth(false);
  long long sales = 0;
  for (std::size_t at : state.salesOf(me.id, month)) {
    const SampleRetailSale& sale = state.retailSales[at];
    // A sale holds no price, so it is valued at the present retail price of the goods; a later
    // price change also alters past months. Goods no longer found add nothing.
    if (const SampleGoods* goods = state.findGoods(sale.goodsId)) {
      sales = SampleMoney::add(sales, SampleMoney::times(goods->price, sale.number));
    }
  }
  return Exchange::done({{"userId", me.id},
                         {"month", month},
                         {"totalIncomeMoney", SampleMoney::text(income)},
                         {"totalSpendMoney", SampleMoney::text(spend)},
                         {"totalTopUpMoney", SampleMoney::text(topUp)},
                         {"totalRebateMoney", SampleMoney::text(rebate)},
                         {"totalWithdrawMoney", SampleMoney::text(withdraw)},
                         {"totalParentChildCount", joined},
                         {"totalParentChildMoney", SampleMoney::text(childOrders)},
                         {"totalOrderMoney", SampleMoney::text(ownOrders)},
                         {"totalSaleMoney", SampleMoney::text(sales)}});
}

// --- Retail sales --------------------------------------------------------------------------

kit::Json teamSellableGoods(Exchange& exchange) {
  SampleState& state = exchange.state();
  kit::Json rows = kit::Json::array();
  for (const auto& goods : state.goods) {
    // This is the same figure that teamRecordSale checks, so the stock shown is the most that a
    // sale can take.
    const long long left = state.lastStock(exchange.me().id, goods.id);
    if (left <= 0) continue;
    rows.push_back({{"id", goods.id},
                    {"name", goods.name},
                    {"goods_img", SampleViews::pictureUrl(state, goods.picture)},
                    {"stock", left}});
  }
  return Exchange::done(rows);
}

// "12-3,20-1,": three of goods 12 and one of goods 20, sold out of the agent's stock. Pieces
// of one goods named twice count together.
kit::Json teamRecordSale(Exchange& exchange) {
  SampleState& state = exchange.state();
  // A list and not a map, so that the first problem reported follows the order in which the goods
  // were named.
  std::vector<std::pair<long long, long long>> sold;  // goods id, pieces, in the order named
  std::stringstream stream(exchange.value("goods_str"));
  std::string item;
  while (std::getline(stream, item, ',')) {
    const std::size_t dash = item.find('-');
    // Parts without a dash are skipped, which also passes over empty ones between commas.
    if (dash == std::string::npos) continue;
    const auto pieces = Exchange::wholeNumber(std::string_view(item).substr(dash + 1), 0, SampleState::kMostPieces);
    if (!pieces) return Exchange::refused(Exchange::kBadNumber);
    // Zero pieces means the goods were not chosen. If this holds for the whole text, nothing is
    // collected and the request is refused below.
    if (*pieces == 0) continue;
    const long long goodsId = kit::value::integerValue(kit::Json(item.substr(0, dash)));
    auto named = std::find_if(sold.begin(), sold.end(), [&](const auto& entry) { return entry.first == goodsId; });
    // The insertion may move the list's storage, so the iterator is taken afresh from its result.
    if (named == sold.end()) named = sold.insert(sold.end(), {goodsId, 0});
    // Adding up first makes the stock check see the full amount: with 5 in stock, "12-3,12-4" is
    // refused as 7, though either part alone would pass.
    named->second += *pieces;
    // The sum is tested again because parts that are within the limit can exceed it together.
    if (named->second > SampleState::kMostPieces) return Exchange::refused(Exchange::kBadNumber);
  }
  if (sold.empty()) return Exchange::refused("请选择销售的商品");
  // All goods are checked before the first sale is recorded, so a shortage in one leaves no part
  // of the request behind.
  for (const auto& [goodsId, pieces] : sold) {
    const SampleGoods* goods = state.findGoods(goodsId);
    if (!goods) return Exchange::refused("商品不存在");
    if (state.lastStock(exchange.me().id, goodsId) < pieces) return Exchange::refused(goods->name + "库存不足");
  }
  for (const auto& [goodsId, pieces] : sold) state.retailSales.push_back({state.nextId(), exchange.me().id, goodsId, pieces, state.now});
  return Exchange::done("ok");
}

kit::Json teamSaleLog(Exchange& exchange) {
  SampleState& state = exchange.state();
  const auto page = exchange.page();
  if (!page) return Exchange::refused(Exchange::kBadPage);
  const auto row = [&](std::size_t at) -> kit::Json {
    const SampleRetailSale& sale = state.retailSales[at];
    // Goods that are no longer found leave name and picture empty, while the sale keeps its row
    // with its own number and time.
    const SampleGoods* goods = state.findGoods(sale.goodsId);
    return {{"id", sale.id},
            {"goods",
             {{"id", sale.goodsId},
              {"name", goods ? goods->name : ""},
              {"goods_images", SampleViews::pictureUrl(state, goods ? goods->picture : "")}}},
            {"number", sale.number},
            {"created_at", SampleState::timeText(sale.createdAt)}};
  };
  // The month goes in as sent, because salesOf brings it into key form itself; an unreadable one
  // gives no rows.
  return Exchange::done(
      SampleViews::pageOf(SampleViews::newestFirst(state.salesOf(exchange.me().id, exchange.value("month"))), *page, row));
}

}  // namespace

// In the paths, parentUser stands for the direct subordinates and stockUser for those further
// down. Handlers that write are registered under POST, the reading ones under GET.
void SampleTeamDesk::addTo(SampleRoutes& routes) {
  routes.add("GET", "user/stock", teamStock);
  routes.add("GET", "user/parentUserStockForPage", teamDirectStock);
  routes.add("GET", "user/stockUserStockForPage", teamOtherStock);
  routes.add("GET", "user/child", teamCounts);
  routes.add("GET", "user/parentUserListForPage", teamDirectList);
  routes.add("GET", "user/stockUserListForPage", teamOtherList);
  routes.add("GET", "score/index", teamSuperiorToRate);
  routes.add("POST", "score", teamRateSuperior);
  routes.add("GET", "selfScoreInfo", teamOwnScore);
  routes.add("GET", "replaceTeam/index", teamChangeInfo);
  routes.add("POST", "replaceTeam", teamApplyForChange);
  routes.add("GET", "user/getRebateList", teamRebates);
  routes.add("POST", "user/rebate", teamPayRebate);
  routes.add("GET", "performanceReport", teamPerformance);
  routes.add("GET", "retailLog/getGoodsList", teamSellableGoods);
  routes.add("POST", "retailLog/record", teamRecordSale);
  routes.add("GET", "retailLog/log", teamSaleLog);
}

}  // namespace lz::test
