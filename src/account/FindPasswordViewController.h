#pragma once
// Password recovery, step 1: the mobile number, an SMS code sent by the server and compared
// on the phone with the code its reply carried; then step 2 sets the new password.
#include "kit/foundation/Timer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"
#include "screen/VerifyCodeCountdown.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

class GetFindPasswordVerifyCodeApi;

class FindPasswordViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void sendVerifyCode();
  void countdownAction(kit::Timer& timer);
  void checkAction();
  void backAction() override;

  long timeSecond() const { return timeSecond_; }
  // The code of the latest successful reply, in the text form the server sent it; nothing
  // until a code has been received.
  const std::optional<std::string>& verifyCode() const { return verifyCode_; }

  const std::shared_ptr<kit::View>& registerView();
  const std::shared_ptr<kit::ImageView>& icon1ImageView();
  const std::shared_ptr<kit::TextField>& phoneTextField();
  const std::shared_ptr<kit::Button>& messageButton();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::ImageView>& icon2ImageView();
  const std::shared_ptr<kit::TextField>& verifyTextField();
  const std::shared_ptr<kit::Button>& loginButton();

 private:
  void layoutPageSubviews();
  void verifyCodeAnswered(const GetFindPasswordVerifyCodeApi& api);
  std::optional<std::string> firstFailedCheck(const std::string& phone, const std::string& code) const;

  long timeSecond_ = 0;
  VerifyCodeCountdown codeCountdown_;
  std::optional<std::string> verifyCode_;

  std::shared_ptr<kit::View> registerView_;
  std::shared_ptr<kit::ImageView> icon1ImageView_;
  std::shared_ptr<kit::TextField> phoneTextField_;
  std::shared_ptr<kit::Button> messageButton_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::ImageView> icon2ImageView_;
  std::shared_ptr<kit::TextField> verifyTextField_;
  std::shared_ptr<kit::Button> loginButton_;
};

}  // namespace lz
