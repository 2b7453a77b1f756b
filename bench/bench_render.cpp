// Drawing a full screen at scale 2 (750 x 1334 pixels), as the desktop host does for each
// frame: the welcome screen, the login screen with the keyboard up, the tab bar with an empty
// home screen, a busy list (a stack's bar, a table of rows with a picture, two texts and a
// chevron, the tab bar), the same list halfway through a push onto another; and the
// fingerprint an idle turn of the host costs instead of a frame.
//
// Then real screens with the sample server's data, each subsystem's heaviest, reached as a
// person reaches them (the screens on the way drawn once, as the host would): the home tab,
// the catalogue with its brand list, a goods detail with its size sheet, the order
// confirmation with the pay sheet, the profile tab, the performance report and a withdrawal.
// Each reports the first frame after the screen appears ("first_ms") and the median of the
// frames drawn again into the kept canvas ("median_ms").
#include "account/LoginViewController.h"
#include "api/BaseAPI.h"
#include "content/HomeViewController.h"
#include "content/MineViewController.h"
#include "goods/GoodsDetailViewController.h"
#include "goods/SelectSizeView.h"
#include "goods/ShopCartCollectionViewCell.h"
#include "goods/ShopCartViewController.h"
#include "goods/comfirmOrderViewController.h"
#include "RowsScreen.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/render/Canvas.h"
#include "kit/render/ImagePainter.h"
#include "kit/render/Renderer.h"
#include "kit/render/TextPainter.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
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
#include "payment/CorePasswordView.h"
#include "payment/GetBankCardViewController.h"
#include "payment/GetCrashViewController.h"
#include "payment/PayPasswordView.h"
#include "screen/AppShell.h"
#include "screen/BaseNavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingViewController.h"
#include "shell/ShellRoutes.h"
#include "shell/TabbarController.h"
#include "support/ProfileMenu.h"
#include "support/ScreenDriver.h"
#include "support/sample/SampleSeed.h"
#include "support/sample/SampleServer.h"
#include "team/ResultsVC.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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


void busyList(test::ScreenDriver& driver) { driver.show(bench::busyTabs()); }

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
  stack->pushViewController(std::make_shared<bench::RowsScreen>(), true);
  driver.pump();
  const double halfway = kit::Clock::now() + kit::ScreenTransition::kDuration / 2;
  kit::Renderer renderer(2);
  kit::Canvas canvas(driver.window().bounds().size, 2);
  for (auto _ : state) {
    renderer.renderInto(canvas, driver.window(), halfway);
    benchmark::DoNotOptimize(canvas.pixels());
  }
}

// The first draw of a photo of 4000 x 3000 pixels as an avatar of 45 points (the picture a
// person picks, shown on the page that asked for it): what the frame that first shows it pays.
void BM_FirstDrawOfALargePhotoAsAvatar(benchmark::State& state) {
  std::vector<std::uint8_t> pixels(std::size_t{4000} * 3000 * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = static_cast<std::uint8_t>(i / 4 % 4000);
    pixels[i + 1] = static_cast<std::uint8_t>(i / 16000 % 256);
    pixels[i + 2] = static_cast<std::uint8_t>(i * 7 % 251);
    pixels[i + 3] = 255;
  }
  const auto photo = std::make_shared<kit::Image>(4000, 3000, std::move(pixels));
  kit::Canvas canvas(kit::Size{100, 100}, 2);
  for (auto _ : state) {
    kit::TextPainter text;
    kit::ImagePainter images(text);
    images.draw(canvas.context(), photo, kit::Rect(10, 10, 45, 45), kit::ContentMode::ScaleAspectFill);
    benchmark::DoNotOptimize(canvas.pixels());
  }
}

void BM_IdleTurnFingerprint(benchmark::State& state) {
  test::ScreenDriver driver;
  homeTab(driver);
  kit::Renderer renderer(2);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.fingerprint(driver.window(), kit::Clock::now()));
}

// --- Real screens on the sample server -------------------------------------------------------

// The whole app on the sample server, logged in as the main agent, with the host's renderer
// and canvas: set up as the journeys set it up (a defaults file of its own, the manual clock
// on the sample's day).
class BenchSampleApp {
 public:
  static constexpr double kDay = 1768478400;  // 2026-01-15 12:00:00 UTC

