#pragma once
// What the delivery screens' tests share: the common screen fixture, a widget driver for the
// region picker, the region trees and address records the server answers with, and the
// "refreshOrderData" notices a shipment posts.
#include "delivery/RegionPickerSheet.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/ui/PickerView.h"
#include "support/ScreenTest.h"
#include "support/WidgetDriver.h"

#include <memory>
#include <string>
#include <vector>

namespace lz::test {

// A city without an "area" key, in the district counts of DeliveryScreenTest::regionTree.
inline constexpr int kRegionNoAreaKey = -1;

class DeliveryScreenTest : public ScreenTest {
 protected:
  // A region tree of provinces "省p" (id 100 + p, a number), their cities "市pc" (id 1000 +
  // 10p + c, a number) and districts "区pcd" (id "d-p-c-d", a text). `districts[p][c]` is
  // the number of districts of city c of province p (kRegionNoAreaKey: the city has no "area").
  static kit::Json regionTree(const std::vector<std::vector<int>>& districts) {
    kit::Json provinces = kit::Json::array();
    for (std::size_t p = 0; p < districts.size(); ++p) {
      kit::Json cities = kit::Json::array();
      for (std::size_t c = 0; c < districts[p].size(); ++c) {
        kit::Json city{{"id", 1000 + 10 * p + c}, {"name", "市" + std::to_string(p) + std::to_string(c)}};
        if (districts[p][c] != kRegionNoAreaKey) {
          kit::Json areas = kit::Json::array();
          for (int d = 0; d < districts[p][c]; ++d) {
            const std::string suffix = std::to_string(p) + std::to_string(c) + std::to_string(d);
            areas.push_back({{"id", "d-" + std::to_string(p) + "-" + std::to_string(c) + "-" + std::to_string(d)},
                             {"name", "区" + suffix}});
          }
          city["area"] = areas;
        }
        cities.push_back(city);
      }
      provinces.push_back({{"id", 100 + p}, {"name", "省" + std::to_string(p)}, {"city", cities}});
    }
    return provinces;
  }

  void replyRegions(const kit::Json& provinces) {
    reply("GET", kRegionPath, kit::Json{{"done", true}, {"result", provinces}});
  }

  static kit::Json address(const std::string& id, const std::string& name, kit::Json isDefault = kit::Json()) {
    kit::Json record{{"id", id},
                     {"name", name},
                     {"phone_number", "13800000000"},
                     {"province_id", 33},
                     {"city_id", 3301},
                     {"area_id", "330106"},
                     {"province_name", "浙江省"},
                     {"city_name", "杭州市"},
                     {"area_name", "西湖区"},
                     {"address", "文三路1号"}};
    if (!isDefault.is_null()) record["is_default"] = isDefault;
    return record;
  }

  static kit::Json done(kit::Json result = kit::Json()) {
    kit::Json body{{"done", true}};
    if (!result.is_null()) body["result"] = std::move(result);
    return body;
  }

  static kit::Json refused(const std::string& message) {
    return kit::Json{{"done", false}, {"error", {{"message", message}}}};
  }

  static TestServer::Reply brokenReply() { return TestServer::Reply{500, "application/json", "{}", 0}; }

  // The shown titles of the rows selected in the sheet's three columns ("" for none).
  static std::vector<std::string> selectedTitles(const std::shared_ptr<RegionPickerSheet>& sheet) {
    auto picker = sheet->addressPickerView();
    std::vector<std::string> titles;
    for (int column = 0; column < 3; ++column) {
      const int row = picker->selectedRowInComponent(column);
      titles.push_back(row < 0 ? "" : picker->shownTitle(column, row));
    }
    return titles;
  }

  // The sheet's current province, city and district are the rows shown selected.
  static void expectCurrentIsShown(const std::shared_ptr<RegionPickerSheet>& sheet) {
    const auto titles = selectedTitles(sheet);
    if (sheet->province_list().empty()) return;
    EXPECT_EQ(sheet->regionModel().provinceName, titles[0]);
    EXPECT_EQ(kit::value::description(kit::field(sheet->cityModel(), "name")), titles[1]);
    EXPECT_EQ(kit::value::description(kit::field(sheet->districtModel(), "name")), titles[2]);
  }

  // Counts "refreshOrderData" and keeps the text each was posted with.
  void watchShipments() {
    shipmentObjects_ = std::make_shared<std::vector<std::string>>();
    kit::NotificationCenter::defaultCenter().addObserver(
        "refreshOrderData", [objects = shipmentObjects_, this](const kit::Notification& notice) {
          objects->push_back(notice.object ? static_cast<const char*>(notice.object) : "(none)");
          stackWhenPosted_ = driver_.navigationStack().size();
        });
  }

  static constexpr const char* kRegionPath = "province/newProvinceCityArea";

  ::test::WidgetDriver widgets_{driver_};
  std::shared_ptr<std::vector<std::string>> shipmentObjects_ = std::make_shared<std::vector<std::string>>();
  std::size_t stackWhenPosted_ = 0;
};

}  // namespace lz::test
