#pragma once
// The province / city / district sheet of the address screens: a dim layer over the owner's
// view and a sheet that slides up from the bottom with a three-column picker over the region
// tree, "取消" and "完成". Each owner configures it with its options and takes the region
// that "完成" hands back (the text "province city district" and the three ids).
//
// The current province, city and district are always the rows shown selected: a load puts
// all three columns on their first row, a province pick puts the city and district columns
// there (the wheels slide to them), a city pick the district column; title requests only
// answer titles. A province without cities, or a city without districts, leaves the columns
// after it empty (the current district is then the empty district, whose id is the empty
// text). "完成" with no province or no city hands back nothing and only closes the sheet.
//
//   sheet_ = RegionPickerSheet::create({"请关闭键盘后打开！", false}, [weak](const auto& region) { ... });
//   sheet_->install(view());               // above the form and the save button
//   ...
//   sheet_->chooseCommunity();             // the region label's tap
#include "delivery/records/RegionModel.h"
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lz {

class RegionPickerSheet : public std::enable_shared_from_this<RegionPickerSheet>,
                          public kit::PickerViewDataSource,
                          public kit::PickerViewDelegate {
 public:
  static constexpr double kSheetHeight = 335;
  static constexpr double kSlideDuration = 0.3;

  // What differs between the owners.
  struct Options {
    // Shown when an opening is refused (the sheet already open, or a field being edited);
    // "" shows nothing.
    std::string refusalMessage;
    // Only the first opening asks for the tree, whatever its answer; later openings show
    // the lists of that load.
    bool loadsOnce = false;
  };
  // What "完成" hands back.
  struct Region {
    std::string text;        // "%@ %@ %@": province, city and district names
    std::string provinceId;  // the province's id as text
    std::string cityId;      // the city's "id" as the reply gave it ("%@")
    std::string areaId;      // the district's "id"; "" for the empty district
  };
  using Completion = std::function<void(const Region&)>;

  RegionPickerSheet(Options options, Completion completion);
  static std::shared_ptr<RegionPickerSheet> create(Options options, Completion completion);

  // Adds the dim layer and the sheet to the owner's view, above what it holds.
  void install(const std::shared_ptr<kit::View>& ownerView);

  // Opens the sheet (and loads the tree), unless it is open or a field is being edited.
  void chooseCommunity();
  void loadData();
  void pickCancelAction();
  void pickCompleteAction();

  // --- Views.
  const std::shared_ptr<kit::View>& pickTopView();
  const std::shared_ptr<kit::View>& pickBacView();
  const std::shared_ptr<kit::View>& pickTitleView();
  const std::shared_ptr<kit::Button>& pickCancelBtn();
  const std::shared_ptr<kit::Button>& pickCompleteBtn();
  const std::shared_ptr<kit::PickerView>& addressPickerView();

  // --- State.
  const std::vector<RegionModel>& province_list() const { return province_list_; }
  const kit::Json& city_list() const { return city_list_; }
  const kit::Json& district_list() const { return district_list_; }
  const RegionModel& regionModel() const { return regionModel_; }
  const kit::Json& cityModel() const { return cityModel_; }
  const kit::Json& districtModel() const { return districtModel_; }
  bool pickViewOpen() const { return pickViewOpen_; }
  bool keyboardOpen() const { return keyboardOpen_; }
  void setKeyboardOpen(bool open) { keyboardOpen_ = open; }
  bool dataReady() const { return dataReady_; }

  // The district of a city without districts: only "name", the empty text.
  static kit::Json emptyDistrict();

  // --- The picker's data source and delegate.
  int numberOfComponentsInPickerView(kit::PickerView& pickerView) override;
  int pickerViewNumberOfRowsInComponent(kit::PickerView& pickerView, int component) override;
  std::string pickerViewTitleForRowForComponent(kit::PickerView& pickerView, int row, int component) override;
  void pickerViewDidSelectRowInComponent(kit::PickerView& pickerView, int row, int component) override;

 private:
  kit::Rect sheetFrame(bool open) const;
  void closeSheet();
  void applyTree(std::vector<RegionModel> provinces);
  // The current province becomes `index` and the columns after it start on their first rows.
  void chooseProvince(std::size_t index);
  void chooseCity(const kit::Json& city);
  // Puts `component` on its first row; animated, the wheel slides there from where it shows.
  void showFirstRow(int component, bool animated);

  Options options_;
  Completion completion_;
  std::weak_ptr<kit::View> ownerView_;

  std::shared_ptr<kit::View> pickTopView_;
  std::shared_ptr<kit::View> pickBacView_;
  std::shared_ptr<kit::View> pickTitleView_;
  std::shared_ptr<kit::Button> pickCancelBtn_;
  std::shared_ptr<kit::Button> pickCompleteBtn_;
  std::shared_ptr<kit::PickerView> addressPickerView_;

  std::vector<RegionModel> province_list_;
  kit::Json city_list_ = kit::Json::array();
  kit::Json district_list_ = kit::Json::array();
  RegionModel regionModel_;
  kit::Json cityModel_ = kit::Json::object();
  kit::Json districtModel_ = kit::Json::object();
  bool pickViewOpen_ = false;
  bool keyboardOpen_ = false;
  bool dataReady_ = false;
};

}  // namespace lz
