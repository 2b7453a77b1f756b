/*
 * Fills a SampleState with one connected set of sample data, dated backwards from state.now.
 * Tables of agents, goods and orders are turned into records, and the other records are written
 * out in the plant methods. plant runs these in a fixed order because later steps look up what
 * earlier ones stored: an order needs its buyer, goods, address and freight template, the money
 * step replays orders and rebates, and the messages go over agents and orders. accounts and
 * tokenFor need no state, yet give the same credentials as the planted agents.
 */
#include "SampleSeed.h"

#include "kit/foundation/Crypto.h"

#include <algorithm>
#include <tuple>

namespace lz::test {

namespace {

constexpr double kSeedDay = 24 * 3600;
constexpr const char* kSeedPassword = "abc123";
constexpr const char* kSeedPayPassword = "123456";

struct SeedAgentRow {
  long long id;
  const char* mobile;
  const char* name;
  const char* sex;
  int level;
  long long parentId;
  bool firstOrderPaid;
  int auditStatus;
  const char* city;
  const char* wechat;
  double daysAgo;
};

// The parent ids form the tree that decides who ships to whom: the top agent has parent 0, the
// main agent is under it, both city agents and the new agent are under the main agent, and the
// special agent is under the first city agent. The new agent is the one row with an unpaid first
// order and an audit status other than 0.
constexpr SeedAgentRow kSeedAgents[] = {
    {SampleSeed::kTopAgent, "13800000001", "王建国", "1", 1, 0, true, 0, "浙江省杭州市西湖区文三路90号", "wangjianguo", 400},
    {SampleSeed::kMainAgent, "13800000002", "李娜", "2", 2, SampleSeed::kTopAgent, true, 0,
     "广东省深圳市南山区科技园南路18号", "lina_lanzhi", 300},
    {SampleSeed::kCityAgent, "13800000003", "张伟", "1", 3, SampleSeed::kMainAgent, true, 0,
     "广东省广州市天河区体育西路111号", "zhangwei88", 200},
    {SampleSeed::kSecondCityAgent, "13800000004", "赵敏", "2", 3, SampleSeed::kMainAgent, true, 0,
     "广东省深圳市福田区福华一路6号", "zhaomin_sz", 150},
    {SampleSeed::kSpecialAgent, "13800000005", "陈晨", "2", 4, SampleSeed::kCityAgent, true, 0,
     "广东省广州市越秀区北京路200号", "chenchen", 90},
    {SampleSeed::kNewAgent, "13800000006", "刘洋", "1", 4, SampleSeed::kMainAgent, false, 1,
     "广东省深圳市南山区后海大道2388号", "liuyang2026", 2},
};

// Prices are in cents, so 19800 is 198.00. In the rows below, stock equals the sum of the SKU
// stocks, as 300 + 200 = 500 for goods 101; plantGoods copies both without checking, so change
// them together.
struct SeedGoodsRow {
  long long id;
  long long categoryId;
  const char* name;
  const char* brief;
  long long price;
  long long weightGrams;
  long long stock;
  std::vector<SampleSku> skus;
};

std::vector<SeedGoodsRow> seedGoodsRows() {
  return {
      {101, 1, "芸汐玻尿酸补水面膜", "深层补水，一片见效", 19800, 300, 500, {{1011, "10片/盒", 300}, {1012, "5片/盒", 200}}},
      {102, 1, "芸汐氨基酸洁面乳", "温和洁净，不紧绷", 12800, 150, 300, {{1021, "120ml", 300}}},
      {103, 1, "芸汐焕颜精华液", "限量精华，库存紧俏", 36800, 100, 5, {{1031, "30ml", 5}}},
      {104, 2, "岚芷山茶花面霜", "山茶花萃取，滋润修护", 26800, 120, 200, {{1041, "50g", 200}}},
      {105, 2, "岚芷修护眼霜", "淡化细纹，提亮眼周", 22800, 80, 150, {{1051, "15g", 150}}},
      {106, 2, "岚芷润唇膏礼盒", "三支装，四季滋润", 8800, 60, 400, {{1061, "三支装", 400}}},
  };
}

// An empty waybill means not shipped yet. It must not be null, since seedOrder dereferences it and
// assigns it to a string.
struct SeedOrderRow {
  long long id;
  long long buyerId;
  SampleOrderStatus status;
  std::vector<std::pair<long long, long long>> goods;  // goods id, pieces
  double daysAgo;
  const char* waybill;
};

// Rows with status Shipped or Done carry a waybill and the others do not. A Done row needs one,
// because plantOrders counts its finishing time from shippedAt, which stays 0 without a waybill.
// Each order is also younger than its buyer's first top-up in plantMoney, so the replay credits
// money before it is spent.
std::vector<SeedOrderRow> seedOrderRows() {
  using S = SampleOrderStatus;
  return {
      // 李娜's own orders, shipped by 王建国.
      {501, SampleSeed::kMainAgent, S::Done, {{101, 20}, {104, 10}}, 45, "SF1001234567"},
      {502, SampleSeed::kMainAgent, S::Shipped, {{102, 12}}, 5, "SF1002345678"},
      {503, SampleSeed::kMainAgent, S::AwaitingShipment, {{105, 6}, {106, 10}}, 2, ""},
      {504, SampleSeed::kMainAgent, S::AwaitingApproval, {{101, 4}}, 1, ""},
      {505, SampleSeed::kMainAgent, S::Cancelled, {{103, 2}}, 20, ""},
      // Her subordinates' orders, which she ships.
      {SampleSeed::kOrderToShip, SampleSeed::kCityAgent, S::AwaitingShipment, {{101, 5}, {106, 4}}, 1, ""},
      {512, SampleSeed::kCityAgent, S::AwaitingApproval, {{104, 3}}, 1, ""},
      {513, SampleSeed::kSecondCityAgent, S::Shipped, {{102, 6}}, 3, "YT2003456789"},
      {514, SampleSeed::kCityAgent, S::Done, {{101, 10}, {105, 4}}, 25, "YT2004567890"},
      {515, SampleSeed::kSecondCityAgent, S::Done, {{104, 5}}, 40, "YT2005678901"},
      // 陈晨's orders with 张伟.
      {521, SampleSeed::kSpecialAgent, S::AwaitingShipment, {{106, 6}}, 2, ""},
      {522, SampleSeed::kSpecialAgent, S::Done, {{101, 4}}, 30, "ZT3001234567"},
      // 王建国's order with the company.
      {531, SampleSeed::kTopAgent, S::Shipped, {{101, 100}, {104, 60}}, 4, "SF4001234567"},
  };
}

// Returns the first default address of the agent, or null when there is none. The pointer leads
// into state.addresses and is good only until that vector changes.
SampleAddress* seedDefaultAddress(SampleState& state, long long agentId) {
  for (auto& address : state.addresses) {
    if (address.agentId == agentId && address.isDefault) return &address;
  }
  return nullptr;
}

SampleFreightTemplate* seedDefaultTemplate(SampleState& state, long long ownerId) {
  for (auto& freight : state.freightTemplates) {
    if (freight.ownerId == ownerId && freight.isDefault) return &freight;
  }
  return nullptr;
}

// Builds one order from a row without storing it, so that plantOrders can still link or alter it.
// The buyer and goods lookups are dereferenced unchecked: an id missing from the agent or goods
// tables would crash here.
SampleOrder seedOrder(SampleState& state, const SeedOrderRow& row) {
  const SampleAgent& buyer = *state.agent(row.buyerId);
  SampleOrder order;
  order.id = row.id;
  order.buyerId = buyer.id;
  // A buyer with parent 0 has no superior, so the company ships its order, as with order 531 of
  // the top agent.
  order.consignorId = buyer.parentId ? buyer.parentId : SampleState::kCompanyId;
  order.status = row.status;
  order.createdAt = state.now - row.daysAgo * kSeedDay;
  // The number ends in the last five digits of the creation time in seconds, without leading
  // zeros: order 501 created at 1700012345 becomes LZ50112345.
  order.sn = "LZ" + std::to_string(row.id) + std::to_string(static_cast<long long>(order.createdAt) % 100000);
  long long grams = 0;
  for (const auto& [goodsId, pieces] : row.goods) {
    const SampleGoods& goods = *state.findGoods(goodsId);
    // The unit price depends on the buyer's level, so the same goods can cost two buyers different
    // amounts.
    const long long unit = SampleState::userPrice(goods, buyer.level);
    order.lines.push_back({goods.id, goods.name, goods.picture, state.categoryName(goods.categoryId), pieces, unit});
    order.goodsPrice += unit * pieces;
    // Weight is summed over the lines because freight is worked out once for the whole order:
    // order 501 weighs 20 * 300 + 10 * 120 = 7200 grams.
    grams += goods.weightGrams * pieces;
  }
  // Freight follows the consignor's default template, not the buyer's. A consignor without one
  // would leave the freight price at 0 and the express name empty; plantPlaces gives a default to
  // the company and to each agent that ships an order here.
  if (const auto* freight = seedDefaultTemplate(state, order.consignorId)) {
    order.freightTemplateId = freight->id;
    order.freightPrice = SampleState::freight(*freight, grams);
    order.expressName = state.courierName(freight->courierId);
  }
  if (const auto* address = seedDefaultAddress(state, buyer.id)) {
    order.consignee = {address->name, address->mobile, state.regionText(*address)};
  }
  order.logisticsSn = row.waybill;
  // Shipping is set half a day after creation, so order 502, created 5 days ago, was shipped 4.5
  // days ago.
  if (*row.waybill) order.shippedAt = order.createdAt + kSeedDay / 2;
  return order;
}

}  // namespace

const std::vector<SampleSeed::Account>& SampleSeed::accounts() {
  static const std::vector<Account> list = [] {
    std::vector<Account> made;
    // This list sets the order of the accounts, with the main agent first, while the table starts
    // with the top agent. An agent added to the table appears among the accounts only when its id
    // is added here too.
    for (long long id : {kMainAgent, kTopAgent, kCityAgent, kSecondCityAgent, kSpecialAgent, kNewAgent}) {
      for (const auto& row : kSeedAgents) {
        if (row.id != id) continue;
        std::string about = SampleState::levelName(row.level);
        if (!row.firstOrderPaid) about += "，首单未付";
        made.push_back({row.mobile, kSeedPassword, kSeedPayPassword, row.name, about});
      }
    }
    return made;
  }();
  return list;
}

// The token depends on the mobile number alone, so it stays the same from run to run and can be
// worked out without a planted state.
std::string SampleSeed::tokenFor(const std::string& mobile) { return "sample-" + kit::crypto::md5Hex("lanzhi-sample:" + mobile); }

void SampleSeed::plant(SampleState& state) {
  plantAgents(state);
  plantGoods(state);
  plantPlaces(state);
  plantOrders(state);
  plantMoney(state);
  plantTeam(state);
  plantContent(state);
}

// Turns each table row into an agent. The balance is left at 0 on purpose: plantMoney builds it up
// from movements, and a figure set here would be counted on top of them.
void SampleSeed::plantAgents(SampleState& state) {
  for (const auto& row : kSeedAgents) {
    SampleAgent agent;
    agent.id = row.id;
    agent.mobile = row.mobile;
    // Agents hold digests, while accounts hands out the plain passwords from the same constants,
    // so the two stay in step.
    agent.passwordDigest = kit::crypto::md5Hex(kSeedPassword);
    agent.payPasswordDigest = kit::crypto::md5Hex(kSeedPayPassword);
    agent.token = tokenFor(row.mobile);
    agent.uuid = kit::crypto::md5Hex(std::string("uuid:") + row.mobile).substr(0, 16);
    agent.name = row.name;
    agent.sex = row.sex;
    // Adding 1000 keeps the ending at four digits for ids below 9000, which makes the number 18
    // characters long.
    agent.cid = "44030519900101" + std::to_string(1000 + row.id);
    agent.cidAddress = row.city;
    agent.nowAddress = row.city;
    agent.wechatId = row.wechat;
    agent.wechatName = std::string(row.name) + "的微信";
    agent.openid = "LZSQ2026" + std::to_string(10000 + row.id);
    agent.portrait = "avatar-" + std::to_string(row.id);
    // An agent whose audit status is not 0 has no photo yet, so the name stays empty.
    agent.inhand = row.auditStatus ? "" : "inhand-" + std::to_string(row.id);
    agent.level = row.level;
    agent.parentId = row.parentId;
    agent.inviterId = row.parentId;
    agent.firstOrderPaid = row.firstOrderPaid;
    agent.auditStatus = row.auditStatus;
    agent.createdAt = state.now - row.daysAgo * kSeedDay;
    state.agents.push_back(agent);
  }
}

void SampleSeed::plantGoods(SampleState& state) {
  state.categories = {{1, "芸汐"}, {2, "岚芷"}};
  for (auto& row : seedGoodsRows()) {
    SampleGoods goods;
    goods.id = row.id;
    goods.categoryId = row.categoryId;
    goods.name = row.name;
    goods.brief = row.brief;
    goods.detail = std::string("<p>") + row.name + "</p><p>" + row.brief + "。正品保证，全国包邮满3000元。</p>";
    goods.picture = "goods-" + std::to_string(row.id);
    goods.price = row.price;
    goods.weightGrams = row.weightGrams;
    goods.stock = row.stock;
    goods.skus = row.skus;
    state.goods.push_back(goods);
  }
  // What the agents hold: received through earlier orders, some sold on at retail.
  const std::tuple<long long, long long, long long> held[] = {
      {kTopAgent, 101, 300}, {kTopAgent, 104, 200}, {kTopAgent, 102, 120}, {kTopAgent, 105, 80},
      {kMainAgent, 101, 60}, {kMainAgent, 104, 40}, {kMainAgent, 102, 30}, {kMainAgent, 106, 50},
      {kCityAgent, 101, 25}, {kCityAgent, 105, 8},  {kCityAgent, 106, 10},  {kSecondCityAgent, 104, 12}, {kSpecialAgent, 101, 6},
  };
  // The key is the pair of agent and goods, and this assigns rather than adds: a second entry for
  // the same pair would replace the first.
  for (const auto& [agentId, goodsId, pieces] : held) state.stockIn[{agentId, goodsId}] = pieces;
  state.retailSales.push_back({state.nextId(), kMainAgent, 101, 8, state.now - 10 * kSeedDay});
  state.retailSales.push_back({state.nextId(), kMainAgent, 104, 3, state.now - 3 * kSeedDay});
  state.retailSales.push_back({state.nextId(), kCityAgent, 101, 5, state.now - 6 * kSeedDay});
}

// Regions nest as province, city and area, and an address refers to them by the three ids, so an
// address id has to exist in the tree above it. seedOrder depends on the default flags set here:
// an agent's default address becomes the consignee, and an owner's default freight template sets
// the freight.
void SampleSeed::plantPlaces(SampleState& state) {
  state.provinces = {
      {440000, "广东省",
       {{440300, "深圳市", {{440305, "南山区", {}}, {440304, "福田区", {}}}},
        {440100, "广州市", {{440106, "天河区", {}}, {440104, "越秀区", {}}}}}},
      {330000, "浙江省",
       {{330100, "杭州市", {{330106, "西湖区", {}}, {330110, "余杭区", {}}}},
        {330200, "宁波市", {{330203, "海曙区", {}}}}}},
      {110000, "北京市", {{110100, "北京市", {{110105, "朝阳区", {}}, {110108, "海淀区", {}}}}}},
      {310000, "上海市", {{310100, "上海市", {{310115, "浦东新区", {}}, {310104, "徐汇区", {}}}}}},
  };
  state.addresses = {
      {301, kTopAgent, "王建国", "13800000001", 330000, 330100, 330106, "文三路90号东部软件园", true},
      {302, kMainAgent, "李娜", "13800000002", 440000, 440300, 440305, "科技园南路18号", true},
      {303, kMainAgent, "李娜（仓库）", "13800000002", 440000, 440300, 440304, "福华一路6号仓库", false},
      {304, kCityAgent, "张伟", "13800000003", 440000, 440100, 440106, "体育西路111号", true},
      {305, kSecondCityAgent, "赵敏", "13800000004", 440000, 440300, 440304, "福华一路6号", true},
      {306, kSpecialAgent, "陈晨", "13800000005", 440000, 440100, 440104, "北京路200号", true},
      {307, kNewAgent, "刘洋", "13800000006", 440000, 440300, 440305, "后海大道2388号", true},
  };
  state.couriers = {{1, "顺丰速运"}, {2, "中通快递"}, {3, "圆通速递"}, {4, "韵达快递"}, {5, "EMS"}};
  state.freightTemplates = {
      {401, SampleState::kCompanyId, 1, 440000, "1", 1200, "1", 500, true},
      {402, SampleState::kCompanyId, 2, 440000, "1", 800, "1", 300, false},
      {403, kTopAgent, 1, 440000, "1", 1400, "1", 600, true},
      {404, kTopAgent, 2, 440000, "1", 1000, "1", 400, false},
      {405, kMainAgent, 3, 440000, "1", 1000, "1", 400, true},
      {406, kMainAgent, 1, 440000, "1", 1500, "0.5", 300, false},
      {407, kCityAgent, 4, 440000, "1", 900, "1", 300, true},
  };
  // The logo names start with "bank-", the prefix by which SamplePictures::png draws the smaller
  // logo size.
  state.banks = {{1, "中国工商银行", "bank-icbc"},
                 {2, "中国建设银行", "bank-ccb"},
                 {3, "中国农业银行", "bank-abc"},
                 {4, "招商银行", "bank-cmb"},
                 {5, "中国银行", "bank-boc"}};
  state.bankCards = {{601, kMainAgent, 1, "李娜", "6222020200112233445", "13800000002"},
                     {602, kTopAgent, 4, "王建国", "6225880212345678", "13800000001"}};
}

void SampleSeed::plantOrders(SampleState& state) {
  for (const auto& row : seedOrderRows()) state.orders.push_back(seedOrder(state, row));
  // 赵敏's order that 李娜 asked 王建国 to ship for her.
  SeedOrderRow forwarded{516, kSecondCityAgent, SampleOrderStatus::AwaitingShipment, {{105, 3}}, 2, ""};
  // The pair is built by hand because it must be linked before being stored: push_back copies, so
  // later changes to these locals would not reach the state. Order 516 goes from the second city
  // agent to the main agent, and order 532 passes the same three pieces on from the main agent to
  // the top agent, each priced for its own buyer.
  SampleOrder original = seedOrder(state, forwarded);
  SeedOrderRow dropRow{532, kMainAgent, SampleOrderStatus::AwaitingShipment, {{105, 3}}, 2, ""};
  SampleOrder drop = seedOrder(state, dropRow);
  original.isAgent = true;
  original.toAgentOrderId = drop.id;
  drop.fromAgentOrderId = original.id;
  // Replaces the main agent's own address, so the goods go straight to the buyer of the original
  // order.
  drop.consignee = original.consignee;
  state.orders.push_back(original);
  state.orders.push_back(drop);
  for (auto& order : state.orders) {
    // Runs after all orders are stored and before the rebates copy finishedAt. Order 514, created
    // 25 days ago, was shipped 24.5 and finished 22.5 days ago.
    if (order.status == SampleOrderStatus::Done) order.finishedAt = order.shippedAt + 2 * kSeedDay;
    order.isNew = order.buyerId == kSpecialAgent;
  }
  // Rebates the superiors owe for completed orders; one already paid.
  for (const auto& [orderId, paid] : {std::pair<long long, bool>{514, false}, {522, false}, {515, true}}) {
    // The lookup is dereferenced unchecked, so the ids listed above must be among the planted
    // orders. They are Done orders, which gives the rebates a real finishing time.
    const SampleOrder& order = *state.order(orderId);
    // The consignor pays and the buyer receives: for order 514 the main agent owes the first city
    // agent. Multiplying before dividing keeps the cents that an early division by 100 would drop.
    state.rebates.push_back({state.nextId(), order.consignorId, order.buyerId, order.id,
                             order.goodsPrice * SampleState::kRebatePerCent / 100, order.finishedAt, paid});
  }
}

// The balances come from their logs: the movements are replayed in time order.
void SampleSeed::plantMoney(SampleState& state) {
  struct Movement {
    double at;
    long long agentId;
    SampleMovement kind;
    long long amount;
  };
  std::vector<Movement> movements = {
      {state.now - 60 * kSeedDay, kTopAgent, SampleMovement::TopUp, 8000000},
      {state.now - 58 * kSeedDay, kMainAgent, SampleMovement::TopUp, 2000000},
      {state.now - 50 * kSeedDay, kCityAgent, SampleMovement::TopUp, 500000},
      {state.now - 45 * kSeedDay, kSecondCityAgent, SampleMovement::TopUp, 300000},
      {state.now - 35 * kSeedDay, kSpecialAgent, SampleMovement::TopUp, 150000},
      {state.now - 12 * kSeedDay, kMainAgent, SampleMovement::Withdrawal, -200000},
      {state.now - 8 * kSeedDay, kMainAgent, SampleMovement::TopUp, 500000},
  };
  for (const auto& order : state.orders) {
    const long long total = order.goodsPrice + order.freightPrice;
    if (order.fromAgentOrderId > 0) continue;  // the subordinate's payment covers it
    // The buyer pays goods and freight together, entered as a negative amount at the time the
    // order was made.
    movements.push_back({order.createdAt, order.buyerId, SampleMovement::OrderPayment, -total});
    if (order.status == SampleOrderStatus::Cancelled) {
      // A cancelled order keeps its payment in the log and gets the same sum back six hours later,
      // so the two cancel out.
      movements.push_back({order.createdAt + kSeedDay / 4, order.buyerId, SampleMovement::Refund, total});
    }
  }
  for (const auto& rebate : state.rebates) {
    if (!rebate.paid) continue;
    // A paid rebate makes two movements of equal size and opposite sign, one day after the order
    // finished. For order 515 that is 36.5 days ago.
    movements.push_back({rebate.finishedAt + kSeedDay, rebate.payerId, SampleMovement::RebatePaid, -rebate.amount});
    movements.push_back({rebate.finishedAt + kSeedDay, rebate.receiverId, SampleMovement::RebateReceived, rebate.amount});
  }
  // Each log entry records the balance after it, so the replay has to run from oldest to newest.
  // Some times are equal, such as the two sides of a rebate, and the stable sort keeps those in
  // the order they were added.
  std::stable_sort(movements.begin(), movements.end(), [](const Movement& a, const Movement& b) { return a.at < b.at; });
  // The clock is set back to each movement's time during the replay and restored afterwards. The
  // newest movements are payments for orders made a day ago, so without the restore everything
  // planted later would be dated one day too early.
  const double now = state.now;
  for (const auto& movement : movements) {
    state.now = movement.at;
    state.move(*state.agent(movement.agentId), movement.kind, movement.amount);
  }
  state.now = now;
}

// Invitation codes with a last field of 0 are still unused. The used one belongs to the main agent
// and names the new agent, which agrees with the inviter that plantAgents records and with that
// agent's level 4.
void SampleSeed::plantTeam(SampleState& state) {
  state.inviteCodes = {
      {801, kMainAgent, kInviteCode, 4, "all", state.now - 3 * kSeedDay, 0},
      {802, kMainAgent, kVipInviteCode, 5, "all", state.now - 3 * kSeedDay, 0},
      {803, kTopAgent, "LZ2B8C3D", 3, "all", state.now - 9 * kSeedDay, 0},
      {804, kMainAgent, "LZ3U1S2E", 4, "all", state.now - 2 * kSeedDay, kNewAgent},
  };
  const std::string thisMonth = SampleState::monthKey(state.now);
  // No month is longer than 31 days, so going back 31 always lands in an earlier month; with 30,
  // the last day of a long month would still fall in the same one.
  const std::string lastMonth = SampleState::monthKey(state.now - 31 * kSeedDay);
  // The first id is the rater and the second the rated; in these rows an agent rates its direct
  // superior.
  state.ratings = {
      {kCityAgent, kMainAgent, 5, "发货及时，服务周到", thisMonth},
      {kSecondCityAgent, kMainAgent, 4, "沟通顺畅", thisMonth},
      {kMainAgent, kTopAgent, 3, "偶尔发货慢", lastMonth},
      {kSpecialAgent, kCityAgent, 2, "回复太慢", thisMonth},
  };
}

void SampleSeed::plantContent(SampleState& state) {
  state.articleCategories = {{1, "产品知识"}, {2, "营销技巧"}, {3, "公司公告"}};
  const std::tuple<long long, const char*, double> articles[] = {
      {1, "玻尿酸面膜的正确使用方法", 3},    {1, "洁面乳怎么选：氨基酸与皂基", 6}, {1, "精华液的吸收原理", 9},
      {1, "眼霜要从什么年龄开始用", 12},     {2, "朋友圈营销的五个技巧", 2},      {2, "如何维护老客户", 5},
      {2, "新代理的第一个月", 8},            {3, "关于春节期间发货安排的通知", 1}, {3, "岚芷品牌升级公告", 15},
      {3, "代理授权书查询方式调整", 20},     {3, "系统维护通知", 25},
  };
  for (const auto& [categoryId, title, daysAgo] : articles) {
    const long long id = state.nextId();
    // The picture name comes from the category, so articles of one category share a picture.
    state.articles.push_back({id, categoryId, title, "article-" + std::to_string(categoryId),
                              std::string("<h3>") + title + "</h3><p>这里是文章正文，供代理学习参考。</p>",
                              state.now - daysAgo * kSeedDay});
  }
  state.videoCategories = {{1, "新人培训"}, {2, "产品讲解"}};
  const std::tuple<long long, const char*, const char*, long long> videos[] = {
      {1, "新代理入门第一课", "从注册到第一笔订单", 128},
      {1, "如何使用岚芷云集", "订货、发货、查看团队", 96},
      {2, "芸汐补水面膜讲解", "成分与使用方法", 64},
      {2, "岚芷山茶花面霜讲解", "适合什么肤质", 40},
  };
  for (const auto& [categoryId, title, description, likes] : videos) {
    SampleVideo video;
    video.id = state.nextId();
    video.categoryId = categoryId;
    video.title = title;
    video.description = description;
    video.picture = "video-" + std::to_string(categoryId);
    // The link is fixed here from state.baseUrl, so the base address has to be set before
    // planting.
    video.link = state.baseUrl + "page/video-" + std::to_string(video.id) + ".html";
    // Likes also set the age, a quarter of a day for each: 128 likes put the start 32 days back,
    // and 40 likes put it 10 days back.
    video.startTime = state.now - static_cast<double>(likes) * kSeedDay / 4;
    video.likes = likes;
    video.likesIn30Days = likes / 4;
    state.videos.push_back(video);
  }
  // Each agent gets one message already read, dated at its registration, and one unread from
  // yesterday, so both states are present for every account.
  for (const auto& agent : state.agents) {
    state.messages.push_back({state.nextId(), agent.id, "欢迎加入岚芷云集", "您的代理账号已开通，请完善资料。", "system", 0,
                              true, agent.createdAt});
    state.messages.push_back({state.nextId(), agent.id, "春节发货安排", "春节期间仓库暂停发货，节后恢复。", "system", 0,
                              false, state.now - 1 * kSeedDay});
  }
  for (const auto& order : state.orders) {
    // Finished orders were shipped too but get no message, so this covers orders 502, 513 and 531.
    // The message carries the order id as its target.
    if (order.status != SampleOrderStatus::Shipped) continue;
    state.messages.push_back({state.nextId(), order.buyerId, "订单已发货", "您的订单 " + order.sn + " 已发货。", "order",
                              order.id, false, order.shippedAt});
  }
}

}  // namespace lz::test
