#pragma once
// "我的余额": the balance and the amount still pending, with the ways to recharging,
// withdrawing and the balance log ("余额明细"). It loads the profile once when built and, on
// success, refreshes the session's copy of the profile fields and of both sets of order
// counters. Until then it shows what the session last held.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace lz {

class GetInformationApi;

class MyBalanceViewController : public kit::ViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setNaviStyle();
  void backAction();
  void balanceDetailItemAction();
  void rechangeButtonAction();
  void getCrashButtonAction();
  void loadInformation();

  const std::shared_ptr<kit::ImageView>& titleImage();
  const std::shared_ptr<kit::Label>& moneyLabel();
  const std::shared_ptr<kit::Label>& unMoneyLabel();
  const std::shared_ptr<kit::Button>& rechargeButton();
  const std::shared_ptr<kit::Button>& getCrashButton();

 private:
  void setConstrains();
  void informationArrived(GetInformationApi& api);

  std::shared_ptr<kit::ImageView> titleImage_;
  std::shared_ptr<kit::Label> moneyLabel_;
  std::shared_ptr<kit::Label> unMoneyLabel_;
  std::shared_ptr<kit::Button> rechargeButton_;
  std::shared_ptr<kit::Button> getCrashButton_;
};

}  // namespace lz
