/*
 * Drives the profile screen against canned server replies and checks what it shows, what it writes
 * to SessionStore and which screen a tap opens. Most tests register a reply for user/information,
 * open the screen, whose appearance requests the profile, and then read labels, badges and the
 * session, or tap a head button or menu row and look at the top of the navigation stack. The
 * session, the kit singletons and the registered replies are shared state, so a value has to be
 * set before the load or tap that reads it. Tests that visit several screens in a row come back
 * through backToProfile, which reloads the profile each time.
 */
#include "ContentScreenTest.h"
#include "account/AccountSecurityViewController.h"
#include "account/AuditViewController.h"
#include "account/AuthorLetterViewController.h"
#include "account/InformationViewController.h"
#include "account/RankingViewController.h"
#include "app/records/SessionStore.h"
#include "content/AboutViewController.h"
#include "content/MineHeadView.h"
#include "content/MineViewController.h"
#include "content/QestionBackViewController.h"
#include "content/ServiceQQViewController.h"
#include "delivery/AddressViewController.h"
#include "delivery/GetShippingModelViewController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "orders/MyChildOrderViewController.h"
#include "orders/MyOrderViewController.h"
#include "payment/GetBankCardViewController.h"
#include "payment/MyBalanceViewController.h"
#include "support/CraftedJpeg.h"
#include "team/MyScoreViewController.h"
#include "team/RebateViewController.h"
#include "team/ScoreViewController.h"

#include <functional>

namespace lz::test {
namespace {

class MineViewControllerTest : public ContentScreenTest {
 protected:
  // Only the three counters that feed the badges vary; the others are fixed. "done" is a string
  // among numbers on purpose for the checks: the session is expected to keep it as "20" in quotes,
  // while "all" stays the bare number 40.
  static kit::Json counters(long payment, long audit, long delivery) {
    return {{"all", 40},      {"cancel", 1},     {"not_payment", 2}, {"payment", payment}, {"delivery", delivery},
            {"return_goods", 5}, {"audit", audit}, {"done", "20"},     {"agent", 0}};
  }
  // Builds a successful profile answer, with the defaults overridden by the given fields. The
  // fields must form a JSON object, since they are walked by key.
  static kit::Json profile(kit::Json fields = kit::Json::object()) {
    kit::Json result = {{"cid_name", "林芷"},
                        {"level_name", "金牌"},
                        {"money", "88.00"},
                        {"unDoneMoney", 12.5},
                        {"mobile", "13800000000"},
                        {"portrait", ""},
                        {"bankCount", 2},
                        {"audit_status", 1},
                        {"orderNumber", counters(0, 3, 12)},
                        {"childOrderNumber", counters(7, 0, 1)}};
    // A given key replaces the whole value and is not merged into it. A caller that passes
    // "orderNumber" therefore has to supply each counter it wants to keep, and may pass a value of
    // another type, such as the string "none".
    for (auto& [key, value] : fields.items()) result[key] = value;
    return done(result);
  }

  // Rows low in the menu can lie outside the visible part of the table. The scroll comes first,
  // and without animation, so that the cell can be looked up straight away.
  std::shared_ptr<kit::TableViewCell> menuRow(MineViewController& screen, long section, long row) {
    auto table = screen.mineTableView();
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, section), kit::TableViewScrollPosition::Middle, false);
    return rowOf(table, row, section);
  }
  // Returns to the profile between cases. Open alerts are closed first, from the newest back, so
  // that none covers the screen for the next tap; settle then lets the reload started by the
  // reappearance finish.
  void backToProfile(const std::shared_ptr<MineViewController>& screen) {
    while (!driver_.alerts().empty()) driver_.alerts().back()->dismissWithClickedButtonIndex(0, false);
    navigation_->popToViewController(screen, false);
    settle();
  }
  // The JSON text keeps the type visible: the string "2" gives quotes around the digit, the number
  // 2 does not. "absent" cannot be mistaken for a stored string, which would carry quotes too.
  static std::string session(const SessionStore::Value& value) { return value ? value->dump() : "absent"; }
};

