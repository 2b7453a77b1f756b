#pragma once
// "修改支付密码": sets a new six-digit pay password, proved by an SMS code sent to the
// session's phone number. The code is asked for with "发送验证码" (which takes no touch while
// a request for it runs, and counts down 60 seconds after one arrived); "完成" sends code and
// password as typed, once at a time, and closes the screen on success.
#include "kit/foundation/Timer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "payment/CorePasswordView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"
#include "screen/VerifyCodeCountdown.h"

#include <memory>

namespace lz {

class UpdatePayPasswordViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setupConfigureView();
  void backAction() override;
  void sendVerifyCode();
  void countdownAction(kit::Timer& timer);
  void updateAction();

  long timeSecond() const { return timeSecond_; }

  const std::shared_ptr<kit::Label>& tipsLabel();
  const std::shared_ptr<kit::TextField>& verifyTextField();
  const std::shared_ptr<kit::Button>& messageButton();
  const std::shared_ptr<kit::Label>& payTipsLabel();
  const std::shared_ptr<CorePasswordView>& codePasswordView();
  const std::shared_ptr<kit::Button>& updateButton();

 private:
  void layoutPageSubviews();

  long timeSecond_ = 0;
  VerifyCodeCountdown countdown_;
  InFlightGuard sendGuard_;
  InFlightGuard updateGuard_;
  std::shared_ptr<kit::Label> tipsLabel_;
  std::shared_ptr<kit::TextField> verifyTextField_;
  std::shared_ptr<kit::Button> messageButton_;
  std::shared_ptr<kit::Label> payTipsLabel_;
  std::shared_ptr<CorePasswordView> codePasswordView_;
  std::shared_ptr<kit::Button> updateButton_;
};

}  // namespace lz
