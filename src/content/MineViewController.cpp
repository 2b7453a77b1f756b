/*
 * Runs the profile tab: a table whose header holds the order shortcuts and whose rows come from a
 * menu of closures. viewDidLoad installs the table and the head, wires the shortcuts and attaches
 * the badges, once. Each appearance rebuilds the menu from the session store and requests the
 * profile. The reply goes into the store, the badges, the portrait and the name, and a table
 * reload lets the detail closures read the store again. Rows and shortcuts open most screens
 * through push, which needs a navigation controller.
 */
#include "content/MineViewController.h"

#include "account/AccountSecurityViewController.h"
#include "account/AuditViewController.h"
#include "account/AuthorLetterViewController.h"
#include "account/InformationViewController.h"
#include "account/LevelChangeEntry.h"
#include "api/AccountRequests.h"
#include "api/TeamRequests.h"
#include "app/records/SessionStore.h"
#include "content/AboutViewController.h"
#include "content/ContentStyle.h"
#include "content/QestionBackViewController.h"
#include "content/ServiceQQViewController.h"
#include "delivery/AddressViewController.h"
#include "delivery/GetShippingModelViewController.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Application.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "orders/MyChildOrderViewController.h"
#include "orders/MyOrderViewController.h"
#include "orders/OrderCounters.h"
#include "payment/GetBankCardViewController.h"
#include "payment/MyBalanceViewController.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/Palette.h"
#include "screen/Road.h"
#include "screen/ScreenMetrics.h"
#include "team/MyScoreViewController.h"
#include "team/RebateViewController.h"
#include "team/ScoreViewController.h"

namespace lz {

namespace {

std::string mineSessionText(const SessionStore::Value& value) { return SessionStore::text(value); }

// An order shortcut of the head: the list it opens and, for a status button, the status and
// the tab.
struct MineOrderShortcut {
  // A pointer to the head's getter, not to a button, so the table can be a constant that exists
  // before any head does. setOrderAction applies it to the real head.
  const std::shared_ptr<kit::Button>& (MineHeadView::*button)();
  bool child;
  const char* status;  // nullptr: neither is set
  long selectCount;
};

// Within each side the tab is the status less one: "2" opens tab 1, "3" tab 2 and "4" tab 3. The
// array lives as long as the program, which lets the button actions keep references to its
// entries.
const MineOrderShortcut kMineOrderShortcuts[] = {
    {&MineHeadView::myOrderButton, false, nullptr, 0},   {&MineHeadView::payBtn, false, "2", 1},
    {&MineHeadView::waitBtn, false, "3", 2},             {&MineHeadView::collectBtn, false, "4", 3},
    {&MineHeadView::childOrderButton, true, nullptr, 0}, {&MineHeadView::childPayBtn, true, "2", 1},
    {&MineHeadView::childWaitBtn, true, "3", 2},         {&MineHeadView::childCollectBtn, true, "4", 3},
};

// Works for any screen with setStatus and setSelectCount, so the two order lists need no common
// base for these setters. A null status calls neither, and the list keeps its own defaults.
template <class OrderScreen>
std::shared_ptr<kit::ViewController> mineOrderList(const MineOrderShortcut& shortcut) {
  auto list = std::make_shared<OrderScreen>();
  if (shortcut.status) {
    list->setStatus(shortcut.status);
    list->setSelectCount(shortcut.selectCount);
  }
  return list;
}

}  // namespace

void MineViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(mineTableView());
  mineTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  // Both calls work on the head's buttons. The badges have to exist before the first appearance,
  // since the profile reply writes to them without a check.
  setOrderAction();
  setHub();
}

void MineViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The bar is hidden again on every appearance, because a pushed screen may have shown it in the
  // meantime.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  auto& application = kit::Application::sharedApplication();
  application.setStatusBarStyle(kit::StatusBarStyle::LightContent);
  application.setStatusBarHidden(false);
  // The menu is shown at once from what the session store already holds; the request that follows
  // refreshes it when the reply arrives.
  loadData();
  loadInformation();
}

// --- Menu -------------------------------------------------------------------------------

