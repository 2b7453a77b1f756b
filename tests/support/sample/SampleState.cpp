/*
 * Keeps the sample server's records in plain lists and maps and applies the rules that change
 * them. Look-ups by agent or order go through index_, which yields positions in the lists; the
 * smaller look-ups scan from the front. The pointers handed out point into vectors, so they must
 * not be kept once that vector grows. Remaining stock is not stored but worked out: finishOrder
 * adds to stockIn, shipOrder adds to stockOut, and lastStock also takes off the retail sales.
 * Timestamps come from now, so it has to be set before a request is handled.
 */
#include "SampleState.h"

#include "SampleMoney.h"

#include "kit/foundation/Crypto.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lz::test {

namespace {

struct SampleLevelRow {
  int level;
  const char* name;
  long long pricePerCent;  // what the level pays of the retail price
};

// A smaller number ranks higher and pays less: goods priced 10000 cost level 1 5000 and level 5
// 9000. levelsBelow returns levels in the order of these rows.
constexpr SampleLevelRow kSampleLevels[] = {
    {1, "总代理", 50}, {2, "省级代理", 60}, {3, "市级代理", 70}, {4, "特约代理", 80}, {5, "VIP会员", 90},
};

const SampleLevelRow* sampleLevelRow(int level) {
  for (const auto& row : kSampleLevels) {
    if (row.level == level) return &row;
  }
  // Callers must expect null for a level outside the table: levelName then gives an empty text and
  // userPrice the full retail price.
  return nullptr;
}

// A number from 100000 to 999999: six digits, never a leading zero, so the screens that read
// the code as a whole number see the same digits.
std::string sampleSixDigits(const std::string& bytes) {
  // The bytes are read as one number, first byte highest; the four that sendSms draws just fill
  // the 32 bits. The bytes 00 01 86 A0 make 100000, which gives the code 200000. The unsigned char
  // keeps bytes from 128 up from counting as negative.
  std::uint32_t value = 0;
  for (unsigned char c : bytes) value = value * 256 + c;
  return std::to_string(100000 + value % 900000);
}

}  // namespace

// One counter serves records, upload names and order numbers alike, so two kinds of record never
// share an id drawn here. The first one drawn is 1001, well clear of kCompanyId.
long long SampleState::nextId() { return ++lastId_; }

void SampleState::keepUpload(std::string& slot, std::string picture) {
  // The old name is the only key to the old picture, so it is erased before the slot is
  // overwritten. Erasing a name that is not in the map does nothing, which covers a slot that is
  // still empty.
  uploads.erase(slot);
  slot = "upload-" + std::to_string(nextId());
  uploads[slot] = std::move(picture);
}

std::string SampleState::drawBytes(std::size_t count) {
  std::string bytes;
  // One byte uses up one whole draw and keeps its low eight bits. Drawing more or fewer bytes
  // anywhere shifts what later calls get from the same seed.
  for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(draws_() & 0xff);
  return bytes;
}

// --- Agents --------------------------------------------------------------------------------

SampleAgent* SampleState::agent(long long id) {
  const auto at = index_.agentAt(agents, id);
  return at ? &agents[*at] : nullptr;
}

SampleAgent* SampleState::agentByToken(const std::string& token) {
  // An empty token must match nobody; otherwise a request without one would find the first agent
  // whose own token is empty.
  if (token.empty()) return nullptr;
  for (auto& candidate : agents) {
    if (candidate.token == token) return &candidate;
  }
  return nullptr;
}

SampleAgent* SampleState::agentByMobile(const std::string& mobile) {
  for (auto& candidate : agents) {
    if (candidate.mobile == mobile) return &candidate;
  }
  return nullptr;
}

std::string SampleState::agentName(long long id) {
  // The company is answered before the search, so it needs no agent record. An unknown id gives an
  // empty text.
  if (id == kCompanyId) return "岚芷云集总部";
  const SampleAgent* found = agent(id);
  return found ? found->name : "";
}