// The profile is refused so that its audit_status cannot overwrite the value each case puts into
// the session. The first section then has two rows, and a third from audit 1 on; the string "2"
// counts like a number, while 0, -1 and a missing value leave the row out.
TEST_F(MineViewControllerTest, TheAuditRowShowsFromAuditOneOn) {
  reply("GET", "user/information", refused("稍后再试"));
  struct Case {
    std::optional<kit::Json> audit;
    long rows;
  };
  const Case cases[] = {{std::nullopt, 2}, {kit::Json(0), 2}, {kit::Json(-1), 2}, {kit::Json(1), 3}, {kit::Json("2"), 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.audit ? c.audit->dump() : "absent");
    // Set before the screen opens, because the row count is read from the session and no profile
    // arrives to correct it.
    SessionStore::shared().setAudit(c.audit);
    auto screen = open<MineViewController>();
    EXPECT_EQ(screen->mineTableView()->numberOfRowsInSection(0), c.rows);
    EXPECT_EQ(screen->mineTableView()->numberOfSections(), 3);
    EXPECT_EQ(screen->mineTableView()->numberOfRowsInSection(2), 8);
    // Row index 2 exists only in the cases with three rows, so looking it up in the others would
    // ask for a cell that is not there.
    if (c.rows == 3) {
      auto row = menuRow(*screen, 0, 2);
      EXPECT_EQ(row->textLabel()->text(), "审核资料");
      ASSERT_TRUE(driver_.tap(row));
      EXPECT_TRUE(driver_.topScreenAs<AuditViewController>());
    }
  }
}

// Covers what happens to counters the answer lacks. The "9" values stored beforehand must be gone
// afterwards: a missing "cancel" clears its entry, and a "childOrderNumber" that is a string
// instead of an object clears the child counters checked here.
TEST_F(MineViewControllerTest, TheProfileAndAllEighteenCountersGoIntoTheSession) {
  auto& store = SessionStore::shared();
  store.setCancelNum(kit::Json("9"));
  store.setChildAllNum(kit::Json("9"));
  kit::Json own = counters(0, 3, 12);
  own.erase("cancel");
  reply("GET", "user/information", profile({{"orderNumber", own}, {"childOrderNumber", "none"}}));
  auto screen = open<MineViewController>();
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  // Built after the load because it copies the session's values at this point. The card count 2
  // and the amount 12.5 arrive as numbers but are stored as strings, whereas the audit status and
  // the order counters keep the type they came with.
  const std::vector<std::pair<SessionStore::Value, std::string>> expected = {
      {store.headImgurl(), "\"\""},          {store.userName(), "\"林芷\""},  {store.bankcardNum(), "\"2\""},
      {store.phone(), "\"13800000000\""},    {store.money(), "\"88.00\""},    {store.levelName(), "\"金牌\""},
      {store.audit(), "1"},                  {store.unDoneMoney(), "\"12.5\""},
      {store.allNum(), "40"},                {store.cancelNum(), "absent"},   {store.notPaymentNum(), "2"},
      {store.paymentNum(), "0"},             {store.deliveryNum(), "12"},     {store.returnGoodsNum(), "5"},
      {store.auditNum(), "3"},               {store.doneNum(), "\"20\""},     {store.agentNum(), "0"},
      {store.childAllNum(), "absent"},       {store.childPaymentNum(), "absent"},
      {store.childAgentNum(), "absent"},
  };
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EXPECT_EQ(session(expected[index].first), expected[index].second) << "entry " << index;
  }
  EXPECT_EQ(screen->headView()->nameLabel()->text(), "林芷");
  // The balance row puts the currency sign in front of the stored text "88.00"; the level row and
  // the bank card row show their values unchanged.
  EXPECT_EQ(menuRow(*screen, 0, 0)->detailTextLabel()->text(), "￥88.00");
  EXPECT_EQ(menuRow(*screen, 0, 1)->detailTextLabel()->text(), "金牌");
  EXPECT_EQ(menuRow(*screen, 1, 3)->detailTextLabel()->text(), "2");
  ASSERT_TRUE(screen->informationModel());
  EXPECT_EQ(screen->informationModel()->userName, kit::Json("林芷"));
}

