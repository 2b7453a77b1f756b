// A server reply of any bytes, read as the request layer reads one: parsed within the depth
// limit, its values read through the value module, its amounts as money, and mapped into the
// records the screens show. Whatever the reply, parsing refuses exactly what is not JSON or
// nests deeper than the limit, nothing throws, a value written out reads back the same, a
// number's text reads back as the number, and an amount's text reads back as the amount.
#include "fuzz/FuzzCheck.h"

#include "account/records/InformationModel.h"
#include "account/records/InviteCodeModel.h"
#include "account/records/LevelModel.h"
#include "content/records/ArticleCategoryModel.h"
#include "content/records/ArticleModel.h"
#include "content/records/MessageModel.h"
#include "content/records/VideoCategoryModel.h"
#include "content/records/VideoModel.h"
#include "delivery/records/AddressModel.h"
#include "delivery/records/CityModel.h"
#include "delivery/records/DeliveryModel.h"
#include "delivery/records/DistrictModel.h"
#include "delivery/records/RegionModel.h"
#include "goods/records/BookingOrderModel.h"
#include "goods/records/FirstGoodsModel.h"
#include "goods/records/GoodsModel.h"
#include "goods/records/ShopCartModel.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Value.h"
#include "orders/records/OrderGoodsModel.h"
#include "orders/records/OrderModel.h"
#include "payment/records/BalanceDetailMadel.h"
#include "screen/Money.h"
#include "team/records/ParentUserBrandModel.h"
#include "team/records/ParentUserListModel.h"
#include "team/records/PerformanceReportModel.h"
#include "team/records/SaleGoodsModel.h"
#include "team/records/StockUserBrandModel.h"
#include "team/records/StockUserListModel.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kit::Json;

// How many values under one list or object are mapped into records: replies carry pages of
// a few dozen.
constexpr std::size_t kMappedPerLevel = 64;

template <class Record>
void mapInto(const Json& value) {
  (void)kit::mapObject<Record>(value);
  (void)kit::mapList<Record>(value);
}

template <class... Records>
void mapIntoEvery(const Json& value) {
  (mapInto<Records>(value), ...);
}

void mapIntoRecords(const Json& value) {
  mapIntoEvery<lz::InformationModel, lz::InviteCodeModel, lz::LevelModel, lz::ArticleCategoryModel, lz::ArticleModel,
               lz::MessageModel, lz::VideoCategoryModel, lz::VideoModel, lz::AddressModel, lz::CityModel,
               lz::DeliveryModel, lz::DistrictModel, lz::RegionModel, lz::BookingOrderModel, lz::FirstGoodsModel,
               lz::GoodsModel, lz::ShopCartModel, lz::OrderGoodsModel, lz::OrderModel, lz::BalanceDetailMadel,
               lz::ParentUserBrandModel, lz::ParentUserListModel, lz::PerformanceReportModel, lz::SaleGoodsModel,
               lz::StockUserBrandModel, lz::StockUserListModel>(value);
}

// The reply, its "data" or "result", and a page list within them: where records come from.
void mapAtTheTopLevels(const Json& reply, int levels) {
  mapIntoRecords(reply);
  if (levels == 0 || !reply.is_structured()) return;
  std::size_t mapped = 0;
  for (const Json& child : reply) {
    if (++mapped > kMappedPerLevel) break;
    mapAtTheTopLevels(child, levels - 1);
  }
}

void checkScalar(const Json& value) {
  (void)kit::value::integerValue(value);
  (void)kit::value::boolValue(value);
  const double number = kit::value::doubleValue(value);
  const std::string description = kit::value::description(value);
  if (value.is_number_integer() && !value.is_number_unsigned()) FUZZ_CHECK(description == std::to_string(value.get<long long>()));
  if (value.is_number_unsigned()) FUZZ_CHECK(description == std::to_string(value.get<unsigned long long>()));
  if (value.is_number_float() && std::isfinite(number)) FUZZ_CHECK(std::strtod(description.c_str(), nullptr) == number);
  if (value.is_null()) FUZZ_CHECK(description.empty());
  const lz::Money amount = lz::Money::of(value);
  FUZZ_CHECK(lz::Money::parse(amount.text()) == amount);
}

// Every value of the reply, without recursion (the depth limit is what keeps it shallow).
void checkEveryValue(const Json& reply) {
  std::vector<const Json*> pending{&reply};
  while (!pending.empty()) {
    const Json* value = pending.back();
    pending.pop_back();
    if (!value->is_structured()) {
      checkScalar(*value);
      continue;
    }
    for (const Json& child : *value) pending.push_back(&child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::textOf(data, size);
  const Json reply = kit::parseJson(text);
  const Json plain = Json::parse(text, nullptr, false);
  const bool refused = plain.is_discarded() || text.find('\0') != std::string::npos ||
                       kit::valueNestsDeeperThan(plain, kit::kMaxJsonDepth);
  FUZZ_CHECK(reply.is_discarded() == refused);
  if (refused) return 0;
  FUZZ_CHECK(reply == plain);
  FUZZ_CHECK(!kit::valueNestsDeeperThan(reply, kit::kMaxJsonDepth));
  FUZZ_CHECK(kit::parseJson(kit::value::description(reply)) == reply || !reply.is_structured());
  checkEveryValue(reply);
  mapAtTheTopLevels(reply, 3);
  return 0;
}
