/*
 * Lets the user pick a province, a city and a district from a tree loaded from the server, and
 * hands the choice to a callback. install() has to come first, as it places the views that
 * chooseCommunity() then slides in before it asks for the tree. A reply or a turn of a wheel goes
 * through chooseProvince() or chooseCity(), which refill the lists and choices to the right, and
 * only then are the columns redrawn. The complete button reads those stored choices, not the
 * wheels.
 */
#include "delivery/RegionPickerSheet.h"

#include "api/DeliveryRequests.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

namespace {

constexpr kit::Color kRegionDimColor = kit::Color::rgb(40, 40, 40, 0.3);
constexpr kit::Color kRegionTitleBarColor = palette::kTab;
// Title bar and picker take 40 + 240 = 280 of the sheet's 335 points, which leaves 55 points of
// plain white below the wheels.
constexpr double kRegionTitleBarHeight = 40;
constexpr double kRegionPickerHeight = 240;
constexpr int kRegionColumns = 3;

// These are the picker's component numbers, left to right, so they must stay within 0 to
// kRegionColumns - 1, the range applyTree() loops over.
enum RegionColumn : int { kProvinceColumn = 0, kCityColumn = 1, kDistrictColumn = 2 };

// The value when it is a list, else an empty list.
kit::Json regionListAt(const kit::Json& list) { return list.is_array() ? list : kit::Json::array(); }

std::string regionNameOf(const kit::Json& entry) { return kit::value::description(kit::field(entry, "name")); }

std::shared_ptr<kit::Button> regionSheetButton(const char* title) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
  return button;
}

}  // namespace

RegionPickerSheet::RegionPickerSheet(Options options, Completion completion)
    : options_(std::move(options)), completion_(std::move(completion)) {}

std::shared_ptr<RegionPickerSheet> RegionPickerSheet::create(Options options, Completion completion) {
  return std::make_shared<RegionPickerSheet>(std::move(options), std::move(completion));
}

kit::Json RegionPickerSheet::emptyDistrict() { return kit::Json{{"name", ""}}; }

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& RegionPickerSheet::pickTopView() {
  return lazy(pickTopView_, [] {
    auto dim = std::make_shared<kit::View>();
    dim->setBackgroundColor(kRegionDimColor);
    // Hidden until an opening shows it; closeSheet() hides it again.
    dim->setHidden(true);
    return dim;
  });
}

const std::shared_ptr<kit::View>& RegionPickerSheet::pickBacView() {
  return lazy(pickBacView_, [] {
    auto sheet = std::make_shared<kit::View>();
    sheet->setBackgroundColor(kit::Color::whiteColor());
    return sheet;
  });
}

const std::shared_ptr<kit::View>& RegionPickerSheet::pickTitleView() {
  return lazy(pickTitleView_, [] {
    auto bar = std::make_shared<kit::View>();
    bar->setBackgroundColor(kRegionTitleBarColor);
    return bar;
  });
}

const std::shared_ptr<kit::Button>& RegionPickerSheet::pickCancelBtn() {
  return lazy(pickCancelBtn_, [this] {
    auto button = regionSheetButton("取消");
    button->addTarget(this, &RegionPickerSheet::pickCancelAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& RegionPickerSheet::pickCompleteBtn() {
  return lazy(pickCompleteBtn_, [this] {
    auto button = regionSheetButton("完成");
    button->setCornerRadius(5);
    button->addTarget(this, &RegionPickerSheet::pickCompleteAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::PickerView>& RegionPickerSheet::addressPickerView() {
  return lazy(addressPickerView_, [this] {
    auto picker = std::make_shared<kit::PickerView>();
    picker->setBackgroundColor(kit::Color::whiteColor());
    // The sheet owns the picker, so the way back is weak to avoid an ownership cycle.
    picker->setDataSource(kit::weakFrom(this));
    picker->setDelegate(kit::weakFrom(this));
    return picker;
  });
}

void RegionPickerSheet::install(const std::shared_ptr<kit::View>& ownerView) {
  // Held weakly, so the sheet does not keep its owner's view alive; loadData() uses it to place
  // the progress display.
  ownerView_ = ownerView;
  ownerView->addSubview(pickTopView());
  // Added after the dim layer, so that the sheet lies above it and stays undimmed.
  ownerView->addSubview(pickBacView());
  pickTopView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(ownerView);
    make.height().equalTo(kit::Screen::mainScreen().bounds().height());
  });
  // Placed by frame and not by constraints, because opening and closing move the sheet by
  // animating this frame.
  pickBacView()->setFrame(sheetFrame(false));

  auto sheet = pickBacView();
  sheet->addSubview(addressPickerView());
  sheet->addSubview(pickTitleView());
  pickTitleView()->addSubview(pickCancelBtn());
  pickTitleView()->addSubview(pickCompleteBtn());
  addressPickerView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(sheet).inset(5);
    make.top().equalTo(sheet).offset(kRegionTitleBarHeight);
    make.height().equalTo(kRegionPickerHeight);
  });
  pickTitleView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(sheet);
    make.height().equalTo(kRegionTitleBarHeight);
  });
  pickCancelBtn()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(pickTitleView()).offset(15);
    make.top().equalTo(pickTitleView()).offset(10);
    make.width().equalTo(40);
    make.height().equalTo(24);
  });
  pickCompleteBtn()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(pickTitleView()).offset(-15);
    make.top().equalTo(pickTitleView()).offset(10);
    make.width().equalTo(40);
    make.height().equalTo(24);
  });
}

