#pragma once
// "提现": withdraws a whole-number amount from the balance to a bound card. The card is
// picked on the bank-card list in select mode; the pay password is typed on the balance-payment
// sheet, whose "确认支付" sends the withdrawal (once at a time) and whose "忘记密码？" opens the
// pay-password screen. The screen closes after a successful withdrawal.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "payment/GetBankCardViewControllerDelegate.h"
#include "payment/PayPasswordView.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

class GetCrashViewController : public kit::ViewController, public GetBankCardViewControllerDelegate {
 public:
  void viewDidLoad() override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setNaviStyle();
  void backAction();
  void selectBankCard(const kit::Json& card) override;
  void showPayViewAction();
  // Whether every character is one of 0-9, the empty text included.
  static bool validateNumber(const std::string& text);
  void payPasswordAction();
  void closePayView();
  void getCrashAction();
  void forgotPasswordAction();

  // The picked card's id in decimal; nothing before a card is picked.
  const std::optional<std::string>& cardId() const { return cardId_; }

  const std::shared_ptr<kit::View>& bankCardView();
  const std::shared_ptr<kit::Label>& bankTitleView();
  const std::shared_ptr<kit::ImageView>& moreView();
  const std::shared_ptr<kit::TextField>& crashTF();
  const std::shared_ptr<kit::Button>& getCrashButton();
  const std::shared_ptr<PayPasswordView>& payPasswordView();

 private:
  void layoutPagesubviews();
  void chooseBankCard();
  static void showAlert(const char* message);

  std::optional<std::string> cardId_;
  InFlightGuard cashGuard_;
  std::shared_ptr<kit::View> bankCardView_;
  std::shared_ptr<kit::Label> bankTitleLabel_;
  std::shared_ptr<kit::ImageView> moreView_;
  std::shared_ptr<kit::TextField> crashTF_;
  std::shared_ptr<kit::Button> getCrashButton_;
  std::shared_ptr<PayPasswordView> payPasswordView_;
};

}  // namespace lz
