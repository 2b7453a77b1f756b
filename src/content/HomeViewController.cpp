/*
 * Runs the home grid: it shows the tiles, opens a screen for each tap, and asks for the store's
 * version and the message count. The tiles are loaded once with the view, while both requests go
 * out again at every appearance. A count that arrives is kept in systemCount_ and reaches the
 * messages tile through a grid reload. Taps go first through a table of simple pushes; the article
 * and training tiles must fetch their categories before their screens are pushed.
 */
#include "content/HomeViewController.h"

#include "account/InvitationCodeVC.h"
#include "api/ContentRequests.h"
#include "app/AppSettings.h"
#include "content/AppVersion.h"
#include "content/ContentStyle.h"
#include "content/HomeCell.h"
#include "content/InfoCenterListVC.h"
#include "content/OnlineTrainingVC.h"
#include "content/QuemingViewController.h"
#include "content/SystemMessageListVC.h"
#include "goods/GoodsViewController.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Application.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "orders/OrderListViewController.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"
#include "screen/Road.h"
#include "screen/ScreenMetrics.h"
#include "team/InventoryViewController.h"
#include "team/ResultsVC.h"
#include "team/SaleViewController.h"
#include "team/SubordinateVC.h"

#include <functional>

namespace lz {

namespace {

// The tiles that push a screen made with its plain initialiser, by index.
struct HomeTilePush {
  // Position in HomeModel::homeModels(), which is also the grid's row.
  std::size_t tile;
  // A factory rather than a screen, so each tap gets a fresh instance.
  std::function<std::shared_ptr<kit::ViewController>()> make;
  bool hidesBottomBar;
};

template <class Screen>
std::function<std::shared_ptr<kit::ViewController>()> homeScreen() {
  // The lambda's pointer to the concrete screen converts to the base pointer the table stores.
  return [] { return std::make_shared<Screen>(); };
}

const std::vector<HomeTilePush>& homeTilePushes() {
  // Built at the first call and kept. Tiles 4 and 5 are left out because they need a request
  // first, and 11 because it has no screen.
  static const std::vector<HomeTilePush> pushes = {
      {0, homeScreen<GoodsViewController>(), true},
      {1, homeScreen<OrderListViewController>(), true},
      {2, homeScreen<SubordinateVC>(), false},
      {3, homeScreen<ResultsVC>(), false},
      {6, homeScreen<InvitationCodeVC>(), false},
      {7, homeScreen<SystemMessageListVC>(), false},
      {8, homeScreen<SaleViewController>(), false},
      {9, homeScreen<InventoryViewController>(), false},
      {10, homeScreen<QuemingViewController>(), false},
  };
  return pushes;
}

constexpr std::size_t kArticlesTile = 4;
constexpr std::size_t kTrainingTile = 5;

// The store's version: `results`, its first entry, that entry's `version`; nothing when any
// of them is missing.
std::optional<std::string> storeVersion(const kit::Json& reply) {
  const kit::Json& results = kit::field(reply, "results");
  // The array is tested before its first entry is taken, so a reply with no results ends here.
  if (!results.is_array() || results.empty()) return std::nullopt;
  const std::string version = kit::value::description(kit::field(kit::element(results, 0), "version"));
  if (version.empty()) return std::nullopt;
  return version;
}

}  // namespace

void HomeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (auto navigation = navigationController()) {
    navigation->navigationBar()->setBackgroundColor(kit::Color::systemBlueColor());
  }
  view()->addSubview(collectionView());
  layoutSubViews();
  getSystemTitle();
  loadData();
}

void HomeViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setTitle("岚芷云集");
  view()->setBackgroundColor(palette::kPage);
  // Asking at each appearance, not once at load, renews the count when the user comes back from
  // another screen.
  checkUpdateVersion();
  getSystemCount();
}

void HomeViewController::layoutSubViews() {
  auto root = view();
  collectionView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root).inset(10); });
}

void HomeViewController::loadData() {
  homeModels_ = HomeModel::homeModels();
  collectionView()->reloadData();
}

// --- Requests ---------------------------------------------------------------------------

void HomeViewController::checkUpdateVersion() {
  if (BaseAPI::storeLookupUrl().empty()) return;  // no store lookup configured: nothing to ask
  road(*this, std::make_shared<GetAppStoreVersionApi>())
      .failureMessage("")
      .onReply([](HomeViewController& self, GetAppStoreVersionApi& api) {
        const auto version = storeVersion(api.reply());
        if (!version) return;
        // Only a strictly newer store version raises the alert: 1.2.0 against an installed 1.2
        // stays quiet, 1.10 against 1.9 does not.
        if (AppVersion::isNewer(*version, kit::Application::sharedApplication().shortVersionString())) {
          self.showUpdateAlert();
        }
      })
      .start();
}

// One update alert at a time, however many appearances asked.
void HomeViewController::showUpdateAlert() {
  // updateAlert_ does not own the alert, so the lock fails once it is gone. An alert that still
  // exists but is no longer visible does not block a new one either.
  if (auto shown = updateAlert_.lock(); shown && shown->isVisible()) return;
  auto alert = std::make_shared<kit::AlertView>("提示", "请更新版本使用", kit::weakFrom(this), std::nullopt,
                                                std::vector<std::string>{"确定"});
  // The tag lets the click handler recognise this alert.
  alert->setTag(kUpdateAlertTag);
  updateAlert_ = alert;
  alert->show();
}