// On a screen 812 points high the closed sheet starts at y = 812, just out of sight, and the open
// one at 812 - 335 = 477.
kit::Rect RegionPickerSheet::sheetFrame(bool open) const {
  const kit::Rect screen = kit::Screen::mainScreen().bounds();
  return kit::Rect(0, open ? screen.height() - kSheetHeight : screen.height(), screen.width(), kSheetHeight);
}

// --- Opening and closing ----------------------------------------------------------------

void RegionPickerSheet::chooseCommunity() {
  // An open sheet must not pass, or it would jump back below the screen and slide in again, and
  // without loadsOnce the tree would be requested a second time.
  if (pickViewOpen_ || keyboardOpen_) {
    if (!options_.refusalMessage.empty()) MessageShowView::showMessage(options_.refusalMessage);
    return;
  }
  auto sheet = pickBacView();
  // Resets the start of the slide from the current screen bounds, wherever the last closing left
  // the sheet.
  sheet->setFrame(sheetFrame(false));
  kit::View::animateWithDuration(kSlideDuration, [&] { sheet->setFrame(sheetFrame(true)); });
  pickTopView()->setHidden(false);
  pickViewOpen_ = true;
  if (!options_.loadsOnce) {
    loadData();
  } else if (!dataReady_) {
    // The flag means that the tree was asked for, not that it arrived. It is set before the reply,
    // so a failed load is not repeated by the next opening; a direct call of loadData() still asks
    // again.
    dataReady_ = true;
    loadData();
  }
}

void RegionPickerSheet::closeSheet() {
  auto sheet = pickBacView();
  kit::Rect lowered = sheet->frame();
  // Moves down by the sheet's full height from where it stands: from 477 to 812 on a screen 812
  // points high.
  lowered.origin.y += kSheetHeight;
  kit::View::animateWithDuration(kSlideDuration, [&] { sheet->setFrame(lowered); });
  pickViewOpen_ = false;
  pickTopView()->setHidden(true);
}

void RegionPickerSheet::pickCancelAction() { closeSheet(); }

void RegionPickerSheet::pickCompleteAction() {
  // chooseCity() stores an empty object when there is no city, so being an object is not enough to
  // count as a choice.
  const bool hasCity = cityModel_.is_object() && !cityModel_.empty();
  if (!province_list_.empty() && hasCity) {
    Region region;
    // Both spaces are always written, so with the empty district the text ends in the second one.
    region.text = regionModel_.provinceName + " " + regionNameOf(cityModel_) + " " + regionNameOf(districtModel_);
    region.provinceId = regionModel_.provinceId;
    region.cityId = kit::value::description(kit::field(cityModel_, "id"));
    region.areaId = kit::value::description(kit::field(districtModel_, "id"));
    // Runs while pickViewOpen_ is still true, so a callback that calls chooseCommunity() is
    // refused; the sheet closes once it returns.
    if (completion_) completion_(region);
  }
  closeSheet();
}

// --- Loading ----------------------------------------------------------------------------

