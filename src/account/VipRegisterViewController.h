#pragma once
// The short second registration step of an invitation code of level 5: full name and WeChat
// id only; the same registration request as the personal-data step, with the other personal
// fields sent empty, and the same handling of its reply.
#include "account/RegistrationValues.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>

namespace lz {

class VipRegisterViewController : public BaseViewController, public RegistrationValues {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void nextAction();
  void backAction() override;

  const std::shared_ptr<kit::View>& registerView();
  const std::shared_ptr<kit::ImageView>& icon1ImageView();
  const std::shared_ptr<kit::TextField>& realNameTextField();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::ImageView>& icon7ImageView();
  const std::shared_ptr<kit::TextField>& wechatTextField();
  const std::shared_ptr<kit::Button>& nextButton();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::View> registerView_;
  std::shared_ptr<kit::ImageView> icon1ImageView_;
  std::shared_ptr<kit::TextField> realNameTextField_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::ImageView> icon7ImageView_;
  std::shared_ptr<kit::TextField> wechatTextField_;
  std::shared_ptr<kit::Button> nextButton_;
  InFlightGuard registerGuard_;
};

}  // namespace lz
