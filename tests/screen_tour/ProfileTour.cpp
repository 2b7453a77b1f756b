// Group 6: the profile tab and its account menu. The audit data, the personal data page and
// the WeChat id, the letter of authorisation, the login password, the level change before and
// while it runs, the superior's rating and the team change, the agent's own score, customer
// service, feedback and the about page with its usage instructions.
#include "ScreenTour.h"
#include "account/AccountSecurityViewController.h"
#include "account/AuditViewController.h"
#include "account/AuthorLetterViewController.h"
#include "account/EditWechatViewController.h"
#include "account/InformationViewController.h"
#include "account/MyRankViewController.h"
#include "account/RankingViewController.h"
#include "account/UpdatePasswordViewController.h"
#include "content/AboutViewController.h"
#include "content/QQWebViewController.h"
#include "content/QestionBackViewController.h"
#include "content/ServiceQQViewController.h"
#include "team/ChangeTeamInfoViewController.h"
#include "team/ChangeTeamViewController.h"
#include "team/MyScoreViewController.h"
#include "team/ScoreViewController.h"

namespace lz::test {
namespace {

using ProfileTour = ScreenTour;

TEST_F(ProfileTour, TheProfileTabAndItsMenu) {
  startGroup("6-profile");
  const long long lina = SampleSeed::kMainAgent;
  // Her audit data is awaited: the menu offers it once the profile tab has copied that.
  sample().inspect([&](SampleState& state) { state.agent(lina)->auditStatus = 1; });
  logIn(lina);
  showTabRoot<MineViewController>(kProfileTab);
  showTabRoot<HomeViewController>(kHomeTab);
  ASSERT_TRUE(showTabRoot<MineViewController>(kProfileTab));
  capture<MineViewController>();

  openProfileRow("审核资料");
  capture<AuditViewController>();
  openProfileRow("个人信息");
  capture<InformationViewController>();
  ASSERT_TRUE(driver_.tap("微信号：" + agent(lina).wechatId));
  settle();
  driver_.type(driver_.findFirst<kit::TextField>(), "lina_2026");
  endTyping();
  capture<EditWechatViewController>();
  openProfileRow("授权证书");
  capture<AuthorLetterViewController>();
  openProfileRow("账户安全");
  ASSERT_TRUE(driver_.tap("修改登录密码"));
  settle();
  capture<UpdatePasswordViewController>();

  openProfileRow("我的调级");
  capture<MyRankViewController>();
  // A level change she applied for earlier, while it runs.
  sample().inspect([&](SampleState& state) { state.agent(lina)->pendingLevel = 1; });
  openProfileRow("我的调级");
  capture<RankingViewController>();

  // Her superior has lost his authorisation, so she may ask to change team.
  sample().inspect([](SampleState& state) { state.agent(SampleSeed::kTopAgent)->authorisationCancelled = true; });
  openProfileRow("上级打分");
  capture<ScoreViewController>();
  ASSERT_TRUE(driver_.tap("申请更换团队"));
  settle();
  capture<ChangeTeamInfoViewController>();
  ASSERT_TRUE(driver_.tap("提交申请"));
  settle();
  capture<ChangeTeamViewController>();

  openProfileRow("我的评分");
  capture<MyScoreViewController>();
  openProfileRow("联系客服");
  capture<ServiceQQViewController>();
  openProfileRow("问题反馈");
  driver_.type(driver_.findFirst<kit::TextView>(), "希望增加按品牌筛选订单的功能。");
  endTyping();
  capture<QestionBackViewController>();
  openProfileRow("关于岚芷云集");
  capture<AboutViewController>();
  ASSERT_TRUE(driver_.tap("使用说明"));
  settle();
  capture<QQWebViewController>();
}

}  // namespace
}  // namespace lz::test
