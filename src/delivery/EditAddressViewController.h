#pragma once
// "修改所在地": a region row, picked with the region sheet, and a street row, with "保存"
// checking that both are filled. Nothing opens it yet and its save sends nothing. The region
// tree is asked for once, at the first opening of the sheet.
#include "delivery/RegionPickerSheet.h"
#include "delivery/records/AddressModel.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextFieldDelegate.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <string>

namespace lz {

class EditAddressViewController : public BaseViewController,
                                  public kit::TextFieldDelegate,
                                  public kit::AlertViewDelegate {
 public:
  static constexpr long kStreetFieldTag = 111;
  static constexpr kit::Color kPageColor = kit::Color::rgb(230, 230, 230);

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::shared_ptr<kit::View>& chooseCommunityView();
  const std::shared_ptr<kit::Label>& chooseCommunityLabel();
  const std::shared_ptr<kit::Label>& chooseCommunityTextLabel();
  const std::shared_ptr<kit::Label>& line1Label();
  const std::shared_ptr<kit::View>& addressView();
  const std::shared_ptr<kit::Label>& addressLabel();
  const std::shared_ptr<kit::TextField>& addressTextField();
  const std::shared_ptr<RegionPickerSheet>& regionSheet() const { return regionSheet_; }
  bool keyboardOpen() const { return regionSheet_ && regionSheet_->keyboardOpen(); }

  // Held for what the screen may one day edit; nothing reads or writes them.
  const AddressModel& addressModel() const { return addressModel_; }
  const std::string& fromeList() const { return fromeList_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setupConfigureView();
  void layoutPageSubviews();
  void layoutReadyData();
  void backAction() override;
  void saveAddress();
  void chooseCommunity();
  void deleteAddress();
  // Moves the view up by d + 50 points, growing it as much.
  void setViewAnimationWithDetaheight(double detaHeight);

  void textFieldDidBeginEditing(kit::TextField& textField) override;
  void textFieldDidEndEditing(kit::TextField& textField) override;
  bool textFieldShouldReturn(kit::TextField& textField) override;
  void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;

 private:
  void regionChosen(const RegionPickerSheet::Region& region);

  std::shared_ptr<kit::View> chooseCommunityView_;
  std::shared_ptr<kit::Label> chooseCommunityLabel_;
  std::shared_ptr<kit::Label> chooseCommunityTextLabel_;
  std::shared_ptr<kit::Label> line1Label_;
  std::shared_ptr<kit::View> addressView_;
  std::shared_ptr<kit::Label> addressLabel_;
  std::shared_ptr<kit::TextField> addressTextField_;
  std::shared_ptr<RegionPickerSheet> regionSheet_;
  std::shared_ptr<kit::TapGestureRecognizer> regionTap_;
  AddressModel addressModel_;
  std::string fromeList_;
  std::string province_;
  std::string city_;
  std::string district_;
};

}  // namespace lz
