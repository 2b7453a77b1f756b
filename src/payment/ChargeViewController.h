#pragma once
// "充值": tops the balance up. The agent types an amount, keeps or changes the channel
// (Alipay or WeChat Pay, changed on the channel list that a tap on the channel row opens)
// and taps "确认支付"; the server signs a pay request for that channel and amount, the
// channel's hand-over pays it, and the screen says whether the payment went through. It stays
// as it is afterwards. As the tab root (isHome) it has no back item.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "payment/ChargeMoneyViewControllerDelegate.h"
#include "payment/PaymentViewControllerDelegate.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <string>

namespace lz {

class ChargeViewController : public BaseViewController, public PaymentViewControllerDelegate {
 public:
  // true before the screen shows: it is a tab's root and has no back button.
  bool isHome() const { return isHome_; }
  void setIsHome(bool isHome) { isHome_ = isHome; }
  // Declared for callers to come; nothing sets or reads them.
  std::shared_ptr<ChargeMoneyViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ChargeMoneyViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool isSelected) { isSelected_ = isSelected; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setupConfigure();
  void loadData();
  void backAction() override;
  void selectPaymentAction();
  void chargeAction();
  void selectedPayment(const kit::Json& payment) override;
  bool respondsToSelectedPayment() const override { return true; }
  // Whether every character is one of 0-9 (the empty text too). The screen does not use it.
  static bool validateNumber(const std::string& text);

  const std::string& payType() const { return payType_; }

  const std::shared_ptr<kit::View>& alipayView();
  const std::shared_ptr<kit::ImageView>& alipayImageView();
  const std::shared_ptr<kit::Button>& alipayselectButton();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::View>& unionpayView();
  const std::shared_ptr<kit::ImageView>& unionpayImageView();
  const std::shared_ptr<kit::Button>& unionpayselectButton();
  const std::shared_ptr<kit::Label>& priceLabel();
  const std::shared_ptr<kit::TextField>& priceTextField();
  const std::shared_ptr<kit::Button>& chargeButton();

 private:
  void layoutPageSubviews();
  static void paymentFinished(bool paid);

  bool isHome_ = false;
  bool isSelected_ = false;
  std::string payType_;
  std::weak_ptr<ChargeMoneyViewControllerDelegate> delegate_;
  InFlightGuard chargeGuard_;
  std::shared_ptr<kit::View> alipayView_;
  std::shared_ptr<kit::ImageView> alipayImageView_;
  std::shared_ptr<kit::Button> alipayselectButton_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::View> unionpayView_;
  std::shared_ptr<kit::ImageView> unionpayImageView_;
  std::shared_ptr<kit::Button> unionpayselectButton_;
  std::shared_ptr<kit::Label> priceLabel_;
  std::shared_ptr<kit::TextField> priceTextField_;
  std::shared_ptr<kit::Button> chargeButton_;
};

}  // namespace lz
