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
#include "content/AboutViewController.h"
#include "content/ArticleDetailVC.h"
#include "content/HomeViewController.h"
#include "content/InfoCenterListVC.h"
#include "content/MineViewController.h"
#include "content/OnlineTrainingVC.h"
#include "content/QQWebViewController.h"
#include "content/QestionBackViewController.h"
#include "content/QuemingViewController.h"
#include "content/SearchInfoViewController.h"
#include "content/ServiceQQViewController.h"
#include "content/SystemMessageDetailVC.h"
#include "content/SystemMessageListVC.h"
#include "content/VideoDetailVC.h"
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
#include "goods/BookingShopListViewController.h"
#include "goods/FirstGoodsViewController.h"
#include "goods/GoodsDetailViewController.h"
#include "goods/GoodsViewController.h"
#include "goods/OrderShopListViewController.h"
#include "goods/SelectShippingViewController.h"
#include "goods/ShopCartViewController.h"
#include "goods/comfirmOrderViewController.h"
#include "orders/MyChildOrderDetailViewController.h"
#include "orders/MyChildOrderViewController.h"
#include "orders/MyOrderDetailViewController.h"
#include "orders/MyOrderViewController.h"
#include "orders/OrderListViewController.h"
#include "payment/AddBankCardViewController.h"
#include "payment/AddBankStep2ViewController.h"
#include "payment/AddBankStep3ViewController.h"
#include "payment/BankCateListViewController.h"
#include "payment/ChargeViewController.h"
#include "payment/GetBankCardViewController.h"
#include "payment/GetBankDetailViewController.h"
#include "payment/GetCrashViewController.h"
#include "payment/MyBalanceDetailViewController.h"
#include "payment/MyBalanceViewController.h"
#include "payment/PaymentViewController.h"
#include "payment/SelectPaymentViewController.h"
#include "payment/UpdatePayPasswordViewController.h"
#include "shell/LoadingViewController.h"
#include "support/ScreenTest.h"
#include "team/ChangeTeamInfoViewController.h"
#include "team/ChangeTeamViewController.h"
#include "team/DistributionSubordinateVC.h"
#include "team/InventoryViewController.h"
#include "team/InviteSubordinateVC.h"
#include "team/MyScoreViewController.h"
#include "team/RebateViewController.h"
#include "team/ResultsVC.h"
#include "team/SaleViewController.h"
#include "team/ScoreViewController.h"
#include "team/SubordinateDetailVC.h"
#include "team/SubordinateStockViewController.h"
#include "team/SubordinateVC.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lz::test {
namespace {

// One row of the table: a name for the failure message and a way to make the screen. The row holds
// a factory and not a finished screen, because the table lives until the test ends: a screen kept
// in it would have an owner for all that time and could never be seen to be freed.
struct LifetimeCase {
  // Typed by hand in each row and not derived from the class, so the compiler does not notice when
  // it differs from the template argument. It is used for the trace alone.
  std::string name;
  // Returns the base pointer so that screens of unrelated classes fit in one vector. The
  // shared_ptr still destroys the object as the class it was made as. Each call makes a new
  // screen, and the caller is its first owner.
  std::function<std::shared_ptr<kit::ViewController>()> make;
};

// Screen cannot be deduced from the arguments, so each row names it. It has to derive from
// kit::ViewController and be constructible without arguments, which means a screen that normally
// receives an order, an address or an article is opened here without one and has to cope with
// that.
template <class Screen>
LifetimeCase screen(const char* name) {
  // The lambda captures nothing and builds nothing yet; the constructor runs when the loop calls
  // make, so only the screen under test is created in a round. The name is copied into the row's
  // string.
  return {name, [] { return std::make_shared<Screen>(); }};
}

using ScreenLifetimeTest = ScreenTest;

// One test walks the whole table in a single fixture. The check in the loop is an EXPECT, so a
// screen that is still held is reported and the rows after it are still tried: one run lists all
// the screens that leak.
TEST_F(ScreenLifetimeTest, EveryScreenIsFreedOnceItHasLeftItsStack) {
  // A new screen needs its header above and one row here. The rows run in this order and share the
  // fixture's navigation_ and driver_, so a row has to leave both usable for the next one, and a
  // failure can depend on what an earlier row left behind.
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
      screen<InfoCenterListVC>("InfoCenterListVC"),
      screen<SearchInfoViewController>("SearchInfoViewController"),
      screen<ArticleDetailVC>("ArticleDetailVC"),
      screen<SystemMessageListVC>("SystemMessageListVC"),
      screen<SystemMessageDetailVC>("SystemMessageDetailVC"),
      screen<VideoDetailVC>("VideoDetailVC"),
      screen<OnlineTrainingVC>("OnlineTrainingVC"),
      screen<QuemingViewController>("QuemingViewController"),
      screen<QestionBackViewController>("QestionBackViewController"),
      screen<ServiceQQViewController>("ServiceQQViewController"),
      screen<AboutViewController>("AboutViewController"),
      screen<QQWebViewController>("QQWebViewController"),
      screen<FirstGoodsViewController>("FirstGoodsViewController"),
      screen<GoodsViewController>("GoodsViewController"),
      screen<ShopCartViewController>("ShopCartViewController"),
      screen<comfirmOrderViewController>("comfirmOrderViewController"),
      screen<SelectShippingViewController>("SelectShippingViewController"),
      screen<GoodsDetailViewController>("GoodsDetailViewController"),
      screen<BookingShopListViewController>("BookingShopListViewController"),
      screen<OrderShopListViewController>("OrderShopListViewController"),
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
      screen<PaymentViewController>("PaymentViewController"),
      screen<SelectPaymentViewController>("SelectPaymentViewController"),
      screen<MyBalanceViewController>("MyBalanceViewController"),
      screen<MyBalanceDetailViewController>("MyBalanceDetailViewController"),
      screen<GetBankCardViewController>("GetBankCardViewController"),
      screen<GetBankDetailViewController>("GetBankDetailViewController"),
      screen<GetCrashViewController>("GetCrashViewController"),
      screen<AddBankCardViewController>("AddBankCardViewController"),
      screen<AddBankStep2ViewController>("AddBankStep2ViewController"),
      screen<BankCateListViewController>("BankCateListViewController"),
      screen<AddBankStep3ViewController>("AddBankStep3ViewController"),
      screen<LoadingViewController>("LoadingViewController"),
      screen<SaleViewController>("SaleViewController"),
      screen<InventoryViewController>("InventoryViewController"),
      screen<SubordinateStockViewController>("SubordinateStockViewController"),
      screen<SubordinateDetailVC>("SubordinateDetailVC"),
      screen<SubordinateVC>("SubordinateVC"),
      screen<InviteSubordinateVC>("InviteSubordinateVC"),
      screen<DistributionSubordinateVC>("DistributionSubordinateVC"),
      screen<ResultsVC>("ResultsVC"),
      screen<RebateViewController>("RebateViewController"),
      screen<ChangeTeamInfoViewController>("ChangeTeamInfoViewController"),
      screen<ChangeTeamViewController>("ChangeTeamViewController"),
      screen<ScoreViewController>("ScoreViewController"),
      screen<MyScoreViewController>("MyScoreViewController"),
  };
  // The row is taken by reference, and a round keeps no strong pointer to its screen beyond the
  // one that is reset below. Keep it so when changing the loop: one more shared_ptr to the screen
  // in this scope would make the check fail for all rows.
  for (const auto& c : cases) {
    // All rows share the same EXPECT, so without the trace a failure would not tell which screen
    // is held.
    SCOPED_TRACE(c.name);
    // The result of make() goes straight into open() as a temporary. Had it been put in a named
    // variable first, that variable would still own the screen when the check comes.
    auto shown = open(c.make());
    // A weak_ptr sees whether the object still exists without counting as an owner. It has to be
    // taken while shown still points at the screen, since one made from an empty pointer is
    // expired from the start and the check would pass for nothing.
    std::weak_ptr<kit::ViewController> watched = shown;
    // Gives up the test's own hold now. Left to the end of the scope it would outlast the check,
    // and each screen would look held. From here the screen lives only through the stack and
    // whatever it set up itself.
    shown.reset();
    // Going back to the root, and not just one step, also takes off anything the screen may have
    // pushed above itself while it loaded. The false asks for no animation, so the pop itself does
    // not depend on the clock.
    navigation_->popToRootViewControllerAnimated(false);
    // Work that is already due gets its turn before the clock is moved. A callback still waiting
    // to run may own the screen for a good reason, and that is not the lasting hold this test
    // looks for.
    settle();
    driver_.advance(5);  // animations and message views finish
    // Once more after the clock has moved, because what came due in those five seconds can leave
    // new work behind, and that work may still own the screen.
    settle();
    // True only when the last shared_ptr is gone. For example, if a button inside the screen keeps
    // an action that captured the screen's shared_ptr, the screen owns the button and the button
    // owns the screen: the count stays at 1 after the pop, and this fails. An action that captured
    // a weak_ptr lets the count reach 0.
    EXPECT_TRUE(watched.expired()) << "still held after leaving its stack";
    // Takes the stack off the driver so that the next row starts without this one. It stays after
    // the check on purpose: done earlier, the test would ask whether a screen is freed once its
    // whole stack is gone, which is a weaker promise than being freed once it has left the stack.
    driver_.show(nullptr);
  }
}

}  // namespace
}  // namespace lz::test
