/*
 * Files the position of every record under its id, owner or month, so that look-ups need not scan
 * the record lists. Each look-up first runs the matching take step, which carries on from a
 * counter to the end of the list, then reads the map. The counters remember only how far they got,
 * so an index must be given the same growing lists throughout. Positions are kept rather than
 * pointers because a growing vector may move its records.
 */
#include "SampleIndex.h"

#include "SampleState.h"

#include <algorithm>

namespace lz::test {

// --- Orders --------------------------------------------------------------------------------

void SampleIndex::takeOrders(const std::vector<SampleOrder>& orders) {
  for (; ordersTaken_ < orders.size(); ++ordersTaken_) {
    const std::size_t at = ordersTaken_;
    const SampleOrder& order = orders[at];
    // Keeps the first position if an id turns up twice.
    orderById_.try_emplace(order.id, at);
    // After the older orders, before those of the same time: the newest order made goes at
    // the end.
    const auto older = [&](std::size_t a, std::size_t b) { return orders[a].createdAt < orders[b].createdAt; };
    for (Positions* list : {&ordersByBuyer_[order.buyerId], &ordersByShipper_[order.consignorId]}) {
      // lower_bound stops at the first order that is not older. Orders 0, 1 and 2 made at times
      // 10, 20 and 20 are filed as 0, 2, 1, and read backwards as 1, 2, 0.
      list->insert(std::lower_bound(list->begin(), list->end(), at, older), at);
    }
  }
}

std::optional<std::size_t> SampleIndex::orderAt(const std::vector<SampleOrder>& orders, long long id) {
  takeOrders(orders);
  const auto found = orderById_.find(id);
  if (found == orderById_.end()) return std::nullopt;
  return found->second;
}

// The reference points into the index itself: a later look-up that takes in new orders can
// lengthen the list and invalidate iterators into it.
const SampleIndex::Positions& SampleIndex::ordersOf(const std::vector<SampleOrder>& orders, long long agentId,
                                                    bool shipper) {
  takeOrders(orders);
  return found(shipper ? ordersByShipper_ : ordersByBuyer_, agentId);
}

// --- Agents --------------------------------------------------------------------------------

void SampleIndex::takeAgents(const std::vector<SampleAgent>& agents) {
  for (; agentsTaken_ < agents.size(); ++agentsTaken_) {
    agentById_.try_emplace(agents[agentsTaken_].id, agentsTaken_);
    // Filed by the superior's id alone, so the superior need not have been taken in yet.
    agentsBySuperior_[agents[agentsTaken_].parentId].push_back(agentsTaken_);
  }
}

std::optional<std::size_t> SampleIndex::agentAt(const std::vector<SampleAgent>& agents, long long id) {
  takeAgents(agents);
  const auto found = agentById_.find(id);
  if (found == agentById_.end()) return std::nullopt;
  return found->second;
}

const SampleIndex::Positions& SampleIndex::subordinatesOf(const std::vector<SampleAgent>& agents, long long agentId) {
  takeAgents(agents);
  return found(agentsBySuperior_, agentId);
}

// --- Balance entries, retail sales, rebates, messages --------------------------------------

void SampleIndex::takeEntries(const std::vector<SampleBalanceEntry>& entries) {
  for (; entriesTaken_ < entries.size(); ++entriesTaken_) {
    const SampleBalanceEntry& entry = entries[entriesTaken_];
    entriesByAgent_[entry.agentId].push_back(entriesTaken_);
    // The month is worked out once, when the entry is filed; a changed creation time would leave
    // it under the old month.
    entriesByMonth_[{entry.agentId, SampleState::monthKey(entry.createdAt)}].push_back(entriesTaken_);
  }
}

const SampleIndex::Positions& SampleIndex::entriesOf(const std::vector<SampleBalanceEntry>& entries, long long agentId,
                                                     const std::string& month) {
  takeEntries(entries);
  // `month` is compared as text, so it must be spelled the way SampleState::monthKey writes it, or
  // the result is empty.
  return month.empty() ? found(entriesByAgent_, agentId) : found(entriesByMonth_, agentId, month);
}

void SampleIndex::takeSales(const std::vector<SampleRetailSale>& sales) {
  for (; salesTaken_ < sales.size(); ++salesTaken_) {
    const SampleRetailSale& sale = sales[salesTaken_];
    salesByAgent_[sale.agentId].push_back(salesTaken_);
    salesByMonth_[{sale.agentId, SampleState::monthKey(sale.createdAt)}].push_back(salesTaken_);
    // A running total that starts at 0 for a new pair: sales of 3 and then 2 pieces leave 5. Each
    // sale must be counted once, which the counter `salesTaken_` ensures.
    piecesSold_[{sale.agentId, sale.goodsId}] += sale.number;
  }
}

const SampleIndex::Positions& SampleIndex::salesOf(const std::vector<SampleRetailSale>& sales, long long agentId,
                                                   const std::string& month) {
  takeSales(sales);
  return month.empty() ? found(salesByAgent_, agentId) : found(salesByMonth_, agentId, month);
}

long long SampleIndex::piecesSold(const std::vector<SampleRetailSale>& sales, long long agentId, long long goodsId) {
  takeSales(sales);
  const auto sold = piecesSold_.find({agentId, goodsId});
  // Uses find rather than [], so asking about goods never sold adds no entry.
  return sold == piecesSold_.end() ? 0 : sold->second;
}

void SampleIndex::takeRebates(const std::vector<SampleRebate>& rebates) {
  // Filed under the agent who pays the rebate.
  for (; rebatesTaken_ < rebates.size(); ++rebatesTaken_) rebatesByPayer_[rebates[rebatesTaken_].payerId].push_back(rebatesTaken_);
}

const SampleIndex::Positions& SampleIndex::rebatesOf(const std::vector<SampleRebate>& rebates, long long payerId) {
  takeRebates(rebates);
  return found(rebatesByPayer_, payerId);
}

void SampleIndex::takeMessages(const std::vector<SampleMessage>& messages) {
  for (; messagesTaken_ < messages.size(); ++messagesTaken_) {
    // Appending keeps the order in which messages were added.
    messagesByAgent_[messages[messagesTaken_].agentId].push_back(messagesTaken_);
  }
}

const SampleIndex::Positions& SampleIndex::messagesOf(const std::vector<SampleMessage>& messages, long long agentId) {
  takeMessages(messages);
  return found(messagesByAgent_, agentId);
}

// --- Look-ups ------------------------------------------------------------------------------

const SampleIndex::Positions& SampleIndex::found(const ByOwner& index, long long owner) {
  // Static, because a reference is returned: an owner without records gets this shared empty list,
  // and the index does not grow for unknown ids.
  static const Positions kNone;
  const auto list = index.find(owner);
  return list == index.end() ? kNone : list->second;
}

const SampleIndex::Positions& SampleIndex::found(const ByOwnerAndMonth& index, long long owner, const std::string& month) {
  static const Positions kNone;
  // Owner and month together form the key, so one agent's months are separate lists.
  const auto list = index.find({owner, month});
  return list == index.end() ? kNone : list->second;
}

}  // namespace lz::test
