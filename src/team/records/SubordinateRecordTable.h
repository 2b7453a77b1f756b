#pragma once
// What the two subordinate list records share: the same properties under the same keys,
// and the brand names joined with a bare comma.
#include "kit/foundation/ModelMapper.h"

#include <string>
#include <vector>

namespace lz::subordinate {

template <class M>
kit::ModelTable<M> sharedRows() {
  return kit::ModelTable<M>()
      .map("parentUserId", "id", &M::parentUserId)
      .map("cid", "cid", &M::cid)
      .map("cidName", "cid_name", &M::cidName)
      .map("level", "level", &M::level)
      .map("openid", "openid", &M::openid)
      .map("portrait", "portrait", &M::portrait)
      .map("wechatId", "wechat_id", &M::wechatId)
      .map("wechatName", "wechat_name", &M::wechatName)
      .map("brand", "brand", &M::brand)
      .map("mobile", "mobile", &M::mobile)
      .map("province", "province", &M::province)
      .map("city", "city", &M::city)
      .map("area", "area", &M::area)
      .map("nowAddress", "now_address", &M::nowAddress)
      .map("parentName", "parent_name", &M::parentName)
      .map("stockName", "stock_name", &M::stockName)
      .map("levelName", "level_name", &M::levelName)
      .map("stockLevel", "stock_level", &M::stockLevel)
      .map("provinceName", "province_name", &M::provinceName)
      .map("cityName", "city_name", &M::cityName)
      .map("areaName", "area_name", &M::areaName)
      .map("brandName", "brand_name", &M::brandName);
}

// "A,B,C"; a brand without a name leaves an empty piece between the commas.
template <class Brand>
std::string joinBrandNames(const std::vector<Brand>& brands) {
  std::string joined;
  for (std::size_t i = 0; i < brands.size(); ++i) {
    if (i > 0) joined += ",";
    joined += brands[i].name;
  }
  return joined;
}

}  // namespace lz::subordinate
