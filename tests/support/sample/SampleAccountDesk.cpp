/*
 * Answers the account requests of a sample server from in-memory state: login, registration,
 * passwords, audit data, level changes, invitation codes and phone change.
 * SampleAccountDesk::addTo ties each handler to a method and path; a handler reads its fields from
 * the exchange, checks them, changes SampleState and returns a done or refused reply. Handlers
 * added with addOpen never ask for the current agent, while those added with add work on
 * exchange.me(). Some requests depend on earlier ones: a texted code must be taken for the purpose
 * it was sent for, an invitation code works while its usedBy is 0, and pendingLevel links applying
 * for a level to its status and cancelling.
 */
#include "SampleAccountDesk.h"

#include "SampleMoney.h"
#include "SamplePictures.h"
#include "SampleViews.h"
#include "kit/foundation/Crypto.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace lz::test {

namespace {

using Exchange = SampleExchange;

// --- Login and registration ----------------------------------------------------------------

kit::Json accountLogin(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleAgent* agent = state.agentByMobile(exchange.value("mobile"));
  // The password field is compared with the stored digest as it comes, so the caller must send the
  // MD5 hex, not the plain text that accountRegister takes. An unknown number and a wrong password
  // get the same message.
  if (!agent || agent->passwordDigest != exchange.value("password")) return Exchange::refused("手机号或密码错误");
  return Exchange::done(SampleViews::userRecord(state, *agent));
}

kit::Json accountSendRegisterCode(Exchange& exchange) {
  const std::string mobile = exchange.value("mobile");
  if (!SampleAccountDesk::isMobile(mobile)) return Exchange::refused("请输入正确的手机号");
  if (exchange.state().agentByMobile(mobile)) return Exchange::refused("该手机号已注册");
  // The purpose "register" must match the one accountRegistrationProblem passes to takeSms.
  return Exchange::done(exchange.state().sendSms(mobile, "register"));
}

// Returns a pointer into the stored list, so accountRegister can mark the code as used through it;
// null when the code is unknown or already taken.
SampleInviteCode* accountUnusedCode(SampleState& state, const std::string& code) {
  for (auto& invite : state.inviteCodes) {
    if (invite.code == code && invite.usedBy == 0) return &invite;
  }
  return nullptr;
}

kit::Json accountCheckInviteCode(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleInviteCode* invite = accountUnusedCode(state, exchange.value("invite_code"));
  if (!invite) return Exchange::refused("邀请码无效或已被使用");
  return Exchange::done({{"level", invite->level},
                         {"level_name", SampleState::levelName(invite->level)},
                         {"user_name", state.agentName(invite->ownerId)},
                         {"user_id", invite->ownerId}});
}

bool accountIsPayPassword(const std::string& text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// What a registration must carry; "" when it may go ahead.
std::string accountRegistrationProblem(Exchange& exchange, const SampleInviteCode* invite) {
  // The checks run in order and the first failure supplies the message, so a request with several
  // mistakes learns of one at a time. The code is matched only after the number and the invitation
  // have passed.
  const std::string mobile = exchange.value("mobile");
  if (!SampleAccountDesk::isMobile(mobile)) return "请输入正确的手机号";
  if (exchange.state().agentByMobile(mobile)) return "该手机号已注册";
  if (!invite) return "邀请码无效或已被使用";
  if (!exchange.state().takeSms(mobile, "register", exchange.value("mobile_code"))) return "验证码错误";
  if (!SampleAccountDesk::isGoodPassword(exchange.value("password"))) return "密码由6-16位两种不相同字符组成";
  if (exchange.value("password") != exchange.value("confirm_password")) return "两次密码不一致";
  if (!accountIsPayPassword(exchange.value("pay_password"))) return "支付密码由6位数字组成";
  if (kit::text::isBlank(exchange.value("cid_name"))) return "姓名不能为空";
  if (kit::text::isBlank(exchange.value("wechat_id"))) return "微信号不能为空";
  return "";
}

kit::Json accountRegister(Exchange& exchange) {
  SampleState& state = exchange.state();
  // The invitation may be null here. accountRegistrationProblem refuses that case, so the code
  // below can rely on the pointer once the check has passed.
  SampleInviteCode* invite = accountUnusedCode(state, exchange.value("invite_code"));
  if (auto problem = accountRegistrationProblem(exchange, invite); !problem.empty()) return Exchange::refused(problem);
  SampleAgent agent;
  agent.id = state.nextId();
  agent.mobile = exchange.value("mobile");
  // Registration receives both passwords in plain text and keeps only their digests, which is the
  // form accountLogin compares with.
  agent.passwordDigest = kit::crypto::md5Hex(exchange.value("password"));
  agent.payPasswordDigest = kit::crypto::md5Hex(exchange.value("pay_password"));
  agent.token = state.newToken();
  agent.uuid = state.newToken().substr(0, 16);
  agent.name = exchange.value("cid_name");
  // An empty field falls back to "1"; another value is kept as sent.
  agent.sex = exchange.value("sex").empty() ? "1" : exchange.value("sex");
  agent.cid = exchange.value("cid");
  agent.cidAddress = exchange.value("cid_address");
  agent.nowAddress = exchange.value("now_address");
  agent.wechatId = exchange.value("wechat_id");
  agent.wechatName = exchange.value("wechat_name");
  // Adding 10000 gives small ids five digits: agent 42 gets "LZSQ202610042".
  agent.openid = "LZSQ2026" + std::to_string(10000 + agent.id);
  agent.portrait = "avatar-new";
  // The new agent's level comes from the code, not from the request, and the code's owner becomes
  // both parent and inviter.
  agent.level = invite->level;
  agent.parentId = invite->ownerId;
  agent.inviterId = invite->ownerId;
  agent.auditStatus = 1;
  agent.createdAt = state.now;
  // Uses up the code: accountUnusedCode accepts only codes whose usedBy is 0, so a second
  // registration with it is refused.
  invite->usedBy = agent.id;
  state.agents.push_back(agent);
  state.messages.push_back({state.nextId(), agent.id, "欢迎加入岚芷云集", "请完成第一笔订单，开通代理资格。", "system", 0,
                            false, state.now});
  return Exchange::done(SampleViews::userRecord(state, state.agents.back()));
}

// --- Passwords -----------------------------------------------------------------------------

kit::Json accountSendRecoveryCode(Exchange& exchange) {
  const std::string mobile = exchange.value("mobile");
  if (!exchange.state().agentByMobile(mobile)) return Exchange::refused("该手机号未注册");
  // Unlike registration, recovery needs a number that already belongs to an agent. The purpose
  // "password" is the one accountRecoverPassword takes the code for.
  return Exchange::done(exchange.state().sendSms(mobile, "password"));
}

kit::Json accountRecoverPassword(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleAgent* agent = state.agentByMobile(exchange.value("mobile"));
  if (!agent) return Exchange::refused("该手机号未注册");
  const std::string password = exchange.value("password");
  if (!SampleAccountDesk::isGoodPassword(password)) return Exchange::refused("密码由6-16位两种不相同字符组成");
  if (password != exchange.value("confirm_password")) return Exchange::refused("两次密码不一致");
  // Checked last, so a weak or mismatched password is refused before the texted code is taken.
  if (!state.takeSms(agent->mobile, "password", exchange.value("mobile_code"))) return Exchange::refused("验证码错误");
  agent->passwordDigest = kit::crypto::md5Hex(password);
  return Exchange::done("ok");
}

// The profile update carries one change: the passwords, the WeChat id (escaped by the
// phone), the address or the avatar.
kit::Json accountUpdate(Exchange& exchange) {
  // Each group of fields is handled if present, so one request may change several. The passwords
  // come first because only they can be refused: a failure there returns before anything else on
  // the agent has changed.
  SampleState& state = exchange.state();
  SampleAgent& me = exchange.me();
  bool changed = false;
  const std::string oldPassword = exchange.value("old_password");
  const std::string newPassword = exchange.value("new_password");
  // Any one of the three fields starts the whole check. With only confirm_password sent, the
  // digest of an empty old password is compared with the stored one.
  if (!oldPassword.empty() || !newPassword.empty() || !exchange.value("confirm_password").empty()) {
    if (kit::crypto::md5Hex(oldPassword) != me.passwordDigest) return Exchange::refused("原密码错误");
    // Passes its own upper limit of 20, in step with the message; registration and recovery use
    // the default limit.
    if (!SampleAccountDesk::isGoodPassword(newPassword, 20)) return Exchange::refused("密码由6-20位英文字母或数字组成");
    if (newPassword != exchange.value("confirm_password")) return Exchange::refused("两次密码不一致");
    me.passwordDigest = kit::crypto::md5Hex(newPassword);
    changed = true;
  }
  if (const std::string wechat = exchange.value("wechat_id"); !wechat.empty()) {
    // Turns "a%20b" into "a b"; text that cannot be decoded is stored as it came.
    me.wechatId = kit::text::percentDecode(wechat).value_or(wechat);
    changed = true;
  }
  if (const std::string address = exchange.value("address"); !address.empty()) {
    me.nowAddress = address;
    changed = true;
  }
  if (const auto* portrait = exchange.file("portrait")) {
    state.keepUpload(me.portrait, portrait->data);
    changed = true;
  }
  // A request that carries none of the known fields is refused rather than answered as a success.
  return changed ? Exchange::done("ok") : Exchange::refused("没有要修改的内容");
}

// --- Audit data ----------------------------------------------------------------------------

kit::Json accountAuditInfo(Exchange& exchange) {
  const SampleAgent& me = exchange.me();
  return Exchange::done({{"cid_name", me.name},
                         {"sex", me.sex},
                         {"cid", me.cid},
                         {"wechat_id", me.wechatId},
                         {"wechat_name", me.wechatName},
                         {"cid_address", me.cidAddress},
                         {"now_address", me.nowAddress},
                         {"inhand", SampleViews::pictureUrl(exchange.state(), me.inhand)},
                         {"audit_status", me.auditStatus}});
}

kit::Json accountPostAuditInfo(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleAgent& me = exchange.me();
  // Everything is checked before the first assignment below, so a refused request leaves the
  // agent's record as it was. The sex field is not in the list because it has a fallback.
  for (const char* key : {"cid_name", "cid", "wechat_id", "wechat_name", "cid_address", "now_address"}) {
    if (kit::text::isBlank(exchange.value(key))) return Exchange::refused("请填写完整的审核资料");
  }
  const auto* photo = exchange.file("inhand");
  if (!photo) return Exchange::refused("请上传手持证件照");
  me.name = exchange.value("cid_name");
  // Anything but "2" is stored as "1", including an empty field.
  me.sex = exchange.value("sex") == "2" ? "2" : "1";
  me.cid = exchange.value("cid");
  me.wechatId = exchange.value("wechat_id");
  me.wechatName = exchange.value("wechat_name");
  me.cidAddress = exchange.value("cid_address");
  me.nowAddress = exchange.value("now_address");
  state.keepUpload(me.inhand, photo->data);
  // Sets the same status a new registration starts with, whatever it was before.
  me.auditStatus = 1;
  return Exchange::done("ok");
}

// --- Level changes -------------------------------------------------------------------------

struct AccountLevelTask {
  // A smaller number is a higher level, so an upgrade always goes to a lower number.
  int level;
  long long bought;  // paid goods needed
  // Counted among direct subordinates only, not deeper in the team.
  std::size_t subordinates;
};

// 张伟 meets the task of 省级代理; 李娜 is far from that of 总代理.
constexpr AccountLevelTask kAccountLevelTasks[] = {
    {1, 10000000, 5}, {2, 200000, 1}, {3, 100000, 0}, {4, 30000, 0},
};

// Adds up the goods price of the agent's orders, leaving out those cancelled or still unpaid.
// ordersOf yields positions in state.orders, not the orders themselves.
long long accountGoodsBought(const SampleState& state, long long agentId) {
  long long bought = 0;
  for (std::size_t at : state.ordersOf(agentId, false)) {
    const SampleOrder& order = state.orders[at];
    if (order.status != SampleOrderStatus::Cancelled && order.status != SampleOrderStatus::Unpaid) {
      bought = SampleMoney::add(bought, order.goodsPrice);
    }
  }
  return bought;
}

// Asks for more than registration does: cid, the addresses and the WeChat name may be blank there,
// and no photo is taken, so a registered agent can still fail here until the audit data is posted.
bool accountAuditDataComplete(const SampleAgent& agent) {
  return !agent.name.empty() && !agent.cid.empty() && !agent.wechatId.empty() && !agent.wechatName.empty() &&
         !agent.cidAddress.empty() && !agent.nowAddress.empty() && !agent.inhand.empty();
}

// Builds one level's entry with both conditions and the verdict, which needs both. For level 2, an
// agent with 250000 bought and no direct subordinate gets true and false, hence isCanUpgrade 0.
// accountApplyUpgrade reads the same verdict, so what is shown and what is accepted cannot differ.
kit::Json accountUpgradeLevel(SampleState& state, const SampleAgent& agent, const AccountLevelTask& task) {
  const bool boughtEnough = accountGoodsBought(state, agent.id) >= task.bought;
  const bool teamEnough = state.directSubordinates(agent.id).size() >= task.subordinates;
  kit::Json conditions = kit::Json::array();
  conditions.push_back({{"name", "累计进货满" + SampleMoney::text(task.bought) + "元"}, {"status", boughtEnough}});
  conditions.push_back({{"name", "直属下级不少于" + std::to_string(task.subordinates) + "人"}, {"status", teamEnough}});
  return {{"level", task.level},
          {"level_name", SampleState::levelName(task.level)},
          {"isCanUpgrade", boughtEnough && teamEnough ? 1 : 0},
          {"complete", conditions}};
}

kit::Json accountRefusedGrade(const std::string& message) {
  kit::Json reply = Exchange::refused(message);
  // The message is repeated under msgs.error, beside the usual refusal.
  reply["msgs"] = {{"error", message}};
  return reply;
}

kit::Json accountChangeGrade(Exchange& exchange) {
  SampleState& state = exchange.state();
  const SampleAgent& me = exchange.me();
  kit::Json levels = kit::Json::array();  // the next level up first
  // The table runs from level 1 to 4, so walking it backwards puts the nearest level first: an
  // agent at level 3 is offered 2, then 1. An agent at level 1 is offered nothing and gets the
  // refusal below.
  for (auto task = std::rbegin(kAccountLevelTasks); task != std::rend(kAccountLevelTasks); ++task) {
    if (task->level < me.level) levels.push_back(accountUpgradeLevel(state, me, *task));
  }
  if (levels.empty()) return accountRefusedGrade("您已是最高级别");
  // Incomplete audit data is only reported here as isFull; accountApplyUpgrade is what refuses
  // because of it.
  return Exchange::done({{"currentLevelName", SampleState::levelName(me.level)},
                         {"isFull", accountAuditDataComplete(me)},
                         {"upgradeLevels", levels}});
}

kit::Json accountApplyUpgrade(Exchange& exchange) {
  SampleState& state = exchange.state();
  SampleAgent& me = exchange.me();
  // One application at a time: the agent must cancel the pending one before asking for another
  // level.
  if (me.pendingLevel) return Exchange::refused("您已有进行中的调级申请");
  const long long wanted = exchange.number("to_level");
  for (const auto& task : kAccountLevelTasks) {
    // Skips rows other than the wanted level, and the wanted one too unless it is above the
    // agent's own. An agent at level 3 asking for 3 or 4, or for a level not in the table, reaches
    // the refusal after the loop.
    if (task.level != wanted || task.level >= me.level) continue;
    if (!accountAuditDataComplete(me)) return Exchange::refused("请先完善审核资料");
    if (kit::value::integerValue(kit::field(accountUpgradeLevel(state, me, task), "isCanUpgrade")) < 1) {
      return Exchange::refused("未满足升级条件");
    }
    // Only the application is recorded; the agent's level stays as it is.
    me.pendingLevel = task.level;
    return Exchange::done("ok");
  }
  return Exchange::refused("不能申请该级别");
}

kit::Json accountUpgradeStatus(Exchange& exchange) {
  const SampleAgent& me = exchange.me();
  // Must come before the reply below, which reads the optional's value several times.
  if (!me.pendingLevel) return Exchange::refused("没有进行中的调级申请", nullptr, "handle");
  return Exchange::done({{"to_level", *me.pendingLevel},
                         {"toLevelName", SampleState::levelName(*me.pendingLevel)},
                         {"currentLevelName", SampleState::levelName(me.level)},
                         {"complete", {{"name", "请在30天内完成一笔" + SampleState::levelName(*me.pendingLevel) +
                                                    "升级订单，订单支付后即完成调级"}}}});
}

kit::Json accountCancelUpgrade(Exchange& exchange) {
  SampleAgent& me = exchange.me();
  if (!me.pendingLevel) return Exchange::refused("没有进行中的调级申请");
  // Leaves the level untouched and lets accountApplyUpgrade accept a new application.
  me.pendingLevel.reset();
  return Exchange::done("ok");
}

// --- Invitation codes ----------------------------------------------------------------------

kit::Json accountLevelList(Exchange& exchange) {
  kit::Json levels = kit::Json::array();
  // Uses the same levelsBelow that accountCreateInviteCode checks against, so each level listed
  // here is accepted there.
  for (int level : SampleState::levelsBelow(exchange.me().level)) {
    levels.push_back({{"level", level}, {"level_name", SampleState::levelName(level)}});
  }
  return Exchange::done(levels);
}

std::string accountNewCode(SampleState& state) {
  static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code = "LZ";
  // The alphabet leaves out I, O, 0 and 1, which are easily confused. It has 32 characters, the -1
  // dropping the terminating null; as 256 is a multiple of 32, each is equally likely for evenly
  // spread bytes. Byte 70 gives 70 % 32 = 6, a G, and the whole code is eight characters long.
  for (unsigned char byte : state.drawBytes(6)) code += kLetters[byte % (sizeof kLetters - 1)];
  return code;
}

kit::Json accountCreateInviteCode(Exchange& exchange) {
  SampleState& state = exchange.state();
  const long long level = exchange.number("level");
  const auto allowed = SampleState::levelsBelow(exchange.me().level);
  // The number is compared at full width before it is narrowed to int below, so the narrowing
  // cannot change it.
  if (std::find(allowed.begin(), allowed.end(), level) == allowed.end()) return Exchange::refused("不能为该级别生成邀请码");
  if (exchange.value("type").empty()) return Exchange::refused("请选择代理品牌");
  // The closing 0 is usedBy, which marks the code as still free.
  state.inviteCodes.push_back(
      {state.nextId(), exchange.me().id, accountNewCode(state), static_cast<int>(level), exchange.value("type"), state.now, 0});
  return Exchange::done(SampleViews::inviteCode(state, state.inviteCodes.back()));
}

kit::Json accountInviteCodeList(Exchange& exchange) {
  SampleState& state = exchange.state();
  kit::Json codes = kit::Json::array();
  // Walks backwards so that the newest code comes first; used codes and those of other agents are
  // left out.
  for (auto it = state.inviteCodes.rbegin(); it != state.inviteCodes.rend(); ++it) {
    if (it->ownerId == exchange.me().id && it->usedBy == 0) codes.push_back(SampleViews::inviteCode(state, *it));
  }
  return Exchange::done(codes);
}

// --- Phone change and the letter -----------------------------------------------------------

kit::Json accountSendPhoneCode(Exchange& exchange) {
  const std::string mobile = exchange.value("mobile");
  if (!SampleAccountDesk::isMobile(mobile)) return Exchange::refused("请输入正确的手机号");
  if (exchange.state().agentByMobile(mobile)) return Exchange::refused("该手机号已被使用");
  // Stores the asking agent's id with the code. accountChangePhone has no session and finds the
  // agent through that id alone.
  return Exchange::done(exchange.state().sendSms(mobile, "phone", exchange.me().id));
}

// Sent without a session: the code names the agent that asked for it.
kit::Json accountChangePhone(Exchange& exchange) {
  SampleState& state = exchange.state();
  const std::string mobile = exchange.value("mobile");
  const SampleSmsCode* sms = state.lastSms(mobile);
  // Stays 0 when the number's last code is absent or was sent for another purpose, and 0 is
  // refused below. The id is copied out before takeSms is called, so nothing is read through sms
  // afterwards.
  const long long agentId = sms && sms->purpose == "phone" ? sms->agentId : 0;
  if (!agentId || !state.takeSms(mobile, "phone", exchange.value("mobile_code"))) return Exchange::refused("验证码错误");
  if (SampleAgent* agent = state.agent(agentId)) agent->mobile = mobile;
  return Exchange::done("ok");
}

// The letter is a picture the server draws for the agent of the token.
kit::Json accountAuthorisationLetter(Exchange& exchange) {
  // The picture goes out through replyRaw, so there is no JSON to return. The name carries the
  // agent's id: agent 42 asks for "letter-42".
  exchange.replyRaw(SamplePictures::reply("letter-" + std::to_string(exchange.me().id)));
  return nullptr;
}

kit::Json accountInformation(Exchange& exchange) {
  return Exchange::done(SampleViews::information(exchange.state(), exchange.me()));
}

}  // namespace

// Needs at least one letter and one digit, and nothing else: "abc123" passes, "abcdef" lacks a
// digit and "abc-123" has a foreign character. The lambdas take unsigned char because the
// character tests are undefined for negative values, which bytes of Chinese text could give.
bool SampleAccountDesk::isGoodPassword(const std::string& password, std::size_t longest) {
  const bool allLettersAndDigits =
      std::all_of(password.begin(), password.end(), [](unsigned char c) { return std::isalnum(c); });
  const bool hasLetter = std::any_of(password.begin(), password.end(), [](unsigned char c) { return std::isalpha(c); });
  const bool hasDigit = std::any_of(password.begin(), password.end(), [](unsigned char c) { return std::isdigit(c); });
  return password.size() >= 6 && password.size() <= longest && allLettersAndDigits && hasLetter && hasDigit;
}

bool SampleAccountDesk::isMobile(const std::string& text) {
  // The length is tested first, so text[0] is read only when there are eleven characters.
  return text.size() == 11 && text[0] == '1' &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

void SampleAccountDesk::addTo(SampleRoutes& routes) {
  routes.addOpen("POST", "login", accountLogin);
  routes.addOpen("POST", "sendRegCode", accountSendRegisterCode);
  routes.addOpen("POST", "checkInviteCode", accountCheckInviteCode);
  routes.addOpen("POST", "register", accountRegister);
  routes.addOpen("POST", "sendBackCode", accountSendRecoveryCode);
  routes.addOpen("POST", "backPassword", accountRecoverPassword);
  // Open despite its user/ path, since the texted code stands in for the session.
  routes.addOpen("POST", "user/mobile", accountChangePhone);
  routes.add("POST", "user/update", accountUpdate);
  routes.add("GET", "auditUserInfo", accountAuditInfo);
  routes.add("POST", "postAuditUserInfo", accountPostAuditInfo);
  routes.add("GET", "changeGrade", accountChangeGrade);
  routes.add("POST", "changeGrade/upgrade", accountApplyUpgrade);
  routes.add("GET", "changeGrade/cancel", accountCancelUpgrade);
  routes.add("GET", "changeGrade/showUpgradeStatus", accountUpgradeStatus);
  routes.add("GET", "level/list", accountLevelList);
  routes.add("POST", "inviteCode", accountCreateInviteCode);
  routes.add("GET", "inviteCodeList", accountInviteCodeList);
  routes.add("POST", "sendNewMobileCode", accountSendPhoneCode);
  routes.add("GET", "user/getAuthorizationLetter", accountAuthorisationLetter);
  routes.add("GET", "user/information", accountInformation);
}

}  // namespace lz::test
