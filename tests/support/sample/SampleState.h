#pragma once
// Everything the sample server holds, and the rules every desk shares: finding agents by
// token or number, prices by level, balances that move only with a log entry, stock, order
// counters, SMS codes. One object, guarded by the server's lock while a request is handled.
#include "SampleIndex.h"
#include "SampleRecords.h"

#include <cstdint>
#include <functional>
#include <random>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lz::test {

class SampleState {
 public:
  // The company ships to top agents; order shippers from 2 up are agents.
  static constexpr long long kCompanyId = 1;
  static constexpr std::size_t kPageSize = 10;
  // A superior owes a subordinate this share of the goods of each order it completes.
  static constexpr long long kRebatePerCent = 3;
  // The most pieces one cart line, order line or retail sale may hold.
  static constexpr long long kMostPieces = 99999;

  // The server's clock for the request being handled.
  double now = 0;
  // Where the server answers ("http://127.0.0.1:<port>/api/"): pictures are served below it.
  std::string baseUrl;

  std::vector<SampleAgent> agents;
  std::vector<SampleCategory> categories;
  std::vector<SampleGoods> goods;
  std::vector<SampleCartLine> cartLines;
  std::vector<SampleOrder> orders;
  std::vector<SampleBalanceEntry> balanceEntries;
  std::vector<SampleBank> banks;
  std::vector<SampleBankCard> bankCards;
  std::vector<SampleAddress> addresses;
  std::vector<SampleRegion> provinces;
  std::vector<SampleCourier> couriers;
  std::vector<SampleFreightTemplate> freightTemplates;
  std::vector<SampleInviteCode> inviteCodes;
  std::vector<SampleRebate> rebates;
  std::vector<SampleRating> ratings;
  std::vector<SampleTeamChange> teamChanges;
  std::vector<SampleRetailSale> retailSales;
  std::vector<SampleCategory> articleCategories;
  std::vector<SampleArticle> articles;
  std::vector<SampleCategory> videoCategories;
  std::vector<SampleVideo> videos;
  std::vector<SampleMessage> messages;
  std::vector<SampleGoodsCode> goodsCodes;
  std::vector<SampleSmsCode> smsCodes;
  std::vector<SamplePayment> payments;
  std::size_t smsSent = 0;  // how many codes were ever sent
  // The latest kKeptFeedback feedback texts, with their senders.
  std::vector<std::pair<long long, std::string>> feedback;
  static constexpr std::size_t kKeptFeedback = 100;
  // Pieces of goods each agent received (completed orders) and shipped on to its subordinates.
  std::map<std::pair<long long, long long>, long long> stockIn;
  std::map<std::pair<long long, long long>, long long> stockOut;
  // Pictures the agents uploaded, by the name the server serves them under.
  std::map<std::string, std::string> uploads;
  // Keeps an uploaded picture under a new name in `slot` (a new address, as the app's
  // picture cache expects), and lets go of the one the slot held before.
  void keepUpload(std::string& slot, std::string picture);

  long long nextId();
  // What the server draws by chance (SMS codes, invitation codes, tokens, nonces) comes from
  // here: the same seed draws the same, so a server on a fixed clock draws alike every run.
  void seedDraws(std::uint64_t seed) { draws_.seed(seed); }
  std::string drawBytes(std::size_t count);

  // --- Agents.
  SampleAgent* agent(long long id);
  SampleAgent* agentByToken(const std::string& token);
  SampleAgent* agentByMobile(const std::string& mobile);
  std::string agentName(long long id);  // the company's name for kCompanyId
  std::vector<SampleAgent*> directSubordinates(long long agentId);
  // Subordinates of the direct subordinates and further down, who stock up through them.
  std::vector<SampleAgent*> otherSubordinates(long long agentId);
  static std::string levelName(int level);
  // The levels an agent may invite for: every level below its own.
  static std::vector<int> levelsBelow(int level);
  static constexpr int kLowestLevel = 5;
  // A fresh token and account identifiers for a new session or agent.
  std::string newToken();

  // --- Goods and prices.
  SampleGoods* findGoods(long long id);
  std::string categoryName(long long categoryId) const;
  // What an agent of `level` pays for a piece.
  static long long userPrice(const SampleGoods& goods, int level);

  // --- Money: every change of a balance leaves its entry in the log.
  void move(SampleAgent& agent, SampleMovement kind, long long amount);
  SamplePayment* payment(const std::string& tradeNo);

  // --- Stock: pieces an agent holds, by goods.
  long long codeStock(long long agentId, long long goodsId) const;
  long long retailSold(long long agentId, long long goodsId) const;
  long long lastStock(long long agentId, long long goodsId) const;

  // --- Orders.
  SampleOrder* order(long long id);
  // Positions in `orders` of those `agentId` bought (or, for `child`, ships), oldest first
  // (read backwards: newest first, orders of the same time as added).
  const SampleIndex::Positions& ordersOf(long long agentId, bool child) const;
  std::string newOrderSn();
  // The nine counters of the orders `agentId` bought (or, for `child`, ships).
  std::map<std::string, long long> orderCounters(long long agentId, bool child) const;
  // Whether an order falls under the list filter `status` ("" all, "22"/"33" drop-shipping).
  using OrderFilter = std::function<bool(const SampleOrder&)>;
  static OrderFilter orderFilter(const std::string& status);
  static std::string statusText(SampleOrderStatus status);
  // The buyer confirmed receipt: the goods join its stock and its superior owes a rebate.
  void finishOrder(SampleOrder& order);
  // Whether the consignor holds the goods to ship it (the company always does).
  bool canShip(const SampleOrder& order) const;
  // Ships the order under the waybill: an agent's stock goes with it, and a drop-shipping
  // order ships the order it stands for as well.
  void shipOrder(SampleOrder& order, const std::string& waybill);

  // --- Addresses and freight.
  std::string regionText(const SampleAddress& address) const;
  const SampleRegion* region(long long id) const;
  SampleFreightTemplate* freightTemplate(long long id);
  std::string templateName(const SampleFreightTemplate& freight) const;
  std::string courierName(long long courierId) const;
  // Freight of `grams` of goods under the template.
  static long long freight(const SampleFreightTemplate& freight, long long grams);

  // --- SMS codes, as the server sends them and checks them again.
  std::string sendSms(const std::string& mobile, const std::string& purpose, long long agentId = 0);
  // Whether `code` is the last one sent to the number for the purpose; a match uses it up.
  bool takeSms(const std::string& mobile, const std::string& purpose, const std::string& code);
  const SampleSmsCode* lastSms(const std::string& mobile) const;

  // --- Time, in the server's zone.
  static std::string timeText(double seconds);
  static std::string dateText(double seconds);
  // "2026-1" for January 2026.
  static std::string monthKey(double seconds);
  // "2026-1" or "2026-01" as the key above; "" for any other text.
  static std::string normaliseMonth(const std::string& month);
  bool inMonth(double seconds, const std::string& month) const;

  // --- The agent's records, as positions in their lists in the order they were added;
  // `month` ("2026-1" or "2026-01") keeps that month's only, "" all.
  const SampleIndex::Positions& entriesOf(long long agentId, const std::string& month) const;
  const SampleIndex::Positions& salesOf(long long agentId, const std::string& month) const;
  const SampleIndex::Positions& rebatesOf(long long payerId) const;
  const SampleIndex::Positions& messagesOf(long long agentId) const;

 private:
  long long lastId_ = 1000;
  std::mt19937_64 draws_;
  // Follows the lists above as they grow; look-ups bring it up to date.
  mutable SampleIndex index_;
};

}  // namespace lz::test