std::vector<SampleAgent*> SampleState::directSubordinates(long long agentId) {
  std::vector<SampleAgent*> found;
  for (std::size_t at : index_.subordinatesOf(agents, agentId)) found.push_back(&agents[at]);
  return found;
}

// Walks down the team one level at a time. The direct subordinates are the starting level and are
// not added themselves: with 11 and 12 under agent 10, 13 under 11 and 14 under 13, agent 10 gets
// 13 and 14. The parent links must not form a ring, or the loop would not end.
std::vector<SampleAgent*> SampleState::otherSubordinates(long long agentId) {
  std::vector<SampleAgent*> found;
  std::vector<SampleAgent*> level = directSubordinates(agentId);
  while (!level.empty()) {
    std::vector<SampleAgent*> next;
    for (auto* member : level) {
      for (auto* below : directSubordinates(member->id)) next.push_back(below);
    }
    found.insert(found.end(), next.begin(), next.end());
    level = std::move(next);
  }
  return found;
}

std::string SampleState::levelName(int level) {
  const auto* row = sampleLevelRow(level);
  return row ? row->name : "";
}

std::vector<int> SampleState::levelsBelow(int level) {
  std::vector<int> below;
  for (const auto& row : kSampleLevels) {
    if (row.level > level) below.push_back(row.level);
  }
  return below;
}

// Sixteen bytes become 32 hexadecimal characters.
std::string SampleState::newToken() { return kit::crypto::toHex(drawBytes(16)); }

// --- Goods ---------------------------------------------------------------------------------

SampleGoods* SampleState::findGoods(long long id) {
  for (auto& candidate : goods) {
    if (candidate.id == id) return &candidate;
  }
  return nullptr;
}

std::string SampleState::categoryName(long long categoryId) const {
  for (const auto& category : categories) {
    if (category.id == categoryId) return category.name;
  }
  return "";
}

long long SampleState::userPrice(const SampleGoods& goods, int level) {
  const auto* row = sampleLevelRow(level);
  return row ? SampleMoney::percent(goods.price, row->pricePerCent) : goods.price;
}

// --- Money ---------------------------------------------------------------------------------

void SampleState::move(SampleAgent& agent, SampleMovement kind, long long amount) {
  // The amount is signed, negative for money going out. The balance changes first because the
  // entry records the balance after the move. Whether the balance covers the amount is for the
  // caller to check, as teamPayRebate does.
  agent.balance = SampleMoney::add(agent.balance, amount);
  balanceEntries.push_back({nextId(), agent.id, kind, amount, agent.balance, now});
}

SamplePayment* SampleState::payment(const std::string& tradeNo) {
  for (auto& payment : payments) {
    if (payment.tradeNo == tradeNo) return &payment;
  }
  return nullptr;
}

// --- Stock ---------------------------------------------------------------------------------

long long SampleState::codeStock(long long agentId, long long goodsId) const {
  // Uses find because this method is const and a missing key simply means zero pieces. With 30
  // received and 12 shipped on, the result is 18.
  auto in = stockIn.find({agentId, goodsId});
  auto out = stockOut.find({agentId, goodsId});
  return SampleMoney::add(in == stockIn.end() ? 0 : in->second, -(out == stockOut.end() ? 0 : out->second));
}

long long SampleState::lastStock(long long agentId, long long goodsId) const {
  // Takes the retail sales off as well: 18 pieces in codeStock with 5 sold leave 13. canShip and
  // teamRecordSale both test against this figure.
  return SampleMoney::add(codeStock(agentId, goodsId), -retailSold(agentId, goodsId));
}

long long SampleState::retailSold(long long agentId, long long goodsId) const {
  return index_.piecesSold(retailSales, agentId, goodsId);
}

// --- Orders --------------------------------------------------------------------------------