  BenchSampleApp() {
    folder_ = std::filesystem::temp_directory_path() / ("lz-bench-render-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ::setenv("LANZHI_DATA_DIR", folder_.c_str(), 1);
    kit::UserDefaults::useFile((folder_ / "defaults.json").string());
    kit::Clock::setManualTime(kDay);
    sample().reset(kDay);
    kit::HttpClient::shared().setBaseUrl(sample().baseUrl());
    lz::BaseAPI::setStoreLookupUrl(sample().storeLookupUrl());
    kit::ImageLoader::shared().clearMemory();
    lz::BaseNavigationController::load();
    delegate_ = std::make_shared<lz::AppDelegate>();
    delegate_->setWindow(std::static_pointer_cast<kit::Window>(driver_.window().shared_from_this()));
    kit::Application::sharedApplication().setDelegate(delegate_);
    lz::ShellRoutes::install();
  }
  ~BenchSampleApp() {
    lz::AppShell::reset();
    driver_.show(nullptr);
    kit::HttpClient::shared().cancelAll();
    kit::Application::sharedApplication().setDelegate(nullptr);
    delegate_->setWindow(nullptr);
    std::filesystem::remove_all(folder_);
  }
  BenchSampleApp(const BenchSampleApp&) = delete;
  BenchSampleApp& operator=(const BenchSampleApp&) = delete;

  test::ScreenDriver& driver() { return driver_; }

  // One server for the program, left running (stopping it waits for kept-alive connections).
  static lz::test::SampleServer& sample() {
    static auto* server = new lz::test::SampleServer();
    return *server;
  }

  void settle() {
    driver_.settleExchanges();
  }
  // Lets what moves come to rest and the message views fade.
  void quiet() {
    driver_.advance(3);
    driver_.pump();
  }
  // Draws the screen shown once, as the host does while a person looks at it.
  double look() {
    const auto start = std::chrono::steady_clock::now();
    renderer_.renderInto(canvas_, driver_.window(), kit::Clock::now());
    benchmark::DoNotOptimize(canvas_.pixels());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

  bool logIn() {
    lz::AppShell::showWelcome();
    settle();
    look();
    const auto mobile = sample().inspect(
        [](lz::test::SampleState& state) { return state.agent(lz::test::SampleSeed::kMainAgent)->mobile; });
    if (!driver_.tap("登录")) return false;
    driver_.pump();
    look();
    if (!driver_.type("请输入手机", mobile) || !driver_.type("请输入密码", "abc123")) return false;
    if (!driver_.tap(driver_.find<kit::Button>("登录"))) return false;
    settle();
    return std::dynamic_pointer_cast<lz::TabbarController>(driver_.rootScreen()) != nullptr;
  }

  // The first screen of tab `index`, its stack popped to the root.
  template <class Screen>
  std::shared_ptr<Screen> showTab(long index) {
    auto tabs = driver_.shownTabBarController();
    if (!tabs) return nullptr;
    if (tabs->selectedIndex() != index) {
      popToRoot();
      driver_.selectTab(index);
    }
    popToRoot();
    return driver_.topScreenAs<Screen>();
  }
  bool openHomeTile(const std::string& caption) {
    if (!showTab<lz::HomeViewController>(0) || !driver_.tap(caption)) return false;
    settle();
    return true;
  }
  bool openProfileRow(const std::string& title) {
    auto profile = showTab<lz::MineViewController>(3);
    if (!profile) return false;
    const bool tapped = lz::test::tapProfileMenuRow(driver_, *profile, title);
    settle();
    return tapped;
  }

 private:
  void popToRoot() {
    if (auto navigation = driver_.shownNavigationController()) navigation->popToRootViewControllerAnimated(false);
    settle();
  }

  test::ScreenDriver driver_;
  std::shared_ptr<lz::AppDelegate> delegate_;
  std::filesystem::path folder_;
  kit::Renderer renderer_{2};
  kit::Canvas canvas_{driver_.window().bounds().size, 2};
};

// Leaves the screen to be measured shown; answers whether it was reached.
using SampleWalk = std::function<bool(BenchSampleApp&)>;

bool benchHomeWithData(BenchSampleApp& app) { return app.showTab<lz::HomeViewController>(0) != nullptr; }

bool benchProfile(BenchSampleApp& app) { return app.showTab<lz::MineViewController>(3) != nullptr; }

bool benchCatalogueBrands(BenchSampleApp& app) {
  if (!app.openHomeTile("购物产品")) return false;
  app.look();
  const bool tapped = app.driver().tap("全部品牌");
  app.driver().pump();
  return tapped;
}

std::shared_ptr<lz::GoodsDetailViewController> benchOpenGoods(BenchSampleApp& app, const std::string& goods) {
  if (!benchCatalogueBrands(app)) return nullptr;
  app.look();
  if (!app.driver().tap("芸汐")) return nullptr;
  app.settle();
  app.look();
  if (!app.driver().tap(goods)) return nullptr;
  app.settle();
  return app.driver().topScreenAs<lz::GoodsDetailViewController>();
}

bool benchGoodsSizeSheet(BenchSampleApp& app) {
  auto detail = benchOpenGoods(app, "芸汐焕颜精华液");
  if (!detail) return false;
  app.look();
  app.driver().tap(detail->addCartButton());
  app.driver().advance(lz::GoodsDetailViewController::kSheetDuration);
  return app.driver().tap("30ml");
}

bool benchConfirmationPaySheet(BenchSampleApp& app) {
  auto detail = benchOpenGoods(app, "芸汐玻尿酸补水面膜");
  if (!detail) return false;
  app.driver().tap(detail->addCartButton());
  app.driver().advance(lz::GoodsDetailViewController::kSheetDuration);
  if (!app.driver().tap("10片/盒") || !app.driver().tap(detail->selectSizeView()->addCartButton())) return false;
  app.settle();
  app.driver().advance(lz::GoodsDetailViewController::kSheetDuration);
  if (!app.driver().tap(detail->cartButton())) return false;
  app.settle();
  auto cart = app.driver().topScreenAs<lz::ShopCartViewController>();
  if (!cart) return false;
  auto lines = cart->shopCartCollectionView();
  for (long item = 0; item < lines->numberOfItemsInSection(0); ++item) {
    auto line = std::dynamic_pointer_cast<lz::ShopCartCollectionViewCell>(
        lines->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 0)));
    if (line) app.driver().tap(line->selectButton());
  }
  app.look();
  if (!app.driver().tap("去 结 算")) return false;
  app.settle();
  auto confirmation = app.driver().topScreenAs<lz::comfirmOrderViewController>();
  if (!confirmation || !app.driver().tap(confirmation->shippingView())) return false;
  app.settle();
  if (!app.driver().tap("顺丰速运（广东省）")) return false;
  app.settle();
  app.look();
  if (!app.driver().tap("提交订单")) return false;
  app.settle();
  app.driver().advance(lz::PayPasswordView::kSlideDuration);
  return app.driver().type(confirmation->payPasswordView()->codePasswordView()->tf(), "123");
}

