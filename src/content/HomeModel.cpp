/*
 * Builds the home tiles by pairing two parallel arrays, picture names and captions, index by
 * index.
 */
#include "content/HomeModel.h"

#include <array>
#include <cstddef>

namespace lz {

std::vector<HomeModel> HomeModel::homeModels() {
  // HomeViewController chooses the screen to open by these positions, so moving an entry here
  // means changing the indexes there. An entry missing from either array would leave a null
  // pointer to build a string from.
  static constexpr std::array<const char*, 12> kImageNames = {
      "Home_btn_buy",  "Home_btn_Order",          "Home_btn_Lower", "Home_btn_Performance",
      "Home_btn_Data", "Home_btn_Train",          "Home_btn_Invitationcode", "Home_btn_News",
      "Home_btn_Terminal", "Home_btn_Inquire",    "Home_Queming",   "Home_btn_More"};
  static constexpr std::array<const char*, 12> kTitles = {"购物产品", "我的订单", "我的下级", "业绩报表",
                                                         "资料中心", "在线培训", "邀请码",   "系统消息",
                                                         "终端销售", "查看库存", "雀鸣社",   "敬请期待"};
  std::vector<HomeModel> tiles;
  for (std::size_t index = 0; index < kTitles.size(); ++index) tiles.push_back({kImageNames[index], kTitles[index]});
  return tiles;
}

}  // namespace lz
