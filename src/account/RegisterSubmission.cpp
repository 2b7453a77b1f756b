/*
 * Sends a registration and turns its reply into a stored session and a next screen. send wires the
 * request to answered, which either reports a refusal or calls storeSession and then goOn. The
 * session is written before any navigation, so the screen that follows finds it in place.
 */
#include "account/RegisterSubmission.h"

#include "api/AccountRequests.h"
#include "app/records/SessionStore.h"
#include "goods/FirstGoodsViewController.h"
#include "kit/foundation/Value.h"
#include "kit/ui/NavigationController.h"
#include "screen/AppShell.h"
#include "screen/NoticeAlert.h"
#include "screen/Road.h"

namespace lz {

namespace {

using Setter = void (SessionStore::*)(const SessionStore::Value&);

struct RegisterSessionWrite {
  Setter setter;
  const char* resultKey;
};

// Pairs each setter with the reply key it reads; the names can differ, as with setPhone and
// "mobile". A further value needs just one more row.
constexpr RegisterSessionWrite kRegisterWrites[] = {
    {&SessionStore::setFirstOrder, "first_order"},
    {&SessionStore::setWechatName, "wechat_name"},
    {&SessionStore::setLevel, "level"},
    {&SessionStore::setWechatId, "wechat_id"},
    {&SessionStore::setNowAddress, "now_address"},
    {&SessionStore::setServiceQQ, "service_qq"},
    {&SessionStore::setPrepay, "prepay"},
    {&SessionStore::setStockLevel, "stock_level"},
    {&SessionStore::setIdCardAddress, "cid_address"},
    {&SessionStore::setSex, "sex"},
    {&SessionStore::setStockName, "stock_name"},
    {&SessionStore::setIdCardName, "cid_name"},
    {&SessionStore::setPhone, "mobile"},
    {&SessionStore::setIdCard, "cid"},
    {&SessionStore::setParentName, "parent_name"},
    {&SessionStore::setLevelName, "level_name"},
    {&SessionStore::setToken, "token"},
    {&SessionStore::setIsPrepay, "isPrepay"},
};

}  // namespace

void RegisterSubmission::send(BaseViewController& screen, InFlightGuard& guard, std::shared_ptr<RegisterApi> api) {
  // The handler captures nothing: road passes in the screen and the request when the reply comes.
  road(screen, std::move(api))
      .progress("注册中")
      .guardedBy(guard)
      .onReply([](BaseViewController& self, RegisterApi& api) { answered(self, api); })
      .start();
}

void RegisterSubmission::answered(BaseViewController& screen, const RegisterApi& api) {
  const kit::Json& result = api.result();
  // Without the new user's record nothing can be stored: told like a refusal.
  if (!api.done() || !result.is_object()) {
    RoadSupport::showRefusal(api.errorMsg());
    return;
  }
  const long long payPrepay = kit::value::integerValue(kit::field(result, "pay_prepay"));
  storeSession(result);
  goOn(screen, payPrepay);
}

void RegisterSubmission::storeSession(const kit::Json& result) {
  auto& session = SessionStore::shared();
  session.beginSession();
  for (const auto& write : kRegisterWrites) {
    // Declared inside the loop so that each key starts empty; otherwise a missing key would store
    // the value of the one before.
    SessionStore::Value value;
    if (kit::hasField(result, write.resultKey)) value = kit::field(result, write.resultKey);
    (session.*write.setter)(value);
  }
}

void RegisterSubmission::goOn(BaseViewController& screen, long long payPrepay) {
  // 0 leads to the goods screen, 1 or more to the main tabs. The return below keeps the tabs from
  // replacing the screen just pushed.
  if (payPrepay < 1) {
    NoticeAlert::show("请完成第一笔订单");
    if (auto navigation = screen.navigationController()) {
      navigation->pushViewController(std::make_shared<FirstGoodsViewController>(), true);
    }
    return;
  }
  AppShell::showMainTabs();
}

}  // namespace lz
