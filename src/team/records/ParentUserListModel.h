#pragma once
// One subordinate of the other purchasing subordinates' list (the server's stockUserList).
#include "kit/foundation/ModelMapper.h"
#include "team/records/ParentUserBrandModel.h"

#include <string>
#include <vector>

namespace lz {

struct ParentUserListModel {
  std::string parentUserId;  // id
  std::string cid;
  std::string cidName;
  long long level = 0;
  std::string openid;
  std::string portrait;  // an image address
  std::string wechatId;
  std::string wechatName;
  std::string brand;
  std::string mobile;
  std::string province;  // ids
  std::string city;
  std::string area;
  std::string nowAddress;
  std::string parentName;
  std::string stockName;
  std::string levelName;
  std::string stockLevel;
  std::string provinceName;
  std::string cityName;
  std::string areaName;
  std::vector<ParentUserBrandModel> brandName;
  std::string parentUserCount;  // read from "stockUserCount": the names cross over on the server
  std::string brandNameString;  // built from brandName after mapping

  static const kit::ModelTable<ParentUserListModel>& modelTable();
  void didMap(const kit::Json& source);
};

}  // namespace lz