void MineViewController::loadData() {
  auto& session = SessionStore::shared();
  // Details are functions and not ready strings. They run each time a cell is filled, so reloading
  // the table is enough to show new session values without building the menu again.
  const auto money = [] { return "￥" + mineSessionText(SessionStore::shared().money()); };
  const auto levelName = [] { return mineSessionText(SessionStore::shared().levelName()); };
  const auto bankcards = [] { return mineSessionText(SessionStore::shared().bankcardNum()); };
  MenuSection account = {
      {"我的余额", "money", money, true, [](MineViewController& self) { self.push(std::make_shared<MyBalanceViewController>()); }},
      {"代理级别", "level", levelName, false, nullptr},
  };
  const auto audit = session.audit();
  // The extra row appears only if the session has a value of 1 or more; with 0 or no value the
  // first section keeps two rows. This is decided only here, so a plain table reload neither adds
  // nor removes the row.
  if (audit && SessionStore::integer(audit) >= 1) {
    account.push_back({"审核资料", "auditIcon", nullptr, true,
                       [](MineViewController& self) { self.push(std::make_shared<AuditViewController>()); }});
  }
  MenuSection profile = {
      {"个人信息", "person", nullptr, true, [](MineViewController& self) { self.openInformation(); }},
      {"收货地址", "address", nullptr, true,
       [](MineViewController& self) { self.push(std::make_shared<AddressViewController>()); }},
      {"运费模板", "grzx_yfmb", nullptr, true,
       [](MineViewController& self) { self.push(std::make_shared<GetShippingModelViewController>()); }},
      {"我的银行卡", "bankCard", bankcards, true,
       [](MineViewController& self) { self.push(std::make_shared<GetBankCardViewController>()); }},
      {"我的调级", "level", nullptr, true,
       [](MineViewController& self) { LevelChangeEntry::open(kit::weakFrom(&self).lock()); }},
  };
  MenuSection more = {
      {"上级打分", "score", nullptr, true, [](MineViewController& self) { self.openScore(); }},
      {"我的评分", "grzx_pf", nullptr, true, [](MineViewController& self) { self.openMyScore(); }},
      {"下级返利", "grzx_xjfl", nullptr, true,
       [](MineViewController& self) { self.push(std::make_shared<RebateViewController>()); }},
      {"联系客服", "contact", nullptr, true,
       [](MineViewController& self) { self.push(std::make_shared<ServiceQQViewController>()); }},
      {"问题反馈", "feedback", nullptr, true,
       [](MineViewController& self) { self.push(std::make_shared<QestionBackViewController>()); }},
      {"账户安全", "security", nullptr, true,
       [](MineViewController& self) { self.push(std::make_shared<AccountSecurityViewController>()); }},
      {"关于岚芷云集", "about", nullptr, true,
       [](MineViewController& self) { self.push(std::make_shared<AboutViewController>()); }},
      {"授权证书", "user_warrant-", nullptr, true,
       [](MineViewController& self) { self.push(std::make_shared<AuthorLetterViewController>()); }},
  };
  // The whole menu is replaced at once, which invalidates every pointer that rowAt handed out
  // before.
  dataArray_ = {std::move(account), std::move(profile), std::move(more)};
  mineTableView()->reloadData();
}