void RegionPickerSheet::loadData() {
  road(*this, std::make_shared<GetRegionListApi>())
      .progress("加载中...", ownerView_.lock())
      .onDone([](RegionPickerSheet& self, GetRegionListApi& api) {
        // A reply without a readable tree becomes an empty list here, which applyTree() ignores.
        self.applyTree(api.regionListArray().value_or(std::vector<RegionModel>()));
      })
      .start();
}

// An empty or unreadable tree changes nothing: the columns keep what they show.
void RegionPickerSheet::applyTree(std::vector<RegionModel> provinces) {
  if (provinces.empty()) return;
  // The list has to be in place before chooseProvince() indexes it, and all three lists before the
  // picker reloads and asks for their row counts.
  province_list_ = std::move(provinces);
  chooseProvince(0);
  addressPickerView()->reloadAllComponents();
  for (int column = 0; column < kRegionColumns; ++column) showFirstRow(column, false);
}

// The index is not checked here. applyTree() passes 0 after ruling out an empty list, and the
// picker handler compares it with the list's size first.
void RegionPickerSheet::chooseProvince(std::size_t index) {
  regionModel_ = province_list_[index];
  city_list_ = regionListAt(regionModel_.city);
  // For a province without cities, chooseCity() turns whatever is not an object into an empty one,
  // which in turn empties the district list.
  chooseCity(kit::element(city_list_, 0));
}

// The argument may refer to an entry of city_list_, so that list must not be replaced in here
// while the argument is still being read.
void RegionPickerSheet::chooseCity(const kit::Json& city) {
  cityModel_ = city.is_object() ? city : kit::Json::object();
  district_list_ = regionListAt(kit::field(cityModel_, "area"));
  // Keeps the district an object with a name even when the list is empty, so the complete button
  // can build its text without a special case.
  districtModel_ = district_list_.empty() ? emptyDistrict() : district_list_[0];
}

void RegionPickerSheet::showFirstRow(int component, bool animated) {
  auto picker = addressPickerView();
  // An empty column has no row 0 to select. The count is asked of the picker, so the column must
  // be reloaded before this call.
  if (picker->numberOfRowsInComponent(component) > 0) picker->selectRow(0, component, animated);
}

// --- The picker -------------------------------------------------------------------------

int RegionPickerSheet::numberOfComponentsInPickerView(kit::PickerView&) { return kRegionColumns; }

int RegionPickerSheet::pickerViewNumberOfRowsInComponent(kit::PickerView&, int component) {
  switch (component) {
    case kProvinceColumn:
      return static_cast<int>(province_list_.size());
    case kCityColumn:
      return static_cast<int>(city_list_.size());
    case kDistrictColumn:
      return static_cast<int>(district_list_.size());
    default:
      return 0;
  }
}

std::string RegionPickerSheet::pickerViewTitleForRowForComponent(kit::PickerView&, int row, int component) {
  if (row < 0) return {};
  const auto index = static_cast<std::size_t>(row);
  switch (component) {
    case kProvinceColumn:
      return index < province_list_.size() ? province_list_[index].provinceName : std::string();
    case kCityColumn:
      return regionNameOf(kit::element(city_list_, index));
    case kDistrictColumn:
      return regionNameOf(kit::element(district_list_, index));
    default:
      return {};
  }
}

// Each case updates the stored choice first, then reloads the columns to its right, then moves
// them to their first row. If the city wheel stood on row 9 and the new province has 4 cities, the
// old position would match no entry.
void RegionPickerSheet::pickerViewDidSelectRowInComponent(kit::PickerView& pickerView, int row, int component) {
  if (row < 0) return;
  const auto index = static_cast<std::size_t>(row);
  switch (component) {
    case kProvinceColumn:
      // An index beyond the current list is dropped, leaving the choice and the other columns as
      // they were.
      if (index >= province_list_.size()) return;
      chooseProvince(index);
      pickerView.reloadComponent(kCityColumn);
      pickerView.reloadComponent(kDistrictColumn);
      showFirstRow(kCityColumn, true);
      showFirstRow(kDistrictColumn, true);
      break;
    case kCityColumn:
      if (index >= city_list_.size()) return;
      chooseCity(city_list_[index]);
      pickerView.reloadComponent(kDistrictColumn);
      showFirstRow(kDistrictColumn, true);
      break;
    case kDistrictColumn:
      if (index >= district_list_.size()) return;
      // Nothing depends on the last column, so no list is refilled and no column reloaded.
      districtModel_ = district_list_[index];
      break;
    default:
      break;
  }
}

}  // namespace lz
