#pragma once
// The sample data set: a small agent tree under the company (a top agent, its provincial
// agent with three subordinates, one of whom has its own), two brands of goods with their
// sizes, orders in every state, balances with their logs, bank cards, addresses,
// freight templates, rebates, ratings, invitation codes, articles, videos and messages.
#include "SampleState.h"

#include <string>
#include <vector>

namespace lz::test {

class SampleSeed {
 public:
  struct Account {
    std::string mobile;
    std::string password;
    std::string payPassword;
    std::string name;
    std::string about;  // level and place in the tree
  };

  // The accounts to log in with, the main one first.
  static const std::vector<Account>& accounts();
  // Agents of the tree by their place in it.
  static constexpr long long kTopAgent = 2;       // 王建国, buys from the company
  static constexpr long long kMainAgent = 3;      // 李娜, the provincial agent
  static constexpr long long kCityAgent = 4;      // 张伟, under 李娜, with a subordinate
  static constexpr long long kSecondCityAgent = 5;
  static constexpr long long kSpecialAgent = 6;   // 陈晨, under 张伟
  static constexpr long long kNewAgent = 7;       // 刘洋, first order not yet paid
  // A subordinate's paid order that waits for 李娜 to ship it.
  static constexpr long long kOrderToShip = 511;
  // An unused invitation code of 李娜's for a 特约代理 and one for a VIP.
  static constexpr const char* kInviteCode = "LZ3A7K2Q";
  static constexpr const char* kVipInviteCode = "LZ3V9P5M";

  // Fills an empty state as it stands at `state.now`.
  static void plant(SampleState& state);

  // The token a sample account always gets, so that a session kept from an earlier run of
  // the sample server still works.
  static std::string tokenFor(const std::string& mobile);

 private:
  static void plantAgents(SampleState& state);
  static void plantGoods(SampleState& state);
  static void plantPlaces(SampleState& state);
  static void plantOrders(SampleState& state);
  static void plantMoney(SampleState& state);
  static void plantTeam(SampleState& state);
  static void plantContent(SampleState& state);
};

}  // namespace lz::test
