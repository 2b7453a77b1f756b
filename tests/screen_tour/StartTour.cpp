// Group 1: before the tab bar. The welcome and login screens, password recovery, the
// registration steps with the invitation-code scanner, the first-order goods and their
// confirmation, the top-up of a short balance and the end of registration.
#include "ScreenTour.h"
#include "account/FindPasswordStep2ViewController.h"
#include "account/FindPasswordViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterDoneViewController.h"
#include "account/RegisterStep2ViewController.h"
#include "account/RegisterViewController.h"
#include "account/VipRegisterViewController.h"
#include "app/ScanViewController.h"
#include "goods/FirstGoodsTableViewCell.h"
#include "goods/FirstGoodsViewController.h"
#include "payment/SelectPaymentViewController.h"
#include "sdk/AlipayClient.h"
#include "shell/LoadingViewController.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace lz::test {
namespace {

class StartTour : public ScreenTour {
 protected:
  // Registration step 1 filled in as a newcomer does, the SMS code as it arrived.
  void fillFirstStep(const std::string& mobile, const std::string& inviteCode) {
    ASSERT_TRUE(driver_.tap("新人？点击注册"));
    driver_.pump();
    driver_.type("请输入手机号码", mobile);
    ASSERT_TRUE(driver_.tap("发送验证码"));
    settle();
    driver_.type("请输入验证码", sample().lastSmsCode(mobile));
    driver_.type("请输入密码", "lz2026ab");
    driver_.type("请输入6位数字支付密码", "246810");
    driver_.type("请输入邀请码", inviteCode);
    endTyping();
  }

