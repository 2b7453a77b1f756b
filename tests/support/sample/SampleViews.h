#pragma once
// The records as the replies carry them, with the application server's key names: the user
// record of login and registration, the profile, orders, addresses, templates, lists of one
// page. Amounts go out as decimal text with two places, ids and counts as numbers.
#include "SampleState.h"
#include "kit/foundation/Json.h"

#include <string>
#include <utility>
#include <vector>

namespace lz::test {

class SampleViews {
 public:
  // The user record login and registration answer with.
  static kit::Json userRecord(SampleState& state, const SampleAgent& agent);
  // The profile with both sets of order counters.
  static kit::Json information(SampleState& state, const SampleAgent& agent);
  static kit::Json counters(const std::map<std::string, long long>& counters);
  // One subordinate as the subordinate lists give it.
  static kit::Json subordinate(SampleState& state, const SampleAgent& agent);

  static kit::Json order(SampleState& state, const SampleOrder& order);
  static kit::Json orderDetail(SampleState& state, const SampleOrder& order);
  static kit::Json traces(const SampleOrder& order, double now);

  static kit::Json address(const SampleState& state, const SampleAddress& address);
  static kit::Json freightTemplate(const SampleState& state, const SampleFreightTemplate& freight);
  static kit::Json bankCard(const SampleState& state, const SampleBankCard& card);
  static kit::Json goodsRow(const SampleState& state, const SampleGoods& goods, int level);
  static kit::Json inviteCode(SampleState& state, const SampleInviteCode& code);

  // A list read from its end, newest first: what list replies show (a view, not a copy).
  template <class Item>
  class NewestFirst {
   public:
    explicit NewestFirst(const std::vector<Item>& items) : items_(items) {}
    std::size_t size() const { return items_.size(); }
    const Item& operator[](std::size_t at) const { return items_[items_.size() - 1 - at]; }
    auto begin() const { return items_.rbegin(); }
    auto end() const { return items_.rend(); }

   private:
    const std::vector<Item>& items_;
  };
  template <class Item>
  static NewestFirst<Item> newestFirst(const std::vector<Item>& items) {
    return NewestFirst<Item>(items);
  }

  // Page `page` (from 1) of the list `items` under "data", each drawn by `row`, with the paging
  // figures beside it; only the page's items are drawn.
  template <class Items, class Row>
  static kit::Json pageOf(const Items& items, long long page, Row&& row) {
    const long long total = static_cast<long long>(items.size());
    const long long first = (page - 1) * kPageSize;
    std::vector<kit::Json> rows;
    for (long long i = first; i >= 0 && i < total && i < first + kPageSize; ++i) rows.push_back(row(items[i]));
    return paged(std::move(rows), total, page);
  }
  // The same of the items `keep` accepts (each asked once).
  template <class Items, class Keep, class Row>
  static kit::Json pageOf(const Items& items, long long page, Keep&& keep, Row&& row) {
    const long long first = (page - 1) * kPageSize;
    long long total = 0;
    std::vector<kit::Json> rows;
    for (const auto& item : items) {
      if (!keep(item)) continue;
      if (total >= first && total < first + kPageSize) rows.push_back(row(item));
      ++total;
    }
    return paged(std::move(rows), total, page);
  }
  // The address of a picture the server serves ("<base>img/<name>.png"); "" for no name.
  static std::string pictureUrl(const SampleState& state, const std::string& name);

 private:
  static constexpr long long kPageSize = static_cast<long long>(SampleState::kPageSize);
  static kit::Json paged(std::vector<kit::Json> rows, long long total, long long page);
};

}  // namespace lz::test
