#pragma once
// Where the sample server finds records without reading them all: orders by id and by buyer
// or shipper (newest first), agents by id and by superior, and balance entries, retail sales,
// rebates and messages by agent (entries and sales also by month). So a page of a list costs
// the same however many records the server holds.
//
// It follows the record lists as they grow: each look-up first takes in the records appended
// since the last one. Records are never removed, and the fields it files them by (ids, owners,
// superiors, creation times) never change once a record is added.
//
//   SampleIndex index;
//   for (std::size_t at : index.rebatesOf(state.rebates, agentId)) ... state.rebates[at] ...
#include "SampleRecords.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lz::test {

class SampleIndex {
 public:
  // Positions in a record list.
  using Positions = std::vector<std::size_t>;

  std::optional<std::size_t> orderAt(const std::vector<SampleOrder>& orders, long long id);
  // The orders the agent bought (or, for `shipper`, ships), oldest first and, of orders made
  // at the same time, the last added first: read backwards, newest first and ties as added.
  const Positions& ordersOf(const std::vector<SampleOrder>& orders, long long agentId, bool shipper);

  std::optional<std::size_t> agentAt(const std::vector<SampleAgent>& agents, long long id);
  // The agents whose superior is `agentId`, in the order they joined.
  const Positions& subordinatesOf(const std::vector<SampleAgent>& agents, long long agentId);

  // The agent's records in the order they were added; `month` ("2026-1") keeps that month's
  // only, "" keeps all.
  const Positions& entriesOf(const std::vector<SampleBalanceEntry>& entries, long long agentId, const std::string& month);
  const Positions& salesOf(const std::vector<SampleRetailSale>& sales, long long agentId, const std::string& month);
  // Pieces of the goods the agent sold at retail.
  long long piecesSold(const std::vector<SampleRetailSale>& sales, long long agentId, long long goodsId);
  const Positions& rebatesOf(const std::vector<SampleRebate>& rebates, long long payerId);
  const Positions& messagesOf(const std::vector<SampleMessage>& messages, long long agentId);

 private:
  using ByOwner = std::unordered_map<long long, Positions>;
  using ByOwnerAndMonth = std::map<std::pair<long long, std::string>, Positions>;

  void takeOrders(const std::vector<SampleOrder>& orders);
  void takeAgents(const std::vector<SampleAgent>& agents);
  void takeEntries(const std::vector<SampleBalanceEntry>& entries);
  void takeSales(const std::vector<SampleRetailSale>& sales);
  void takeRebates(const std::vector<SampleRebate>& rebates);
  void takeMessages(const std::vector<SampleMessage>& messages);
  static const Positions& found(const ByOwner& index, long long owner);
  static const Positions& found(const ByOwnerAndMonth& index, long long owner, const std::string& month);

  std::size_t ordersTaken_ = 0;
  std::unordered_map<long long, std::size_t> orderById_;
  ByOwner ordersByBuyer_;
  ByOwner ordersByShipper_;

  std::size_t agentsTaken_ = 0;
  std::unordered_map<long long, std::size_t> agentById_;
  ByOwner agentsBySuperior_;

  std::size_t entriesTaken_ = 0;
  ByOwner entriesByAgent_;
  ByOwnerAndMonth entriesByMonth_;

  std::size_t salesTaken_ = 0;
  ByOwner salesByAgent_;
  ByOwnerAndMonth salesByMonth_;
  std::map<std::pair<long long, long long>, long long> piecesSold_;

  std::size_t rebatesTaken_ = 0;
  ByOwner rebatesByPayer_;

  std::size_t messagesTaken_ = 0;
  ByOwner messagesByAgent_;
};

}  // namespace lz::test