bool benchReport(BenchSampleApp& app) {
  return app.openHomeTile("业绩报表") && app.driver().topScreenAs<lz::ResultsVC>();
}

bool benchWithdrawal(BenchSampleApp& app) {
  if (!app.openProfileRow("我的余额")) return false;
  app.look();
  if (!app.driver().tap("提现")) return false;
  app.settle();
  auto withdrawal = app.driver().topScreenAs<lz::GetCrashViewController>();
  if (!withdrawal || !app.driver().tap(withdrawal->bankCardView())) return false;
  app.settle();
  auto cards = app.driver().topScreenAs<lz::GetBankCardViewController>();
  if (!cards) return false;
  app.look();
  app.driver().tap(cards->bankCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 0)));
  app.settle();
  const bool typed = app.driver().type("建议提现100元以上金额", "300");
  app.driver().window().endEditing(true);
  app.driver().pump();
  return typed;
}

double benchMedian(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Reaches the screen from the home tab (drawn first, as after a start), then draws it.
void drawSampleScreen(benchmark::State& state, const SampleWalk& walk) {
  BenchSampleApp app;
  if (!app.logIn()) {
    state.SkipWithError("the login did not reach the tab bar");
    return;
  }
  app.quiet();
  app.look();
  if (!walk(app)) {
    state.SkipWithError("the screen was not reached");
    return;
  }
  app.driver().pump();
  const double first = app.look();
  app.quiet();
  std::vector<double> frames;
  for (auto _ : state) frames.push_back(app.look());
  state.counters["first_ms"] = first;
  state.counters["median_ms"] = benchMedian(frames);
}

void BM_SampleHome(benchmark::State& state) { drawSampleScreen(state, benchHomeWithData); }
void BM_SampleCatalogueBrands(benchmark::State& state) { drawSampleScreen(state, benchCatalogueBrands); }
void BM_SampleGoodsSizeSheet(benchmark::State& state) { drawSampleScreen(state, benchGoodsSizeSheet); }
void BM_SampleConfirmationPaySheet(benchmark::State& state) { drawSampleScreen(state, benchConfirmationPaySheet); }
void BM_SampleProfile(benchmark::State& state) { drawSampleScreen(state, benchProfile); }
void BM_SampleReport(benchmark::State& state) { drawSampleScreen(state, benchReport); }
void BM_SampleWithdrawal(benchmark::State& state) { drawSampleScreen(state, benchWithdrawal); }

}  // namespace

BENCHMARK(BM_FrameWelcomeScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLoginWithKeyboard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTabBarHome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBusyList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePushHalfway)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleTurnFingerprint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstDrawOfALargePhotoAsAvatar)->Unit(benchmark::kMillisecond);
// Each sample screen is reached once (a fixed count of frames), so its first frame is a real one.
constexpr int kSampleFrames = 40;
BENCHMARK(BM_SampleHome)->Unit(benchmark::kMillisecond)->Iterations(kSampleFrames);
BENCHMARK(BM_SampleCatalogueBrands)->Unit(benchmark::kMillisecond)->Iterations(kSampleFrames);
BENCHMARK(BM_SampleGoodsSizeSheet)->Unit(benchmark::kMillisecond)->Iterations(kSampleFrames);
BENCHMARK(BM_SampleConfirmationPaySheet)->Unit(benchmark::kMillisecond)->Iterations(kSampleFrames);
BENCHMARK(BM_SampleProfile)->Unit(benchmark::kMillisecond)->Iterations(kSampleFrames);
BENCHMARK(BM_SampleReport)->Unit(benchmark::kMillisecond)->Iterations(kSampleFrames);
BENCHMARK(BM_SampleWithdrawal)->Unit(benchmark::kMillisecond)->Iterations(kSampleFrames);
BENCHMARK_MAIN();