SampleOrder* SampleState::order(long long id) {
  const auto at = index_.orderAt(orders, id);
  return at ? &orders[*at] : nullptr;
}

const SampleIndex::Positions& SampleState::ordersOf(long long agentId, bool child) const {
  return index_.ordersOf(orders, agentId, child);
}

std::string SampleState::newOrderSn() {
  // The date does not tell two orders of one day apart; the id at the end does.
  return "LZ" + kit::dates::formatShanghai(now, "yyyyMMdd") + std::to_string(nextId());
}

std::map<std::string, long long> SampleState::orderCounters(long long agentId, bool child) const {
  // The second text is what orderFilter takes: empty for all orders, "22" for drop-shipping, and
  // otherwise the number of an order status.
  static const std::pair<const char*, const char*> kCounterFilters[] = {
      {"all", ""},       {"cancel", "0"},       {"not_payment", "1"}, {"payment", "2"}, {"delivery", "4"},
      {"return_goods", "6"}, {"audit", "3"}, {"done", "5"},  {"agent", "22"},
  };
  const auto& mine = ordersOf(agentId, child);
  std::map<std::string, long long> counters;
  for (const auto& [key, filter] : kCounterFilters) {
    // The two sides of drop-shipping are marked by different fields, so the shipper's view swaps
    // "22" for "33". The filter is wrapped in a string because comparing the bare pointers would
    // not compare their text.
    const OrderFilter matches = orderFilter(child && std::string(filter) == "22" ? "33" : filter);
    counters[key] = std::count_if(mine.begin(), mine.end(), [&](std::size_t at) { return matches(orders[at]); });
  }
  return counters;
}

// The special texts are tested first, since "22" and "33" would otherwise be compared as status
// numbers. A text that does not start with a number matches no order.
SampleState::OrderFilter SampleState::orderFilter(const std::string& status) {
  if (status.empty()) return [](const SampleOrder&) { return true; };
  if (status == "22") return [](const SampleOrder& order) { return order.fromAgentOrderId > 0; };
  if (status == "33") return [](const SampleOrder& order) { return order.isAgent; };
  if (kit::value::leadingDecimal(status).empty()) return [](const SampleOrder&) { return false; };
  const long long wanted = kit::value::integerValue(kit::Json(status));
  // The number is captured by value because the filter lives on after this call has returned.
  return [wanted](const SampleOrder& order) { return static_cast<long long>(order.status) == wanted; };
}

std::string SampleState::statusText(SampleOrderStatus status) {
  switch (status) {
    case SampleOrderStatus::Cancelled: return "已取消";
    case SampleOrderStatus::Unpaid: return "待付款";
    case SampleOrderStatus::AwaitingApproval: return "待审核";
    case SampleOrderStatus::AwaitingShipment: return "待发货";
    case SampleOrderStatus::Shipped: return "已发货";
    case SampleOrderStatus::Done: return "已完成";
    case SampleOrderStatus::Returned: return "已退货";
  }
  return "";
}

// Call it once for an order: a second call would add the goods to the buyer's stock again and
// could record a second rebate.
void SampleState::finishOrder(SampleOrder& order) {
  order.status = SampleOrderStatus::Done;
  order.finishedAt = now;
  for (const auto& line : order.lines) {
    long long& held = stockIn[{order.buyerId, line.goodsId}];
    held = SampleMoney::add(held, line.number);
  }
  // A rebate arises just when an agent shipped the order and it does not stand for another order.
  // It is taken from the goods alone, without freight: goods of 100000 give 3000. It starts
  // unpaid, with the consignor as payer and the buyer as receiver.
  if (order.consignorId != kCompanyId && order.fromAgentOrderId == 0) {
    rebates.push_back({nextId(), order.consignorId, order.buyerId, order.id,
                       SampleMoney::percent(order.goodsPrice, kRebatePerCent), now, false});
  }
}