  // Plus on a row, found again after each tap: the list is drawn afresh and its cells may
  // move to other rows.
  void addPieces(FirstGoodsViewController& screen, long row, int pieces) {
    for (int piece = 0; piece < pieces; ++piece) {
      auto cell = std::dynamic_pointer_cast<FirstGoodsTableViewCell>(
          screen.goodsTableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
      ASSERT_TRUE(cell);
      driver_.tap(cell->addButton());
      driver_.pump();
    }
  }

  // "提交" sends an add to the cart for each chosen goods at once, and they may reach the
  // server in either order. They are held until all are in, and the agent's cart lines are put
  // in one order (by goods, ids rising) before the app reads the cart: every run draws the
  // same order confirmation.
  void submitFirstGoods(long long agentId, std::size_t adds) {
    TestServer& server = sample().http();
    const std::string addPath = sample().baseUrl().substr(server.url("").size()) + "cart/addGoodsToCart";
    const std::size_t before = server.requestsTo(addPath).size();
    server.hold();
    ASSERT_TRUE(driver_.tap("提交"));
    const bool allIn = kit::RunLoop::main().runUntil([&] { return server.requestsTo(addPath).size() >= before + adds; }, 10);
    sample().inspect([agentId](SampleState& state) {
      std::vector<SampleCartLine*> lines;
      for (auto& line : state.cartLines) {
        if (line.agentId == agentId) lines.push_back(&line);
      }
      std::vector<SampleCartLine> ordered;
      std::vector<long long> ids;
      for (const auto* line : lines) {
        ordered.push_back(*line);
        ids.push_back(line->id);
      }
      std::sort(ordered.begin(), ordered.end(), [](const SampleCartLine& a, const SampleCartLine& b) {
        return std::tie(a.goodsId, a.skuId) < std::tie(b.goodsId, b.skuId);
      });
      std::sort(ids.begin(), ids.end());
      for (std::size_t i = 0; i < lines.size(); ++i) {
        *lines[i] = ordered[i];
        lines[i]->id = ids[i];
      }
    });
    server.releaseAll();
    EXPECT_TRUE(allIn) << "the adds to the cart did not all arrive";
    settle();
  }
};

TEST_F(StartTour, WelcomeLoginRegistrationAndTheFirstOrder) {
  startGroup("1-start");
  startApp();
  capture<LoadingViewController>();

  ASSERT_TRUE(driver_.tap("登录"));
  driver_.pump();
  driver_.type("请输入手机", "13800000002");
  driver_.type("请输入密码", "abc123");
  endTyping();
  capture<LoginViewController>();

  ASSERT_TRUE(driver_.tap("忘记密码？"));
  driver_.pump();
  driver_.type("手机号码", "13800000002");
  ASSERT_TRUE(driver_.tap("发送验证码"));
  settle();
  driver_.type("验证码", sample().lastSmsCode("13800000002"));
  endTyping();
  capture<FindPasswordViewController>();
  ASSERT_TRUE(driver_.tap("下一步"));
  settle();
  driver_.type("请输入新密码", "abc12345");
  driver_.type("请再次输入新密码", "abc12345");
  endTyping();
  capture<FindPasswordStep2ViewController>();
  startApp();

  fillFirstStep("13912340001", SampleSeed::kInviteCode);
  capture<RegisterViewController>();
  auto registration = driver_.topScreenAs<RegisterViewController>();
  ASSERT_TRUE(registration);
  ASSERT_TRUE(driver_.tap(registration->scanButton()));
  settle();
  capture<ScanViewController>("邀请码");
  driver_.topScreenAs<ScanViewController>()->backButtonClick();  // its own back arrow over the camera
  driver_.pump();
  ASSERT_TRUE(driver_.tap("下一步"));
  settle();
  capture<RegisterStep2ViewController>("级别与上级");
  tapAlertButton("OK");
  driver_.type("请输入真实姓名", "周杰");
  driver_.tap("女");
  driver_.type("请输入身份证号码", "440305199805051234");
  driver_.type("请输入身份证地址", "广东省深圳市南山区桃园路1号");
  driver_.type("请输入现居地址", "广东省深圳市南山区科苑路8号");
  driver_.type("请输入微信号", "zhoujie_sz");
  driver_.type("请输入微信名", "阿杰");
  endTyping();
  capture<RegisterStep2ViewController>();
  ASSERT_TRUE(driver_.tap("下一步"));
  settle();
  tapAlertButton("OK");

  auto goods = driver_.topScreenAs<FirstGoodsViewController>();
  ASSERT_TRUE(goods);
  addPieces(*goods, 0, 2);
  addPieces(*goods, 3, 1);
  capture<FirstGoodsViewController>();

  // 刘洋, registered earlier, with an address and an empty balance, pays his first order.
  startApp();
  logIn(agent(SampleSeed::kNewAgent).mobile);
  goods = driver_.topScreenAs<FirstGoodsViewController>();
  ASSERT_TRUE(goods);
  addPieces(*goods, 0, 2);
  addPieces(*goods, 3, 1);
  submitFirstGoods(SampleSeed::kNewAgent, 2);
  auto confirmation = driver_.topScreenAs<comfirmOrderViewController>();
  ASSERT_TRUE(confirmation);
  chooseCourier(*confirmation, "圆通速递（广东省）");
  capture<comfirmOrderViewController>("首单");
  payOnSheet(*confirmation, "123456");
  capture<SelectPaymentViewController>("余额不足");
  ASSERT_TRUE(driver_.tap("支付宝"));
  settle();
  ASSERT_TRUE(answerServiceSheet(driver_, "确认支付"));
  tapAlertButton("OK");
  ASSERT_TRUE(driver_.tapBack());
  driver_.pump();
  confirmAgainOnSheet();
  capture<RegisterDoneViewController>();

  ASSERT_TRUE(driver_.tap("登录进首页"));
  settle();
  fillFirstStep("13912340002", SampleSeed::kVipInviteCode);
  ASSERT_TRUE(driver_.tap("下一步"));
  settle();
  tapAlertButton("OK");
  driver_.type("请输入真实姓名", "吴双");
  driver_.type("请输入微信号", "wushuang");
  endTyping();
  capture<VipRegisterViewController>();
}

}  // namespace
}  // namespace lz::test
