#pragma once
// Card binding, step 3: an SMS code goes to the bank's phone number as the screen opens (and
// again on "获取验证码", which takes no touch while a request for it runs and counts down 60
// seconds after one arrived). "添加" binds the card, once at a time, when the typed code is
// exactly the code the server said it sent; success returns to the root of the stack.
#include "kit/foundation/Json.h"
#include "kit/foundation/Timer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"
#include "screen/VerifyCodeCountdown.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

class AddBankStep3ViewController : public BaseViewController {
 public:
  void setName(std::string name) { name_ = std::move(name); }
  void setCard(std::string card) { card_ = std::move(card); }
  void setPhone(std::string phone) { phone_ = std::move(phone); }
  void setCateId(std::string cateId) { cateId_ = std::move(cateId); }
  // Declared; nothing sets or reads it.
  void setBankName(std::string bankName) { bankName_ = std::move(bankName); }
  const std::string& name() const { return name_; }
  const std::string& card() const { return card_; }
  const std::string& phone() const { return phone_; }
  const std::string& cateId() const { return cateId_; }
  const std::string& bankName() const { return bankName_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void backAction() override;
  void sendVerifyCode();
  void countdownAction(kit::Timer& timer);
  void saveAction();

  long timeSecond() const { return timeSecond_; }
  // The code of the latest successful send, as the server gave it.
  const std::optional<kit::Json>& verifyCode() const { return verifyCode_; }

  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::TextField>& verifyTextField();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::Button>& sendMessageButton();
  const std::shared_ptr<kit::Button>& saveButton();

 private:
  void layoutPageSubviews();
  static void showAlert(const char* message);

  std::string name_;
  std::string card_;
  std::string phone_;
  std::string cateId_;
  std::string bankName_;
  std::optional<kit::Json> verifyCode_;
  long timeSecond_ = 0;
  VerifyCodeCountdown countdown_;
  InFlightGuard sendGuard_;
  InFlightGuard saveGuard_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::TextField> verifyTextField_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::Button> sendMessageButton_;
  std::shared_ptr<kit::Button> saveButton_;
};

}  // namespace lz