// Ask this before shipOrder, which takes the stock without checking it. Pieces already sold at
// retail do not count as held.
bool SampleState::canShip(const SampleOrder& order) const {
  if (order.consignorId == kCompanyId) return true;
  for (const auto& line : order.lines) {
    if (lastStock(order.consignorId, line.goodsId) < line.number) return false;
  }
  return true;
}

void SampleState::shipOrder(SampleOrder& order, const std::string& waybill) {
  // The company's stock is not tracked, so just an agent's pieces are added to stockOut, which
  // lowers its codeStock.
  if (order.consignorId != kCompanyId) {
    for (const auto& line : order.lines) {
      long long& shipped = stockOut[{order.consignorId, line.goodsId}];
      shipped = SampleMoney::add(shipped, line.number);
    }
  }
  order.status = SampleOrderStatus::Shipped;
  order.logisticsSn = waybill;
  order.shippedAt = now;
  // A courier already named on the order is kept. The default has to be filled in before the name
  // is copied to the original order below.
  if (order.expressName.empty()) order.expressName = "顺丰速运";
  messages.push_back({nextId(), order.buyerId, "订单已发货", "您的订单 " + order.sn + " 已发货，运单号 " + waybill + "。",
                      "order", order.id, false, now});
  // The parameter hides the method of the same name, hence this->. When there is an original
  // order, it takes over the status, waybill, courier and time, but gets no stock change or
  // message here.
  if (SampleOrder* original = this->order(order.fromAgentOrderId)) {
    original->status = SampleOrderStatus::Shipped;
    original->logisticsSn = waybill;
    original->expressName = order.expressName;
    original->shippedAt = now;
  }
}

// --- Addresses and freight -----------------------------------------------------------------

const SampleRegion* SampleState::region(long long id) const {
  // Searches provinces, cities and areas in one pass and returns the first match, so the ids have
  // to differ across the three levels.
  for (const auto& province : provinces) {
    if (province.id == id) return &province;
    for (const auto& city : province.children) {
      if (city.id == id) return &city;
      for (const auto& area : city.children) {
        if (area.id == id) return &area;
      }
    }
  }
  return nullptr;
}

std::string SampleState::regionText(const SampleAddress& address) const {
  std::string text;
  for (long long id : {address.provinceId, address.cityId, address.areaId}) {
    // An id that names no region is left out, so the text still holds the parts that are known.
    if (const auto* found = region(id)) text += found->name;
  }
  return text + address.street;
}

SampleFreightTemplate* SampleState::freightTemplate(long long id) {
  for (auto& candidate : freightTemplates) {
    if (candidate.id == id) return &candidate;
  }
  return nullptr;
}

std::string SampleState::courierName(long long courierId) const {
  for (const auto& courier : couriers) {
    if (courier.id == courierId) return courier.name;
  }
  return "";
}

std::string SampleState::templateName(const SampleFreightTemplate& freight) const {
  const auto* province = region(freight.provinceId);
  return courierName(freight.courierId) + (province ? "（" + province->name + "）" : "");
}

long long SampleState::freight(const SampleFreightTemplate& freight, long long grams) {
  // Weights are compared in kilograms, and a step that has begun is charged in full. With a first
  // weight of 1 and an added weight of 0.5, 2300 grams make 1.3 / 0.5 = 2.6, so three steps are
  // added to the first price.
  const double kilograms = static_cast<double>(grams) / 1000;
  const double first = kit::value::doubleValue(kit::Json(freight.firstWeight));
  const double added = kit::value::doubleValue(kit::Json(freight.addedWeight));
  constexpr double kMostSteps = 1e15;  // beyond it the sum stops at the largest anyway
  long long price = freight.firstWeightPrice;
  // Testing the added weight avoids a division by zero; a template without one charges the first
  // price whatever the weight.
  if (kilograms > first && added > 0) {
    // The limit is applied before the cast, because converting a double too large for long long is
    // undefined.
    const double steps = std::min(std::ceil((kilograms - first) / added), kMostSteps);
    price = SampleMoney::add(price, SampleMoney::times(static_cast<long long>(steps), freight.addedWeightPrice));
  }
  return price;
}

