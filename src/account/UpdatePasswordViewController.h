#pragma once
// "修改登录密码": the old password, the new one and its repetition, sent as typed with the
// profile-update request. The server judges them; the screen tests nothing itself.
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class UpdatePasswordViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setupConfigureView();
  void backAction() override;
  void updateAction();
  void findPsdAction();

  std::shared_ptr<kit::TextField> oldPsdTextField();
  std::shared_ptr<kit::TextField> psdTextField();
  std::shared_ptr<kit::TextField> confirmPsdTextField();
  std::shared_ptr<kit::Label> tipsLabel();
  std::shared_ptr<kit::Button> updateButton();
  std::shared_ptr<kit::Button> forgotButton();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::TextField> oldPsdTextField_;
  std::shared_ptr<kit::TextField> psdTextField_;
  std::shared_ptr<kit::TextField> confirmPsdTextField_;
  std::shared_ptr<kit::Label> tipsLabel_;
  std::shared_ptr<kit::Button> updateButton_;
  std::shared_ptr<kit::Button> forgotButton_;
};

}  // namespace lz