// An avatar made from an 8000 x 8000 photo costs what the head draws of it: the portrait's
// 100 x 100 points at the screen's scale, not the 256 MB of the photo decoded whole.
TEST_F(MineViewControllerTest, AnAvatarOfALargePhotoIsKeptAtThePortraitsSize) {
  // Two pixels per point turn the portrait's 100 points into the 200 pixels expected below. The
  // scale is set before the screen opens so that the decoding can take it into account.
  kit::Screen::mainScreen().setScale(2);
  CraftedJpeg::Frame photo;
  photo.width = photo.height = 8000;
  photo.progressive = false;
  // A single scan over component 0 with coefficients 0 to 63 carries the whole picture, which
  // suits the non-progressive frame chosen above.
  photo.scans = {{{0}, 0, 63, 0, 0}};
  const auto bytes = CraftedJpeg::make(photo);
  reply("GET", "img/avatar.jpg", TestServer::Reply{200, "image/jpeg", std::string(bytes.begin(), bytes.end()), 0});
  reply("GET", "user/information", profile({{"portrait", apiUrl("img/avatar.jpg")}}));
  auto screen = open<MineViewController>();
  auto portrait = screen->headView()->loginView();
  // The picture is fetched after the profile, so the main loop runs until it is there, for at most
  // 30 seconds. The image still reports the photo's own width of 8000 as its size; waiting for
  // that number tells the avatar from any placeholder, while pixelWidth gives what was really
  // decoded.
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return portrait->image() && portrait->image()->size().width == 8000; }, 30));
  EXPECT_EQ(portrait->image()->pixelWidth(), 200);
  EXPECT_EQ(portrait->image()->pixelHeight(), 200);
  // At four bytes a pixel, 200 x 200 pixels take 160,000 bytes, far below this limit of 4 MiB,
  // which leaves room for other cached pictures but not for the full photo.
  EXPECT_LT(kit::ImageLoader::shared().memoryCacheBytes(), 4u * 1024u * 1024u);
}

// The profile gives the own side payment 0, audit 3 and delivery 12, and the child side 7, 0 and
// 1. A zero hides its badge and empties its text. The first badge follows "payment" and not
// "not_payment": the latter is 2 on both sides, yet the own badge is hidden and the child one
// shows 7.
TEST_F(MineViewControllerTest, TheBadgesCountPaymentAuditAndDeliveryOfEachSide) {
  reply("GET", "user/information", profile());
  auto screen = open<MineViewController>();
  struct Case {
    std::shared_ptr<kit::CountBadge> badge;
    bool hidden;
    const char* text;
  };
  const Case cases[] = {
      {screen->notPayHub(), true, ""},       {screen->waitHub(), false, "3"},     {screen->collectHub(), false, "12"},
      {screen->childNotPayHub(), false, "7"}, {screen->childWaitHub(), true, ""}, {screen->childCollectHub(), false, "1"},
  };
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(cases[index].badge->isHidden(), cases[index].hidden);
    EXPECT_EQ(cases[index].badge->text(), cases[index].text);
  }
  auto& store = SessionStore::shared();
  EXPECT_EQ(session(store.childAllNum()), "40");
  EXPECT_EQ(session(store.childPaymentNum()), "7");
  EXPECT_EQ(session(store.childAuditNum()), "0");
  EXPECT_EQ(session(store.childDeliveryNum()), "1");
  EXPECT_EQ(session(store.childDoneNum()), "\"20\"");
  // A badge is a subview of its button, so it moves with the button and its frame is given in the
  // button's coordinates.
  EXPECT_EQ(screen->waitHub()->superview(), screen->headView()->waitBtn());
  EXPECT_EQ(screen->childNotPayHub()->superview(), screen->headView()->childPayBtn());
}