void MineViewController::push(const std::shared_ptr<kit::ViewController>& screen) {
  auto navigation = navigationController();
  // Outside a navigation controller there is nowhere to push, and the call does nothing.
  if (!navigation) return;
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

// Before the first profile arrives the screen opens without one.
void MineViewController::openInformation() {
  auto information = std::make_shared<InformationViewController>();
  information->setInfomationModel(informationModel_);
  push(information);
}

void MineViewController::openScore() {
  // Level "1" is the top, with nobody above to be scored, so a message takes the place of the
  // screen. The comparison is between texts.
  if (mineSessionText(SessionStore::shared().level()) == "1") {
    MessageShowView::showMessage("已是最高级别！");
    return;
  }
  push(std::make_shared<ScoreViewController>());
}

void MineViewController::openMyScore() {
  road(*this, std::make_shared<GetMyScoreApi>(""))
      .progress("加载中...")
      .onDone([](MineViewController& self, GetMyScoreApi& api) {
        const kit::Json& result = api.result();
        auto score = std::make_shared<MyScoreViewController>();
        // The average is divided by 5 as a floating-point number, so 4 is passed on as 0.8 and 5
        // as 1.
        score->setScore(kit::value::doubleValue(kit::field(result, "average")) / 5);
        score->setScoreArray(MyScoreViewController::scoreItems(kit::field(result, "proportion")));
        self.push(score);
      })
      .start();
}

void MineViewController::jumpQQ() { ServiceQQViewController::openChat(mineSessionText(SessionStore::shared().serviceQQ())); }

// --- Profile ----------------------------------------------------------------------------

void MineViewController::loadInformation() {
  // Sent on every appearance, so changes made on a pushed screen show up after coming back.
  road(*this, std::make_shared<GetInformationApi>())
      .progress("加载中...")
      .onDone([](MineViewController& self, GetInformationApi& api) {
        auto model = api.infomationModel();
        if (!model) return;  // a `result` that is no profile changes nothing
        // The model is stored before informationArrived runs, because that method dereferences it
        // without a check.
        self.informationModel_ = std::move(model);
        self.informationArrived(api.result());
      })
      .start();
}

// Requires informationModel_ to be set. `result` is the raw reply, needed besides the model for
// the two groups of order counters.
void MineViewController::informationArrived(const kit::Json& result) {
  const InformationModel& model = *informationModel_;
  // The session copy comes before the table reload at the end, since the rows' details are read
  // from the session and would otherwise show the old values.
  model.copyIntoSession(InformationModel::SessionCopy::Full);
  const kit::Json& own = kit::field(result, "orderNumber");
  const kit::Json& child = kit::field(result, "childOrderNumber");
  OrderCounters::copyIntoSession(own, OrderCounters::Side::Own);
  OrderCounters::copyIntoSession(child, OrderCounters::Side::Child);
  // Reads one counter out of a group and converts it to the long that the badges take.
  const auto count = [](const kit::Json& counters, const char* key) {
    return static_cast<long>(kit::value::integerValue(kit::field(counters, key)));
  };
  notPayHub_->setCount(count(own, "payment"));
  waitHub_->setCount(count(own, "audit"));
  collectHub_->setCount(count(own, "delivery"));
  childNotPayHub_->setCount(count(child, "payment"));
  childWaitHub_->setCount(count(child, "audit"));
  childCollectHub_->setCount(count(child, "delivery"));
  // Until this point the portrait shows its built-in picture and the name is the one the session
  // held when the head was made.
  kit::ImageLoader::shared().setImageWithURL(headView()->loginView(), kit::value::description(model.headimgUrl));
  headView()->nameLabel()->setText(kit::value::description(model.userName));
  mineTableView()->reloadData();
}

// --- Head -------------------------------------------------------------------------------

void MineViewController::setOrderAction() {
  // The actions hold the screen weakly. The screen owns the head and the head its buttons, so a
  // strong pointer in an action would close a cycle and keep the screen alive for ever.
  std::weak_ptr<MineViewController> screen = kit::weakFrom(this);
  for (const MineOrderShortcut& shortcut : kMineOrderShortcuts) {
    // Calls the getter stored in the entry on this screen's head, which yields the button to wire.
    auto& button = ((*headView()).*shortcut.button)();
    button->addAction(
        [screen, &shortcut] {
          auto self = screen.lock();
          if (!self) return;
          // Both instances of the template return a pointer to the common base class, which the
          // conditional expression needs in order to have one type.
          self->push(shortcut.child ? mineOrderList<MyChildOrderViewController>(shortcut)
                                    : mineOrderList<MyOrderViewController>(shortcut));
        },
        kit::ControlEvent::TouchUpInside);
  }
}

// 20 x 20 at 75, -10 on 667- and 736-point screens; elsewhere at 67, 5, the "待发货" and
// "已发货" badges 15 x 15.
void MineViewController::setHub() {
  const bool tall = ScreenMetrics::isTallScreen();
  const auto badge = [tall](const std::shared_ptr<kit::Button>& button, bool small) {
    auto made = kit::CountBadge::attach(button);
    // `small` counts only on screens that are not tall: waitBtn gets 20 on a tall screen and 15
    // elsewhere, while payBtn gets 20 on both.
    const double side = !tall && small ? 15 : 20;
    made->setCircleFrame(tall ? kit::Rect(75, -10, side, side) : kit::Rect(67, 5, side, side));
    made->setCircleColor(ContentStyle::kBadgeColor, kit::Color::whiteColor());
    return made;
  };
  auto head = headView();
  // The badges are kept as members so that each profile reply can update them; they are attached
  // only once, which keeps a button from collecting several.
  notPayHub_ = badge(head->payBtn(), false);
  waitHub_ = badge(head->waitBtn(), true);
  collectHub_ = badge(head->collectBtn(), true);
  childNotPayHub_ = badge(head->childPayBtn(), false);
  childWaitHub_ = badge(head->childWaitBtn(), true);
  childCollectHub_ = badge(head->childCollectBtn(), true);
}

// --- Table ------------------------------------------------------------------------------

const MineViewController::MenuRow* MineViewController::rowAt(const kit::IndexPath& indexPath) const {
  // The sign is tested before the cast, because a negative long turns into a huge std::size_t. The
  // returned pointer leads into dataArray_ and holds only until loadData replaces the menu.
  if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= dataArray_.size()) return nullptr;
  const MenuSection& section = dataArray_[static_cast<std::size_t>(indexPath.section)];
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= section.size()) return nullptr;
  return &section[static_cast<std::size_t>(indexPath.row)];
}

