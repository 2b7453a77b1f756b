#pragma once
// The records as the replies carry them, with the application server's key names: the user
// record of login and registration, the profile, orders, addresses, templates, lists of one
// page. Amounts go out as decimal text with two places, ids and counts as numbers.
#include "SampleState.h"
#include "kit/foundation/Json.h"

#include <string>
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

  // A page of rows under "data", with the paging figures beside it.
  static kit::Json page(const std::vector<kit::Json>& rows, long long page);
  // The address of a picture the server serves ("<base>img/<name>.png"); "" for no name.
  static std::string pictureUrl(const SampleState& state, const std::string& name);
};

}  // namespace lz::test
