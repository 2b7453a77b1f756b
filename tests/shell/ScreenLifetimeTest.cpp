// Every screen, pushed, loaded against the test server and popped, is freed: nothing it
// started (requests, timers, observations, delegates, its views' actions) keeps it alive.
// Each subsystem adds its screens to the table.
#include "account/AccountSecurityViewController.h"
#include "account/AuditViewController.h"
#include "account/AuthorLetterViewController.h"
#include "account/EditPhoneViewController.h"
#include "account/EditWechatViewController.h"
#include "account/FindPasswordStep2ViewController.h"
#include "account/FindPasswordViewController.h"
#include "account/InformationViewController.h"
#include "account/InvitationCodeVC.h"
#include "account/LoginViewController.h"
#include "account/MyRankViewController.h"
#include "account/RankingViewController.h"
#include "account/RegisterDoneViewController.h"
#include "account/RegisterStep2ViewController.h"
#include "account/RegisterViewController.h"
#include "account/UpdatePasswordViewController.h"
#include "account/VipRegisterViewController.h"
#include "app/ScanViewController.h"
#include "content/HomeViewController.h"
#include "delivery/AddCongsigneeAddressViewController.h"
#include "delivery/AddShipModelViewController.h"
#include "delivery/AddressViewController.h"
#include "delivery/AgentShippingViewController.h"
#include "delivery/ChangeAddressViewController.h"
#include "delivery/CongsigneeAddressViewController.h"
#include "delivery/DeliveryScanViewController.h"
#include "delivery/DeliveryViewController.h"
#include "delivery/EditAddressViewController.h"
#include "delivery/GetShippingConpanyViewController.h"
#include "delivery/GetShippingModelViewController.h"
#include "delivery/GetShippingProvinceViewController.h"
#include "delivery/ShippingViewController.h"
#include "content/MineViewController.h"
#include "goods/FirstGoodsViewController.h"
#include "goods/GoodsViewController.h"
#include "goods/ShopCartViewController.h"
#include "orders/MyChildOrderDetailViewController.h"
#include "orders/MyChildOrderViewController.h"
#include "orders/MyOrderDetailViewController.h"
#include "orders/MyOrderViewController.h"
#include "orders/OrderListViewController.h"
#include "payment/ChargeViewController.h"
#include "payment/UpdatePayPasswordViewController.h"
#include "shell/LoadingViewController.h"
#include "support/ScreenTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lz::test {
namespace {

struct LifetimeCase {
  std::string name;
  std::function<std::shared_ptr<kit::ViewController>()> make;
};

template <class Screen>
LifetimeCase screen(const char* name) {
  return {name, [] { return std::make_shared<Screen>(); }};
}

using ScreenLifetimeTest = ScreenTest;

TEST_F(ScreenLifetimeTest, EveryScreenIsFreedOnceItHasLeftItsStack) {
  const std::vector<LifetimeCase> cases = {
      screen<AccountSecurityViewController>("AccountSecurityViewController"),
      screen<AuditViewController>("AuditViewController"),
      screen<AuthorLetterViewController>("AuthorLetterViewController"),
      screen<EditPhoneViewController>("EditPhoneViewController"),
      screen<EditWechatViewController>("EditWechatViewController"),
      screen<FindPasswordStep2ViewController>("FindPasswordStep2ViewController"),
      screen<FindPasswordViewController>("FindPasswordViewController"),
      screen<InformationViewController>("InformationViewController"),
      screen<InvitationCodeVC>("InvitationCodeVC"),
      screen<LoginViewController>("LoginViewController"),
      screen<MyRankViewController>("MyRankViewController"),
      screen<RankingViewController>("RankingViewController"),
      screen<RegisterDoneViewController>("RegisterDoneViewController"),
      screen<RegisterStep2ViewController>("RegisterStep2ViewController"),
      screen<RegisterViewController>("RegisterViewController"),
      screen<UpdatePasswordViewController>("UpdatePasswordViewController"),
      screen<VipRegisterViewController>("VipRegisterViewController"),
      screen<ScanViewController>("ScanViewController"),
      screen<HomeViewController>("HomeViewController"),
      screen<MineViewController>("MineViewController"),
      screen<FirstGoodsViewController>("FirstGoodsViewController"),
      screen<GoodsViewController>("GoodsViewController"),
      screen<ShopCartViewController>("ShopCartViewController"),
      screen<AddCongsigneeAddressViewController>("AddCongsigneeAddressViewController"),
      screen<AddShipModelViewController>("AddShipModelViewController"),
      screen<AddressViewController>("AddressViewController"),
      screen<AgentShippingViewController>("AgentShippingViewController"),
      screen<ChangeAddressViewController>("ChangeAddressViewController"),
      screen<CongsigneeAddressViewController>("CongsigneeAddressViewController"),
      screen<DeliveryScanViewController>("DeliveryScanViewController"),
      screen<DeliveryViewController>("DeliveryViewController"),
      screen<EditAddressViewController>("EditAddressViewController"),
      screen<GetShippingConpanyViewController>("GetShippingConpanyViewController"),
      screen<GetShippingModelViewController>("GetShippingModelViewController"),
      screen<GetShippingProvinceViewController>("GetShippingProvinceViewController"),
      screen<ShippingViewController>("ShippingViewController"),
      screen<MyChildOrderDetailViewController>("MyChildOrderDetailViewController"),
      screen<MyChildOrderViewController>("MyChildOrderViewController"),
      screen<MyOrderDetailViewController>("MyOrderDetailViewController"),
      screen<MyOrderViewController>("MyOrderViewController"),
      screen<OrderListViewController>("OrderListViewController"),
      screen<ChargeViewController>("ChargeViewController"),
      screen<UpdatePayPasswordViewController>("UpdatePayPasswordViewController"),
      screen<LoadingViewController>("LoadingViewController"),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto shown = open(c.make());
    std::weak_ptr<kit::ViewController> watched = shown;
    shown.reset();
    navigation_->popToRootViewControllerAnimated(false);
    settle();
    driver_.advance(5);  // animations and message views finish
    settle();
    EXPECT_TRUE(watched.expired()) << "still held after leaving its stack";
    driver_.show(nullptr);
  }
}

}  // namespace
}  // namespace lz::test
