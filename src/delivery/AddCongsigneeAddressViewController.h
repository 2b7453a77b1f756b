#pragma once
// "新增收货地址": a consignee's name and mobile number, a region picked from the region sheet
// and the street, checked in a fixed order and sent; a saved address closes the screen. The
// region sheet refuses to open while a field is being edited.
#include "delivery/RegionPickerSheet.h"
#include "delivery/congsigneeAddressView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/TextView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <string>

namespace lz {

class AddCongsigneeAddressViewController : public BaseViewController,
                                           public kit::TextFieldDelegate,
                                           public kit::TextViewDelegate {
 public:
  static constexpr kit::Color kSaveColor = kit::Color::rgb(5, 153, 230);
  static constexpr const char* kKeyboardRefusal = "请关闭键盘后打开！";

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::shared_ptr<congsigneeAddressView>& congsigneeView();
  const std::shared_ptr<kit::Button>& saveButton();
  const std::shared_ptr<RegionPickerSheet>& regionSheet() const { return regionSheet_; }
  bool keyboardOpen() const { return regionSheet_ && regionSheet_->keyboardOpen(); }
  // The ids the sheet's last "完成" handed back; empty until then.
  const RegionPickerSheet::Region& chosenRegion() const { return chosenRegion_; }

  void viewDidLoad() override;
  void setNaviStyle();
  void layoutPageSubviews();
  void clickSaveBtn();
  void addAddressData();
  void backAction() override;
  void chooseCommunity();

  void textFieldDidBeginEditing(kit::TextField& textField) override;
  void textFieldDidEndEditing(kit::TextField& textField) override;
  bool textViewShouldBeginEditing(kit::TextView& textView) override;
  bool textViewShouldEndEditing(kit::TextView& textView) override;

 private:
  void keyboardClosed();
  void regionChosen(const RegionPickerSheet::Region& region);

  std::shared_ptr<congsigneeAddressView> congsigneeView_;
  std::shared_ptr<kit::Button> saveButton_;
  std::shared_ptr<RegionPickerSheet> regionSheet_;
  std::shared_ptr<kit::TapGestureRecognizer> regionTap_;
  RegionPickerSheet::Region chosenRegion_;
  InFlightGuard saveGuard_;
};

}  // namespace lz