long MineViewController::numberOfSectionsInTableView(kit::TableView&) { return static_cast<long>(dataArray_.size()); }

long MineViewController::tableViewNumberOfRowsInSection(kit::TableView&, long section) {
  // A section outside the menu reports no rows, which also covers the time before the first
  // loadData.
  if (section < 0 || static_cast<std::size_t>(section) >= dataArray_.size()) return 0;
  return static_cast<long>(dataArray_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<kit::TableViewCell> MineViewController::tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                                     const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
  if (!cell) {
    cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Value1, kReuseIdentifier);
    cell->textLabel()->setTextColor(ContentStyle::kDarkTextColor);
  }
  // A reused cell may come from a row without the arrow, so the arrow is restored first and taken
  // away below for rows that do not disclose anything.
  cell->setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
  const MenuRow* row = rowAt(indexPath);
  if (!row) return cell;
  cell->imageView()->setImage(kit::Image::named(row->image));
  cell->textLabel()->setText(row->text);
  // Rows without a detail function write an empty text, or a reused cell would still show the
  // balance or the level of another row.
  cell->detailTextLabel()->setText(row->detail ? row->detail() : "");
  if (!row->disclosure) cell->setAccessoryType(kit::TableViewCellAccessoryType::None);
  return cell;
}

double MineViewController::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) { return kRowHeight; }

// A height of 1 replaces the much taller default gap that a grouped table leaves above its
// sections.
double MineViewController::tableViewHeightForHeaderInSection(kit::TableView&, long) { return 1; }

void MineViewController::tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const MenuRow* row = rowAt(indexPath);
  // Rows such as "代理级别" have no tap function and are merely deselected.
  if (row && row->tap) {
    const auto tap = row->tap;  // the menu may be rebuilt by what the tap opens
    tap(*this);
  }
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::TableView>& MineViewController::mineTableView() {
  return lazy(mineTableView_, [&] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Grouped);
    table->setBackgroundColor(palette::kPage);
    // Asking for the table also builds the head, so the two always come into being together, the
    // head first if nothing has requested it yet.
    table->setTableHeaderView(headView());
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

const std::shared_ptr<MineHeadView>& MineViewController::headView() {
  return lazy(headView_, [&] {
    // The head gets a fixed frame here. Its rows use up 231 of kHeadHeight and the picture takes
    // the remainder, so this constant sets the picture's height.
    auto head = MineHeadView::create(kit::Rect(0, 0, ScreenMetrics::width(), kHeadHeight));
    head->setBackgroundColor(kit::Color::clearColor());
    head->setUserInteractionEnabled(true);
    auto portraitTap = std::make_shared<kit::TapGestureRecognizer>();
    // The portrait opens the same screen as the "个人信息" row.
    portraitTap->addTarget(this, &MineViewController::openInformation);
    head->loginView()->addGestureRecognizer(portraitTap);
    head->nameLabel()->setText(mineSessionText(SessionStore::shared().userName()));
    return head;
  });
}

}  // namespace lz