// A good profile is loaded first so that there is something to lose. A refusal then shows the
// server's own message and a failed request a general one, and after both the session, the badge,
// the name and the model still hold the first profile.
TEST_F(MineViewControllerTest, ARefusalOrAFailureChangesNothing) {
  reply("GET", "user/information", profile());
  auto screen = open<MineViewController>();
  auto& store = SessionStore::shared();
  // Registering the same path again replaces the reply for the requests that follow, so
  // loadInformation has to be called after it.
  reply("GET", "user/information", refused("登录已过期"));
  screen->loadInformation();
  settle();
  EXPECT_EQ(lastMessage(), "登录已过期");
  reply("GET", "user/information", failing());
  screen->loadInformation();
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(session(store.money()), "\"88.00\"");
  EXPECT_EQ(session(store.auditNum()), "3");
  EXPECT_EQ(screen->waitHub()->text(), "3");
  EXPECT_EQ(screen->headView()->nameLabel()->text(), "林芷");
  ASSERT_TRUE(screen->informationModel());
}

// The first appearance comes from the push and the second from the return. Each one sends its own
// profile request, hence the two requests expected at the end.
TEST_F(MineViewControllerTest, EveryAppearanceHidesTheBarAndReloadsTheProfile) {
  reply("GET", "user/information", profile());
  SessionStore::shared().setUserName(kit::Json("旧名"));
  auto screen = std::make_shared<MineViewController>();
  // The overlay exists only while the request runs, so its text has to be caught during the push;
  // after settling it would be gone.
  EXPECT_EQ(progressWhile([&] { pushNow(screen); }), std::optional<std::string>("加载中..."));
  EXPECT_TRUE(navigation_->isNavigationBarHidden());
  EXPECT_EQ(kit::Application::sharedApplication().statusBarStyle(), kit::StatusBarStyle::LightContent);
  // This row opens the about screen, which shows the navigation bar again. Only after such a visit
  // does the last check prove that the profile hides the bar anew.
  ASSERT_TRUE(driver_.tap(menuRow(*screen, 2, 6)));
  settle();
  backToProfile(screen);
  EXPECT_EQ(requestsTo("user/information").size(), 2u);
  EXPECT_TRUE(navigation_->isNavigationBarHidden());
}

TEST_F(MineViewControllerTest, TheNameShowsFromTheSessionUntilTheProfileArrives) {
  // The answer is delayed by 0.3, which leaves time to read the label before the profile arrives.
  // pushNow is used instead of open because the check below must run before settle.
  reply("GET", "user/information", answer(profile(), 0.3));
  SessionStore::shared().setUserName(kit::Json("旧名"));
  auto screen = pushNow(std::make_shared<MineViewController>());
  EXPECT_EQ(screen->headView()->nameLabel()->text(), "旧名");
  settle();
  EXPECT_EQ(screen->headView()->nameLabel()->text(), "林芷");
}

// The status filter and the selected tab go together: an empty status with tab 0, then "2", "3"
// and "4" with tabs 1, 2 and 3. The child buttons follow the same scheme but open the child list.
TEST_F(MineViewControllerTest, TheOrderShortcutsOpenTheListsOnTheirTab) {
  reply("GET", "user/information", profile());
  auto screen = open<MineViewController>();
  auto head = screen->headView();
  struct Case {
    std::shared_ptr<kit::Button> button;
    bool child;
    const char* status;
    long tab;
  };
  const Case cases[] = {
      {head->myOrderButton(), false, "", 0},   {head->payBtn(), false, "2", 1},      {head->waitBtn(), false, "3", 2},
      {head->collectBtn(), false, "4", 3},     {head->childOrderButton(), true, "", 0}, {head->childPayBtn(), true, "2", 1},
      {head->childWaitBtn(), true, "3", 2},    {head->childCollectBtn(), true, "4", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->currentTitle() + (c.child ? " (child)" : ""));
    ASSERT_TRUE(driver_.tap(c.button));
    auto shown = navigation_->topViewController();
    // Own and child lists share this base class, so status and tab can be read from either; the
    // cast to the child class further down tells the two apart.
    auto list = std::dynamic_pointer_cast<OrderTabsViewController>(shown);
    ASSERT_TRUE(list);
    EXPECT_EQ(std::dynamic_pointer_cast<MyChildOrderViewController>(shown) != nullptr, c.child);
    EXPECT_EQ(list->status(), c.status);
    EXPECT_EQ(list->selectCount(), c.tab);
    EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
    // The next button sits in the profile's head, so the profile must be on top again before it
    // can be tapped.
    backToProfile(screen);
  }
}

