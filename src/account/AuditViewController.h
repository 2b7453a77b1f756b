#pragma once
// "修改审核资料": the personal data the company audits (legal name, sex, identity card,
// WeChat id and name, addresses) and a photo holding the identity card. It loads the data
// on file, lets every field be changed and a new photo be taken or chosen, checks the form
// and sends it with the photo for audit.
#include "kit/foundation/WorkOwner.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class AuditViewController : public BaseViewController,
                            public kit::ActionSheetDelegate,
                            public kit::ImagePickerControllerDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setupConfigure();
  void getAuditInfo();
  void selectMan();
  void selectLady();
  void choosePhoto();
  void nextAction();
  void backAction() override;

  void actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) override;
  void imagePickerController(kit::ImagePickerController& picker, const kit::PickedMediaInfo& info) override;

  // "1" for 男, "2" for 女.
  const std::string& gender() const { return gender_; }
  // The JPEG bytes of the photo picked on this screen; nothing until one is picked.
  const std::optional<std::vector<std::uint8_t>>& photoData() const { return photoData_; }

  std::shared_ptr<kit::ScrollView> scrollView();
  std::shared_ptr<kit::View> containerView();
  std::shared_ptr<kit::View> registerView();
  std::shared_ptr<kit::ImageView> icon1ImageView();
  std::shared_ptr<kit::TextField> realNameTextField();
  std::shared_ptr<kit::ImageView> icon2ImageView();
  std::shared_ptr<kit::Label> sexLabel();
  std::shared_ptr<kit::Button> manButton();
  std::shared_ptr<kit::Button> ladyButton();
  std::shared_ptr<kit::ImageView> icon3ImageView();
  std::shared_ptr<kit::TextField> idCardTextField();
  std::shared_ptr<kit::ImageView> icon4ImageView();
  std::shared_ptr<kit::TextField> wechatTextField();
  std::shared_ptr<kit::ImageView> icon5ImageView();
  std::shared_ptr<kit::TextField> wechatNameTextField();
  std::shared_ptr<kit::ImageView> icon6ImageView();
  std::shared_ptr<kit::TextField> idCardAddressTextField();
  std::shared_ptr<kit::ImageView> icon7ImageView();
  std::shared_ptr<kit::TextField> nowAddressTextField();
  std::shared_ptr<kit::Button> inhandButton();
  std::shared_ptr<kit::Button> nextButton();

 private:
  void layoutPageSubviews();
  void setGender(const char* gender);
  void fillForm(const kit::Json& result);
  void showPhotoOnFile(const std::string& url);
  // The first check that fails, as its alert's title and message; nothing when all pass.
  std::optional<std::pair<std::string, std::string>> firstFailedCheck() const;
  void submit();

  std::string gender_ = "1";
  std::optional<std::vector<std::uint8_t>> photoData_;
  InFlightGuard submitGuard_;
  std::shared_ptr<kit::ActionSheet> photoSheet_;
  // The encoding of the photo picked last, which a new pick or the screen's end drops.
  kit::WorkOwner photoWork_;
  // The decoding of the photo on file, which a pick, another photo on file or the screen's end
  // drops.
  kit::WorkOwner photoOnFileWork_;

  std::shared_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<kit::View> registerView_;
  std::shared_ptr<kit::ImageView> icon1ImageView_;
  std::shared_ptr<kit::TextField> realNameTextField_;
  std::shared_ptr<kit::ImageView> icon2ImageView_;
  std::shared_ptr<kit::Label> sexLabel_;
  std::shared_ptr<kit::Button> manButton_;
  std::shared_ptr<kit::Button> ladyButton_;
  std::shared_ptr<kit::ImageView> icon3ImageView_;
  std::shared_ptr<kit::TextField> idCardTextField_;
  std::shared_ptr<kit::ImageView> icon4ImageView_;
  std::shared_ptr<kit::TextField> wechatTextField_;
  std::shared_ptr<kit::ImageView> icon5ImageView_;
  std::shared_ptr<kit::TextField> wechatNameTextField_;
  std::shared_ptr<kit::ImageView> icon6ImageView_;
  std::shared_ptr<kit::TextField> idCardAddressTextField_;
  std::shared_ptr<kit::ImageView> icon7ImageView_;
  std::shared_ptr<kit::TextField> nowAddressTextField_;
  std::shared_ptr<kit::Button> inhandButton_;
  std::shared_ptr<kit::Button> nextButton_;
  std::vector<std::shared_ptr<kit::View>> lines_;
};

}  // namespace lz
