#pragma once
// "修改收货地址": the consignee form filled with the address the detail screen handed over;
// any value may be edited and the region picked again, and "保存" sends the whole address
// without a check. The ids handed over go back unchanged unless a region is confirmed with
// "完成". A plain screen: it keeps its grey page and does not follow the keyboard, so the
// region sheet opens while a field is being edited.
#include "delivery/RegionPickerSheet.h"
#include "delivery/congsigneeAddressView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

namespace lz {

class ChangeAddressViewController : public kit::ViewController {
 public:
  static constexpr kit::Color kSaveColor = kit::Color::rgb(5, 153, 230);

  // Set by the opener before the push; the ids are replaced by each "完成" of the sheet.
  const std::string& nameStr() const { return nameStr_; }
  void setNameStr(std::string value) { nameStr_ = std::move(value); }
  const std::string& phoneStr() const { return phoneStr_; }
  void setPhoneStr(std::string value) { phoneStr_ = std::move(value); }
  const std::string& addressStr() const { return addressStr_; }
  void setAddressStr(std::string value) { addressStr_ = std::move(value); }
  const std::string& detailAdrStr() const { return detailAdrStr_; }
  void setDetailAdrStr(std::string value) { detailAdrStr_ = std::move(value); }
  const std::string& addressID() const { return addressID_; }
  void setAddressID(std::string value) { addressID_ = std::move(value); }
  const std::string& proId() const { return proId_; }
  void setProId(std::string value) { proId_ = std::move(value); }
  const std::string& cityId() const { return cityId_; }
  void setCityId(std::string value) { cityId_ = std::move(value); }
  const std::string& areaId() const { return areaId_; }
  void setAreaId(std::string value) { areaId_ = std::move(value); }

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::shared_ptr<congsigneeAddressView>& congsigneeView() const { return congsigneeView_; }
  const std::shared_ptr<kit::Button>& saveButton();
  const std::shared_ptr<RegionPickerSheet>& regionSheet() const { return regionSheet_; }

  void viewDidLoad() override;
  void setNaviStyle();
  void layoutPageSubviews();
  void clickSaveBtn();
  void saveBtnData();
  void backAction();
  void chooseCommunity();

 private:
  void regionChosen(const RegionPickerSheet::Region& region);

  std::string nameStr_;
  std::string phoneStr_;
  std::string addressStr_;
  std::string detailAdrStr_;
  std::string addressID_;
  std::string proId_;
  std::string cityId_;
  std::string areaId_;
  std::shared_ptr<congsigneeAddressView> congsigneeView_;
  std::shared_ptr<kit::Button> saveButton_;
  std::shared_ptr<RegionPickerSheet> regionSheet_;
  std::shared_ptr<kit::TapGestureRecognizer> regionTap_;
};

}  // namespace lz
