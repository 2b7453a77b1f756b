#pragma once
// "修改手机号码": binds a new mobile number, confirmed by an SMS code sent to it. No screen
// opens it at present.
#include "kit/foundation/Json.h"
#include "kit/foundation/Timer.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "screen/BaseViewController.h"
#include "screen/VerifyCodeCountdown.h"

#include <memory>
#include <optional>

namespace lz {

class EditPhoneViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void backAction() override;
  void sendVerifyCode();
  void countdownAction(kit::Timer& timer);
  void saveAction();

  long timeSecond() const { return timeSecond_; }
  // The code of the last successful code request, as the server gave it; nothing before.
  const std::optional<kit::Json>& verifyCode() const { return verifyCode_; }

  std::shared_ptr<kit::TextField> phoneTextField();
  std::shared_ptr<kit::Button> messageButton();
  std::shared_ptr<kit::View> lineView();
  std::shared_ptr<kit::TextField> verifyTextField();
  std::shared_ptr<kit::Button> saveButton();

 private:
  void layoutPageSubviews();
  static void showAlert(const char* message);

  long timeSecond_ = 0;
  VerifyCodeCountdown codeCountdown_;
  std::optional<kit::Json> verifyCode_;
  std::shared_ptr<kit::TextField> phoneTextField_;
  std::shared_ptr<kit::Button> messageButton_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::TextField> verifyTextField_;
  std::shared_ptr<kit::Button> saveButton_;
};

}  // namespace lz
