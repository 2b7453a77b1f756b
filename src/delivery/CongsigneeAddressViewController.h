#pragma once
// "收货地址" detail: one consignee address read-only in the consignee form, as the address list
// handed it over, with "设置成默认地址", "删除收货地址" and "修改" (the change screen). The
// screen never reloads its copy: after a change it still shows what it was handed.
#include "delivery/congsigneeAddressView.h"
#include "kit/ui/Button.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <string>

namespace lz {

class CongsigneeAddressViewController : public BaseViewController {
 public:
  static constexpr kit::Color kSetDefaultColor = kit::Color::rgb(5, 153, 230);

  // Handed over by the address list before the push.
  const std::string& nameStr() const { return nameStr_; }
  void setNameStr(std::string value) { nameStr_ = std::move(value); }
  const std::string& phoneStr() const { return phoneStr_; }
  void setPhoneStr(std::string value) { phoneStr_ = std::move(value); }
  const std::string& detailAdrStr() const { return detailAdrStr_; }
  void setDetailAdrStr(std::string value) { detailAdrStr_ = std::move(value); }
  const std::string& addressStr() const { return addressStr_; }
  void setAddressStr(std::string value) { addressStr_ = std::move(value); }
  const std::string& addressID() const { return addressID_; }
  void setAddressID(std::string value) { addressID_ = std::move(value); }
  const std::string& proId() const { return proId_; }
  void setProId(std::string value) { proId_ = std::move(value); }
  const std::string& cityId() const { return cityId_; }
  void setCityId(std::string value) { cityId_ = std::move(value); }
  const std::string& areaId() const { return areaId_; }
  void setAreaId(std::string value) { areaId_ = std::move(value); }

  const std::shared_ptr<congsigneeAddressView>& congsigneeView() const { return congsigneeView_; }
  const std::shared_ptr<kit::Button>& setDefaultBtn();
  const std::shared_ptr<kit::Button>& deleteBtn();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setNaviStyle();
  void clickSetDefaulBtn();
  void clickDeleteBtn();
  void setDefaultAddressData();
  void deleteAddressData();
  void changeAddressAction();

 private:
  std::string nameStr_;
  std::string phoneStr_;
  std::string detailAdrStr_;
  std::string addressStr_;
  std::string addressID_;
  std::string proId_;
  std::string cityId_;
  std::string areaId_;
  std::shared_ptr<congsigneeAddressView> congsigneeView_;
  std::shared_ptr<kit::Button> setDefaultBtn_;
  std::shared_ptr<kit::Button> deleteBtn_;
  // Set-default and delete: one at a time.
  InFlightGuard actionGuard_;
};

}  // namespace lz