// Checks the rows that open a screen directly. Rows whose result depends on the session or on
// another request, such as 1/4, 2/0 and 2/1, have tests of their own.
TEST_F(MineViewControllerTest, TheMenuRowsOpenTheirScreens) {
  reply("GET", "user/information", profile());
  auto screen = open<MineViewController>();
  struct Case {
    long section, row;
    std::function<bool(const std::shared_ptr<kit::ViewController>&)> is;
  };
  // Makes a type check from a typed pointer. The argument is null and is never dereferenced; it
  // only lets the generic lambda deduce the class to cast to, so that checks for different classes
  // fit into one table.
  const auto kind = [](auto* typed) {
    using Screen = std::remove_pointer_t<decltype(typed)>;
    return [](const std::shared_ptr<kit::ViewController>& shown) { return std::dynamic_pointer_cast<Screen>(shown) != nullptr; };
  };
  const Case cases[] = {
      {0, 0, kind(static_cast<MyBalanceViewController*>(nullptr))},
      {1, 0, kind(static_cast<InformationViewController*>(nullptr))},
      {1, 1, kind(static_cast<AddressViewController*>(nullptr))},
      {1, 2, kind(static_cast<GetShippingModelViewController*>(nullptr))},
      {1, 3, kind(static_cast<GetBankCardViewController*>(nullptr))},
      {2, 2, kind(static_cast<RebateViewController*>(nullptr))},
      {2, 3, kind(static_cast<ServiceQQViewController*>(nullptr))},
      {2, 4, kind(static_cast<QestionBackViewController*>(nullptr))},
      {2, 5, kind(static_cast<AccountSecurityViewController*>(nullptr))},
      {2, 6, kind(static_cast<AboutViewController*>(nullptr))},
      {2, 7, kind(static_cast<AuthorLetterViewController*>(nullptr))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + "/" + std::to_string(c.row));
    ASSERT_TRUE(driver_.tap(menuRow(*screen, c.section, c.row)));
    auto shown = navigation_->topViewController();
    EXPECT_TRUE(c.is(shown));
    EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
    EXPECT_FALSE(navigation_->isNavigationBarHidden()) << "the profile hid the bar: the screen shows it again";
    EXPECT_TRUE(shown->navigationItem()->leftBarButtonItem()) << "a back button to leave by";
    backToProfile(screen);
    EXPECT_TRUE(navigation_->isNavigationBarHidden()) << "and the profile hides it once more";
  }
  // The level row accepts the tap but leads nowhere, which is why it has no arrow and the profile
  // stays on top.
  auto level = menuRow(*screen, 0, 1);
  EXPECT_EQ(level->accessoryType(), kit::TableViewCellAccessoryType::None);
  ASSERT_TRUE(driver_.tap(level));
  EXPECT_EQ(navigation_->topViewController(), screen) << "the level row does nothing";
  EXPECT_EQ(menuRow(*screen, 2, 7)->textLabel()->text(), "授权证书");
  EXPECT_EQ(menuRow(*screen, 2, 7)->imageView()->image()->name(), "user_warrant-");
}

