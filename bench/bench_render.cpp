// Drawing a full screen at scale 2 (750 x 1334 pixels), as the desktop host does for each
// frame: the welcome screen, the login screen with the keyboard up, the tab bar with the home
// screen, and a busy list (a stack's bar, a table of rows with a picture, two texts and a
// chevron, the tab bar), the same list halfway through a push onto another; and the fingerprint an idle turn of the host costs instead of a frame.
#include "account/LoginViewController.h"
#include "kit/foundation/Clock.h"
#include "kit/media/Image.h"
#include "kit/render/Canvas.h"
#include "kit/render/Renderer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "screen/BaseNavigationController.h"
#include "shell/LoadingViewController.h"
#include "shell/TabbarController.h"
#include "support/ScreenDriver.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using ShowScreen = std::function<void(test::ScreenDriver&)>;

void welcome(test::ScreenDriver& driver) {
  lz::BaseNavigationController::load();
  driver.show(std::make_shared<kit::NavigationController>(std::make_shared<lz::LoadingViewController>()));
}

void loginWhileTyping(test::ScreenDriver& driver) {
  welcome(driver);
  driver.tap("登录");
  if (auto login = driver.topScreenAs<lz::LoginViewController>()) driver.type(login->phoneTextField(), "13800000000");
}

void homeTab(test::ScreenDriver& driver) {
  lz::BaseNavigationController::load();
  driver.show(std::make_shared<lz::TabbarController>());
}

class RowsScreen : public kit::ViewController, public kit::TableViewDataSource {
 public:
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    setTitle("订单列表");
    table_ = std::make_shared<kit::TableView>(view()->bounds());
    table_->setRowHeight(60);
    view()->addSubview(table_);
    table_->setDataSource(std::static_pointer_cast<RowsScreen>(shared_from_this()));
  }
  void viewDidLayoutSubviews() override { table_->setFrame(view()->bounds()); }
  long tableViewNumberOfRowsInSection(kit::TableView&, long) override { return 100; }
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& table,
                                                                     const kit::IndexPath& indexPath) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Subtitle, "row");
    cell->textLabel()->setText("订单号 2017" + std::to_string(100000 + indexPath.row));
    cell->detailTextLabel()->setText("待发货 · ¥" + std::to_string(indexPath.row * 13) + ".00");
    cell->imageView()->setImage(kit::Image::named("goods_placeholder"));
    cell->setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }

 private:
  std::shared_ptr<kit::TableView> table_;
};

void busyList(test::ScreenDriver& driver) {
  auto tabs = std::make_shared<kit::TabBarController>();
  auto stack = std::make_shared<kit::NavigationController>(std::make_shared<RowsScreen>());
  stack->tabBarItem()->setTitle("订单");
  auto other = std::make_shared<kit::ViewController>();
  other->tabBarItem()->setTitle("我的");
  other->tabBarItem()->setBadgeValue("5");
  tabs->setViewControllers({stack, other});
  driver.show(tabs);
}

void drawFrames(benchmark::State& state, const ShowScreen& show) {
  test::ScreenDriver driver;
  show(driver);
  kit::Renderer renderer(2);
  kit::Canvas canvas(driver.window().bounds().size, 2);
  for (auto _ : state) {
    renderer.renderInto(canvas, driver.window(), kit::Clock::now());
    benchmark::DoNotOptimize(canvas.pixels());
  }
}

void BM_FrameWelcomeScreen(benchmark::State& state) { drawFrames(state, welcome); }
void BM_FrameLoginWithKeyboard(benchmark::State& state) { drawFrames(state, loginWhileTyping); }
void BM_FrameTabBarHome(benchmark::State& state) { drawFrames(state, homeTab); }
void BM_FrameBusyList(benchmark::State& state) { drawFrames(state, busyList); }

// Halfway through a push from one busy list to another: both lists drawn, the lower one dimmed,
// and the bar's titles cross-fading.
void BM_FramePushHalfway(benchmark::State& state) {
  test::ScreenDriver driver;
  busyList(driver);
  auto tabs = std::dynamic_pointer_cast<kit::TabBarController>(driver.window().rootViewController());
  auto stack = std::dynamic_pointer_cast<kit::NavigationController>(tabs->viewControllers().front());
  stack->pushViewController(std::make_shared<RowsScreen>(), true);
  driver.pump();
  const double halfway = kit::Clock::now() + kit::ScreenTransition::kDuration / 2;
  kit::Renderer renderer(2);
  kit::Canvas canvas(driver.window().bounds().size, 2);
  for (auto _ : state) {
    renderer.renderInto(canvas, driver.window(), halfway);
    benchmark::DoNotOptimize(canvas.pixels());
  }
}

void BM_IdleTurnFingerprint(benchmark::State& state) {
  test::ScreenDriver driver;
  homeTab(driver);
  kit::Renderer renderer(2);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.fingerprint(driver.window(), kit::Clock::now()));
}

}  // namespace

BENCHMARK(BM_FrameWelcomeScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLoginWithKeyboard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTabBarHome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBusyList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePushHalfway)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleTurnFingerprint)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