void HomeViewController::getSystemCount() {
  road(*this, std::make_shared<GetSystemCountApi>())
      .failureMessage("")
      .onDone([](HomeViewController& self, GetSystemCountApi& api) {
        self.systemCount_ = static_cast<long>(kit::value::integerValue(api.result()));
        // Cells read the count only while being configured, so a new count needs a reload to show.
        self.collectionView()->reloadData();
      })
      .start();
}

void HomeViewController::alertViewClickedButtonAtIndex(kit::AlertView& alertView, long) {
  // The button index is ignored because the update alert has a single button; the tag alone
  // decides.
  if (alertView.tag() != kUpdateAlertTag) return;
  const std::string& storePage = AppSettings::shared().storePageUrl();
  if (!storePage.empty()) kit::Application::sharedApplication().openURL(storePage);
}

// --- Tiles ------------------------------------------------------------------------------

void HomeViewController::push(const std::shared_ptr<kit::ViewController>& screen, bool hidesBottomBar) {
  auto navigation = navigationController();
  if (!navigation) return;
  // Set only when asked for, so other screens keep their own setting.
  if (hidesBottomBar) screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

// A refused category list still opens the centre, with no categories.
void HomeViewController::openArticleCentre() {
  road(*this, std::make_shared<GetArticleCategoryAPI>())
      .progress("加载中...")
      .failureMessage("")
      .onReply([](HomeViewController& self, GetArticleCategoryAPI& api) {
        auto centre = std::make_shared<InfoCenterListVC>();
        // The categories are handed over before the push, so the centre already has them when it
        // appears.
        centre->setCategoryList(api.categoryList());
        self.push(centre);
      })
      .start();
}

void HomeViewController::openTraining() {
  // Works like the article centre: the training screen is pushed from the reply, not from the tap,
  // and is given its categories first.
  road(*this, std::make_shared<GetVideoCategoryAPI>())
      .progress("加载中...")
      .failureMessage("")
      .onReply([](HomeViewController& self, GetVideoCategoryAPI& api) {
        auto training = std::make_shared<OnlineTrainingVC>();
        training->setCategoryList(api.categoryList());
        self.push(training);
      })
      .start();
}

// Says that more is coming and only closes.
void HomeViewController::showComingSoon() {
  // The empty delegate keeps this alert's click away from alertViewClickedButtonAtIndex.
  std::make_shared<kit::AlertView>("提示", "敬请期待", std::weak_ptr<kit::AlertViewDelegate>(), std::nullopt,
                                   std::vector<std::string>{"确定"})
      ->show();
}

long HomeViewController::collectionViewNumberOfItemsInSection(kit::CollectionView&, long) {
  return static_cast<long>(homeModels_.size());
}

std::shared_ptr<kit::CollectionViewCell> HomeViewController::collectionViewCellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell<HomeCell>(HomeCell::kReuseIdentifier, indexPath);
  if (!cell) cell = std::make_shared<HomeCell>();
  // A row outside the tiles returns the cell without filling it.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= homeModels_.size()) return cell;
  const auto tile = static_cast<std::size_t>(indexPath.row);
  // The other tiles get an explicit 0, because a reused cell may still hold the messages tile's
  // count. This must precede setModel, which passes the count to the badge.
  cell->setSystemCount(tile == kMessagesTile ? systemCount_ : 0);
  cell->setModel(homeModels_[tile]);
  return cell;
}

void HomeViewController::collectionViewDidSelectItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& indexPath) {
  // Rejected before the cast, since -1 would become a huge index and end in the "coming soon"
  // alert.
  if (indexPath.row < 0) return;
  const auto tile = static_cast<std::size_t>(indexPath.row);
  // The first matching entry ends the search. Tile 10 is found here and pushed with the bottom bar
  // setting untouched; tile 11 matches nothing and falls through to showComingSoon.
  for (const auto& entry : homeTilePushes()) {
    if (entry.tile != tile) continue;
    push(entry.make(), entry.hidesBottomBar);
    return;
  }
  if (tile == kArticlesTile) {
    openArticleCentre();
  } else if (tile == kTrainingTile) {
    openTraining();
  } else {
    showComingSoon();
  }
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::CollectionView>& HomeViewController::collectionView() {
  return lazy(collectionView_, [&] {
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    layout->setSectionInset(kit::EdgeInsets{});
    // The 20 is the grid's 10-point inset on both sides, set in layoutSubViews. On a screen 375
    // points wide each tile is 355 / 3, about 118.3, and with no spacing three fill a row.
    const double side = (ScreenMetrics::width() - 20) / 3;
    layout->setItemSize(kit::Size{side, side});
    auto grid = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
    grid->setBackgroundColor(kit::Color::whiteColor());
    grid->setCornerRadius(5);
    // Registered under the same identifier that the cell method dequeues with; the two must agree.
    grid->registerClass<HomeCell>(HomeCell::kReuseIdentifier);
    grid->setDataSource(kit::weakFrom(this));
    grid->setDelegate(kit::weakFrom(this));
    return grid;
  });
}

const std::shared_ptr<kit::View>& HomeViewController::titleView() {
  return lazy(titleView_, [] { return ContentStyle::filled(kit::Color::whiteColor()); });
}

const std::shared_ptr<kit::Label>& HomeViewController::titleLabel() {
  return lazy(titleLabel_, [] {
    auto made = ContentStyle::label(16);
    made->setText("暂无消息");
    return made;
  });
}

}  // namespace lz