// --- SMS codes -----------------------------------------------------------------------------

std::string SampleState::sendSms(const std::string& mobile, const std::string& purpose, long long agentId) {
  // Dropping the earlier code leaves at most one for a number and purpose, which takeSms relies on
  // when it stops at the first match.
  std::erase_if(smsCodes, [&](const SampleSmsCode& sms) { return sms.mobile == mobile && sms.purpose == purpose; });
  smsCodes.push_back({mobile, purpose, sampleSixDigits(drawBytes(4)), agentId});
  ++smsSent;
  return smsCodes.back().code;
}

bool SampleState::takeSms(const std::string& mobile, const std::string& purpose, const std::string& code) {
  auto it = std::find_if(smsCodes.begin(), smsCodes.end(), [&](const SampleSmsCode& sms) {
    return sms.mobile == mobile && sms.purpose == purpose;
  });
  // A failed try leaves the sent code in place. An empty code is refused before the comparison.
  if (it == smsCodes.end() || code.empty() || it->code != code) return false;
  smsCodes.erase(it);
  return true;
}

const SampleSmsCode* SampleState::lastSms(const std::string& mobile) const {
  const SampleSmsCode* last = nullptr;
  for (const auto& sms : smsCodes) {
    // No early exit: sendSms adds at the end, so the last match is the newest code, whatever its
    // purpose.
    if (sms.mobile == mobile) last = &sms;
  }
  return last;
}

// --- Time ----------------------------------------------------------------------------------

std::string SampleState::timeText(double seconds) { return kit::dates::formatShanghai(seconds, kit::dates::kDateTime); }

std::string SampleState::dateText(double seconds) { return kit::dates::formatShanghai(seconds, kit::dates::kDate); }

std::string SampleState::monthKey(double seconds) { return kit::dates::formatShanghai(seconds, "yyyy-M"); }

std::string SampleState::normaliseMonth(const std::string& month) {
  // A day is added so that the month parses as a full date, and formatting it again drops a
  // leading zero: "2026-01" becomes "2026-01-01" and then "2026-1". Both steps use the same zone;
  // otherwise midnight on the first could fall into the month before.
  const auto parsed = kit::dates::parse(month + "-01", "yyyy-M-dd", kit::TimeZone::shanghai());
  if (!parsed) return "";
  return monthKey(*parsed);
}

// --- Records by agent ----------------------------------------------------------------------

namespace {

// The month key a list asks for: "" for all, "-" (no month) for a text that names none.
std::string sampleWantedMonth(const std::string& month) {
  if (month.empty()) return "";
  const std::string key = SampleState::normaliseMonth(month);
  // No month key equals "-", so an unreadable month yields an empty list. Passing on the empty
  // text would ask for all months instead.
  return key.empty() ? "-" : key;
}

}  // namespace

const SampleIndex::Positions& SampleState::entriesOf(long long agentId, const std::string& month) const {
  return index_.entriesOf(balanceEntries, agentId, sampleWantedMonth(month));
}

const SampleIndex::Positions& SampleState::salesOf(long long agentId, const std::string& month) const {
  return index_.salesOf(retailSales, agentId, sampleWantedMonth(month));
}

const SampleIndex::Positions& SampleState::rebatesOf(long long payerId) const { return index_.rebatesOf(rebates, payerId); }

const SampleIndex::Positions& SampleState::messagesOf(long long agentId) const {
  return index_.messagesOf(messages, agentId);
}

bool SampleState::inMonth(double seconds, const std::string& month) const {
  const std::string wanted = normaliseMonth(month);
  // An unreadable month becomes an empty key, which equals no real month, so the answer is false;
  // just a month left empty lets every time through.
  return month.empty() || monthKey(seconds) == wanted;
}

}  // namespace lz::test