// The portrait and the first row of the second section open the same screen. Before a profile has
// arrived that screen gets no model at all; afterwards it gets the loaded one, with the phone
// number from "mobile".
TEST_F(MineViewControllerTest, ThePersonalDataGetsTheProfileOnceOneHasArrived) {
  reply("GET", "user/information", refused("稍后再试"));
  auto screen = open<MineViewController>();
  ASSERT_TRUE(driver_.tap(screen->headView()->loginView()));
  auto information = driver_.topScreenAs<InformationViewController>();
  ASSERT_TRUE(information);
  EXPECT_FALSE(information->infomationModel());
  backToProfile(screen);
  // The return above reloaded the profile while the refusal was still registered, so the model
  // comes only with the explicit load after this new reply.
  reply("GET", "user/information", profile());
  screen->loadInformation();
  settle();
  ASSERT_TRUE(driver_.tap(menuRow(*screen, 1, 0)));
  information = driver_.topScreenAs<InformationViewController>();
  ASSERT_TRUE(information && information->infomationModel());
  EXPECT_EQ(information->infomationModel()->phone, kit::Json("13800000000"));
}

TEST_F(MineViewControllerTest, TheTopLevelRatesNoSuperior) {
  reply("GET", "user/information", profile());
  auto screen = open<MineViewController>();
  // Set after the screen has opened: the level is read from the session at the moment of the tap.
  // The number 1 brings the message and no new screen, while "2", here a string, opens the rating.
  SessionStore::shared().setLevel(kit::Json(1));
  ASSERT_TRUE(driver_.tap(menuRow(*screen, 2, 0)));
  EXPECT_EQ(lastMessage(), "已是最高级别！");
  EXPECT_EQ(navigation_->topViewController(), screen);
  SessionStore::shared().setLevel(kit::Json("2"));
  ASSERT_TRUE(driver_.tap(menuRow(*screen, 2, 0)));
  EXPECT_TRUE(driver_.topScreenAs<ScoreViewController>());
}

TEST_F(MineViewControllerTest, TheOwnScoreOpensWithItsStarsAndShares) {
  reply("GET", "user/information", profile());
  // An average of 4 becomes a score of 0.8, that is 4 out of 5 stars. The proportion "0.25"
  // arrives as text and becomes two shares, 25 rated and 100 - 25 = 75 not rated.
  reply("GET", "selfScoreInfo", done({{"average", 4}, {"proportion", "0.25"}}));
  auto screen = open<MineViewController>();
  // ASSERT_TRUE returns only from the lambda it stands in, so after a failed tap the checks below
  // still run and the assertion on the top screen ends the test.
  EXPECT_EQ(progressWhile([&] { ASSERT_TRUE(driver_.tap(menuRow(*screen, 2, 1))); }),
            std::optional<std::string>("加载中..."));
  // The month is sent as a parameter with an empty value, which differs from leaving it out.
  EXPECT_EQ(requestsTo("selfScoreInfo").back().queryValue("month"), std::optional<std::string>(""));
  auto score = driver_.topScreenAs<MyScoreViewController>();
  ASSERT_TRUE(score);
  EXPECT_DOUBLE_EQ(score->score(), 0.8);
  ASSERT_EQ(score->scoreArray().size(), 2u);
  EXPECT_NEAR(score->scoreArray()[0].value, 25, 1e-4);
  EXPECT_EQ(score->scoreArray()[0].description, "已评分");
  EXPECT_NEAR(score->scoreArray()[1].value, 75, 1e-4);
  EXPECT_EQ(score->scoreArray()[1].description, "未评分");
  EXPECT_TRUE(score->hidesBottomBarWhenPushed());
  backToProfile(screen);
  // With a refusal the score screen is not pushed; the message appears over the profile.
  reply("GET", "selfScoreInfo", refused("暂无评分"));
  ASSERT_TRUE(driver_.tap(menuRow(*screen, 2, 1)));
  settle();
  EXPECT_EQ(lastMessage(), "暂无评分");
  EXPECT_EQ(navigation_->topViewController(), screen);
}

// The row first asks the server and opens a screen only after the answer, so settle is needed
// between the tap and the check. Status 1 leads to the ranking screen.
TEST_F(MineViewControllerTest, TheLevelChangeRowAsksWhetherAChangeIsUnderWay) {
  reply("GET", "user/information", profile());
  reply("GET", "changeGrade/showUpgradeStatus", done({{"status", 1}}));
  auto screen = open<MineViewController>();
  ASSERT_TRUE(driver_.tap(menuRow(*screen, 1, 4)));
  settle();
  EXPECT_TRUE(driver_.topScreenAs<RankingViewController>());
}

// The stored number contains "&" and "=", which become %26 and %3D in the link, so the text stays
// one value and cannot add a second src_type. The alert shows the same text unencoded, for a
// person to copy.
TEST_F(MineViewControllerTest, TheServiceChatCarriesTheSessionsNumberEncoded) {
  reply("GET", "user/information", profile());
  auto screen = open<MineViewController>();
  SessionStore::shared().setServiceQQ(kit::Json("10001&src_type=x"));
  // jumpQQ asks whether the scheme can be opened: if so it opens the link, otherwise it shows the
  // alert. The test switches the answer between the two calls.
  kit::Application::sharedApplication().setCanOpenScheme("mqq", true);
  screen->jumpQQ();
  EXPECT_EQ(driver_.openedURLs(), (Texts{"mqq://im/chat?chat_type=wpa&uin=10001%26src_type%3Dx&version=1&src_type=web"}));
  kit::Application::sharedApplication().setCanOpenScheme("mqq", false);
  screen->jumpQQ();
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string("跳转失败，请加手动加QQ：10001&src_type=x")));
}

// The two taller screens share one layout; at a height of 568 the portrait moves up from 40 to 30
// and the badges sit elsewhere, those for audit and delivery shrinking to 15 x 15. The head stays
// 416 high throughout, and only its width follows the screen.
TEST_F(MineViewControllerTest, TheHeadAndItsBadgesFollowTheScreenHeight) {
  struct Case {
    kit::Size screen;
    double portraitTop;
    kit::Rect payBadge;
    kit::Rect waitBadge;
  };
  const Case cases[] = {
      {{375, 667}, 40, kit::Rect(75, -10, 20, 20), kit::Rect(75, -10, 20, 20)},
      {{414, 736}, 40, kit::Rect(75, -10, 20, 20), kit::Rect(75, -10, 20, 20)},
      {{320, 568}, 30, kit::Rect(67, 5, 20, 20), kit::Rect(67, 5, 15, 15)},
  };
  reply("GET", "user/information", refused("稍后再试"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.height);
    // The size has to be in place before the screen is built, since the layout is chosen from it.
    kit::Screen::mainScreen().setSize(c.screen);
    auto screen = std::make_shared<MineViewController>();
    // The screen is not pushed here. Asking for its view loads it, and the two layout passes,
    // first the view and then the head, give the frames their final values.
    screen->view()->layoutIfNeeded();
    auto head = screen->headView();
    head->layoutIfNeeded();
    EXPECT_EQ(head->frame(), kit::Rect(0, 0, c.screen.width, 416));
    EXPECT_EQ(head->loginView()->frame().minY(), c.portraitTop);
    EXPECT_EQ(head->backgroundView()->frame().height(), 185);
    // Converted to the head's coordinates so that the check holds whatever view contains the
    // strip: 396 + 20 = 416, the head's lower edge.
    EXPECT_EQ(head->bottomView()->convertRectToView(head->bottomView()->bounds(), head.get()),
              kit::Rect(0, 396, c.screen.width, 20));
    EXPECT_EQ(screen->notPayHub()->circleFrame(), c.payBadge);
    EXPECT_EQ(screen->childNotPayHub()->circleFrame(), c.payBadge);
    EXPECT_EQ(screen->waitHub()->circleFrame(), c.waitBadge);
    EXPECT_EQ(screen->childCollectHub()->circleFrame(), c.waitBadge);
  }
}

}  // namespace
}  // namespace lz::test
