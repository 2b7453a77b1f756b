// Frames a second in the desktop window, and the app's CPU per frame, for what moves there:
// a push and a pop between two busy lists (a stack's bar, a table of rows with a picture,
// two texts and a chevron, the tab bar), a back swipe held and moved by the pointer, a list
// and a picker wheel coasting after a flick, the keyboard coming and going with the lift of
// the list it serves, a list pulled to refresh and let go (and when the first frame after the
// release showed it moving); then ten seconds at rest on the list, on the app's welcome screen and
// on its profile tab (these two on the sample server): the frames drawn (there should be
// none), the host's wake-ups and the app's share of a core.
//
// It drives the real desktop host and its window module at scale 2 on the real clock, the
// pointer's presses and moves pushed as SDL events. Without a display (no DISPLAY) SDL's dummy
// video driver stands in; with one (a virtual display) the frames go to a real window. Run it
// on one core, as the numbers in docs/frames.md were taken:
//
//   taskset -c 2 build/release/bench/bench_frames
//   DISPLAY=:15 taskset -c 2 build/release/bench/bench_frames
#include "RowsScreen.h"
#include "api/BaseAPI.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/host/DesktopHost.h"
#include "kit/host/FramePacer.h"
#include "kit/render/AnimationSnapshot.h"
#include "kit/render/Renderer.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/PickerViewDataSource.h"
#include "kit/ui/PickerViewDelegate.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/ScrollMotion.h"
#include "kit/ui/ScreenTransition.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "screen/AppShell.h"
#include "screen/BaseNavigationController.h"
#include "shell/AppDelegate.h"
#include "support/ScreenDriver.h"
#include "support/TestEnvironment.h"
#include "support/sample/SampleSeed.h"
#include "support/sample/SampleServer.h"

#include <SDL.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double kScale = 2;


// A date-like picker of three wheels of sixty rows under a short text.
class WheelScreen : public kit::ViewController, public kit::PickerViewDataSource, public kit::PickerViewDelegate {
 public:
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    setTitle("选择日期");
    picker_ = std::make_shared<kit::PickerView>(kit::Rect(0, 300, 375, 216));
    view()->addSubview(picker_);
    auto self = std::static_pointer_cast<WheelScreen>(shared_from_this());
    picker_->setDataSource(self);
    picker_->setDelegate(self);
  }
  int numberOfComponentsInPickerView(kit::PickerView&) override { return 3; }
  int pickerViewNumberOfRowsInComponent(kit::PickerView&, int) override { return 60; }
  std::string pickerViewTitleForRowForComponent(kit::PickerView&, int row, int) override {
    return std::to_string(2000 + row) + "年";
  }
  kit::PickerView& picker() { return *picker_; }

 private:
  std::shared_ptr<kit::PickerView> picker_;
};

double cpuSeconds(clockid_t clock) {
  timespec spent{};
  clock_gettime(clock, &spent);
  return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}
double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }
// The app's own thread: at rest the sample server, a stand-in for a remote one, runs threads
// of its own in this process.
double appThreadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

void pushPointer(Uint32 type, kit::Point point) {
  SDL_Event e{};
  e.type = type;
  const int x = static_cast<int>(std::lround(point.x * kScale));
  const int y = static_cast<int>(std::lround(point.y * kScale));
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
  // Events pushed here come from no display: a host asleep at rest wakes for them as it would
  // for the display's input (the mouse's own thread pushes while the host waits).
  kit::RunLoop::main().wake();
}

// A held pointer moved along `path` (seconds since it started to where it is) every 8 ms by a
// thread of its own, as a mouse sends its moves while the app waits or draws, until destroyed.
class Mouse {
 public:
  explicit Mouse(std::function<kit::Point(double)> path)
      : mover_([this, path = std::move(path)] {
          const auto start = std::chrono::steady_clock::now();
          while (!done_) {
            const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - start;
            pushPointer(SDL_MOUSEMOTION, path(gone.count()));
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
          }
        }) {}
  ~Mouse() {
    done_ = true;
    mover_.join();
  }
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

 private:
  std::atomic<bool> done_{false};
  std::thread mover_;
};

// What one motion cost: frames drawn over the seconds it ran, the process's CPU and the app
// thread's meanwhile, and the host's turns (each a wake-up from its wait).
struct Tally {
  double seconds = 0;
  double cpu = 0;
  double appCpu = 0;
  std::size_t frames = 0;
  std::size_t turns = 0;
};

// A list pulled to refresh and let go, over the rounds: what the frames cost (their rate over
// the time from the release to the last frame that moved the list), how long after the release
// the first frame showed the list moved by half a point (a pixel at scale 2), and the largest
// step a frame made.
struct Pull {
  Tally tally;
  double firstMoveMin = 1e9;  // milliseconds
  double firstMoveMax = 0;
  double largestStep = 0;  // points
};

class FramesBench {
 public:
  FramesBench() : environment_(lz::test::TestEnvironment::Time::Real) {
    tabs_ = bench::busyTabs();
    stack_ = std::static_pointer_cast<kit::NavigationController>(tabs_->viewControllers().front());
    driver_.show(tabs_);
    kit::Clock::useReal();
    host_ = std::make_unique<kit::DesktopHost>(std::static_pointer_cast<kit::Window>(driver_.window().shared_from_this()),
                                               kScale);
  }

  bool open(std::string& problem) { return host_->open(problem); }

  // Turns the host for `seconds`, calling `step` with the seconds gone before each turn.
  Tally measure(double seconds, const std::function<void(double)>& step) {
    Tally tally;
    const double start = kit::Clock::monotonic();
    const double cpu = processCpuSeconds();
    const double appCpu = appThreadCpuSeconds();
    const std::size_t frames = host_->framesDrawn();
    for (double gone = 0; gone < seconds; gone = kit::Clock::monotonic() - start) {
      if (step) step(gone);
      // The first turn looks at once at what the bench changed, as the host would after input.
      host_->turn(tally.turns == 0 ? 0 : seconds - gone);
      ++tally.turns;
    }
    tally.seconds = kit::Clock::monotonic() - start;
    tally.cpu = processCpuSeconds() - cpu;
    tally.appCpu = appThreadCpuSeconds() - appCpu;
    tally.frames = host_->framesDrawn() - frames;
    return tally;
  }
  void settle() { measure(0.3, nullptr); }

  Tally push() {
    return repeated([&] {
      stack_->pushViewController(std::make_shared<bench::RowsScreen>(), true);
      return measure(kit::ScreenTransition::kDuration, nullptr);
    }, [&] { stack_->popToRootViewControllerAnimated(false); });
  }

  Tally pop() {
    return repeated([&] {
      stack_->pushViewController(std::make_shared<bench::RowsScreen>(), false);
      settle();
      stack_->popViewControllerAnimated(true);
      return measure(kit::ScreenTransition::kDuration, nullptr);
    }, nullptr);
  }

  // The pointer goes down at the left edge and sways between 25 and 305 points across at a
  // steady 560 points a second, moved every 8 ms by a thread of its own as a mouse moves
  // whatever the app is doing, then goes back to the edge and lets go (the swipe springs back).
  Tally heldBackSwipe() {
    return repeated([&] {
      stack_->pushViewController(std::make_shared<bench::RowsScreen>(), false);
      settle();
      pushPointer(SDL_MOUSEBUTTONDOWN, {5, 300});
      Tally tally;
      {
        const Mouse mouse([](double gone) {
          const double phase = std::fmod(gone * 2, 1.0);  // there and back each half second
          const double across = phase < 0.5 ? phase * 2 : 2 - phase * 2;
          return kit::Point{25 + 280 * across, 300};
        });
        tally = measure(1.0, nullptr);
      }
      pushPointer(SDL_MOUSEMOTION, {6, 300});
      pushPointer(SDL_MOUSEBUTTONUP, {6, 300});
      settle();
      stack_->popToRootViewControllerAnimated(false);
      return tally;
    }, nullptr);
  }

  // The root list flicked upwards by the pointer (moves every 8 ms, 2,000 points a second),
  // then a second of its own coast.
  Tally listCoast() {
    auto& table = std::static_pointer_cast<bench::RowsScreen>(stack_->viewControllers().front())->table();
    const kit::Point middle = table.convertPointToView({table.bounds().midX(), table.bounds().midY()}, nullptr);
    const auto reset = [&] {
      table.stopMotion();
      table.setContentOffset({0, 0});
    };
    return repeated([&] {
      reset();
      settle();
      pushPointer(SDL_MOUSEBUTTONDOWN, middle);
      for (int move = 1; move <= 4; ++move) {
        pushPointer(SDL_MOUSEMOTION, {middle.x, middle.y - 16.0 * move});
        measure(0.008, nullptr);
      }
      pushPointer(SDL_MOUSEBUTTONUP, {middle.x, middle.y - 64});
      return measure(1.0, nullptr);
    }, reset);
  }

  // A flick of the middle wheel upwards (moves every 8 ms, 1,500 points a second), then the
  // frames while it coasts and settles.
  Tally pickerCoast() {
    auto wheels = std::make_shared<WheelScreen>();
    stack_->pushViewController(wheels, false);
    settle();
    const kit::Rect wheel = wheels->picker().bounds();
    const kit::Point centre = wheels->picker().convertPointToView({wheel.midX(), wheel.midY()}, nullptr);
    const double middle = centre.y;
    const Tally tally = repeated([&] {
      wheels->picker().selectRow(10, 1, false);
      settle();
      pushPointer(SDL_MOUSEBUTTONDOWN, {centre.x, middle});
      for (int move = 1; move <= 4; ++move) {
        pushPointer(SDL_MOUSEMOTION, {centre.x, middle - 12.0 * move});
        measure(0.008, nullptr);
      }
      pushPointer(SDL_MOUSEBUTTONUP, {centre.x, middle - 48});
      return measure(kit::PickerView::kSettleSeconds, nullptr);
    }, nullptr);
    stack_->popToRootViewControllerAnimated(false);
    settle();
    return tally;
  }

  // A field low on a busy list takes the focus and gives it up: the keyboard slides up, the
  // list lifting with it, and back down.
  Tally keyboard() {
    auto screen = std::make_shared<bench::RowsScreen>();
    stack_->pushViewController(screen, false);
    auto field = std::make_shared<kit::TextField>(kit::Rect(20, 540, 335, 30));
    screen->view()->addSubview(field);
    settle();
    const Tally tally = repeated([&] {
      field->becomeFirstResponder();
      Tally both = measure(kit::Window::kKeyboardDuration, nullptr);
      field->resignFirstResponder();
      const Tally down = measure(kit::Window::kKeyboardDuration, nullptr);
      both.seconds += down.seconds;
      both.cpu += down.cpu;
      both.frames += down.frames;
      return both;
    }, nullptr);
    stack_->popToRootViewControllerAnimated(false);
    settle();
    return tally;
  }

  // The root list pulled down by the pointer (a move every 8 ms, 400 points a second) until it
  // shows `pastTop` points past its top, beyond its refresh strip, held still there a tenth of a
  // second and let go; the reply ends the refresh at once or a second later. Then 1.4 s of
  // frames.
  Pull pullToRefresh(double pastTop, bool quickReply) {
    auto& table = std::static_pointer_cast<bench::RowsScreen>(stack_->viewControllers().front())->table();
    auto header = kit::RefreshHeader::attach(std::static_pointer_cast<kit::ScrollView>(table.shared_from_this()));
    std::weak_ptr<kit::RefreshHeader> weak = header;
    header->setRefreshingAction([weak, quickReply] {
      auto refreshing = weak.lock();
      if (refreshing && quickReply) refreshing->endRefreshing();
      if (refreshing && !quickReply) {
        kit::RunLoop::main().schedule(1.0, [weak] {
          if (auto late = weak.lock()) late->endRefreshing();
        });
      }
    });
    auto drawnOffset = [&table](double now) { return kit::AnimationSnapshot::take(now).present(table).boundsOrigin.y; };
    Pull pull;
    pull.tally = repeated([&] {
      table.setContentOffset(table.minimumContentOffset());
      settle();
      const kit::Point top = table.convertPointToView({table.bounds().midX(), table.bounds().minY() + 100}, nullptr);
      const double finger = kit::ScrollMotion::fingerDistanceFor(pastTop, table.bounds().height());
      pushPointer(SDL_MOUSEBUTTONDOWN, top);
      {
        const Mouse mouse([top, finger](double gone) { return kit::Point{top.x, top.y + std::min(400 * gone, finger)}; });
        measure(finger / 400 + 0.1, nullptr);
      }
      std::vector<std::pair<double, double>> frames;  // when each was drawn, the list's offset in it
      host_->setFrameObserver([&](double now) { frames.emplace_back(now, drawnOffset(now)); });
      const double released = kit::Clock::now();
      const double from = drawnOffset(released);
      pushPointer(SDL_MOUSEBUTTONUP, {top.x, top.y + finger});
      Tally tally = measure(1.4, nullptr);
      host_->setFrameObserver(nullptr);
      double last = from;
      bool moved = false;
      bool rested = false;
      std::size_t moving = 0;  // the frames from the release until the list first rests
      double movedUntil = released;
      for (const auto& [when, offset] : frames) {
        if (!moved && std::abs(offset - from) >= 0.5) {
          moved = true;
          pull.firstMoveMin = std::min(pull.firstMoveMin, 1000 * (when - released));
          pull.firstMoveMax = std::max(pull.firstMoveMax, 1000 * (when - released));
        }
        // Frames stop coming while it rests at the strip for the late reply.
        rested = rested || (moving > 0 && when - movedUntil > 3 * kit::FramePacer::kInterval);
        if (!rested) {
          ++moving;
          movedUntil = when;
        }
        pull.largestStep = std::max(pull.largestStep, std::abs(offset - last));
        last = offset;
      }
      // The rate over that motion, and the CPU of the average frame drawn in the measure.
      if (!frames.empty()) tally.cpu *= static_cast<double>(moving) / static_cast<double>(frames.size());
      tally.frames = moving;
      tally.seconds = movedUntil - released;
      return tally;
    }, nullptr);
    header->removeFromSuperview();
    table.setContentOffset(table.minimumContentOffset());
    settle();
    return pull;
  }

  Tally atRest() {
    settle();
    return measure(kRestSeconds, nullptr);
  }

  // What one look at rest costs on the shown screen: the window's layout and fingerprint, in
  // microseconds.
  double lookMicroseconds() {
    constexpr int kLooks = 200;
    kit::Renderer renderer(kScale);
    kit::Window& window = driver_.window();
    const double cpu = processCpuSeconds();
    for (int look = 0; look < kLooks; ++look) renderer.fingerprint(window, kit::Clock::now());
    return 1e6 * (processCpuSeconds() - cpu) / kLooks;
  }

  // The app's welcome screen, as it starts for a session without a token, on the sample server.
  Tally welcomeAtRest() {
    kit::HttpClient::shared().setBaseUrl(sample_.baseUrl());
    lz::BaseAPI::setStoreLookupUrl(sample_.storeLookupUrl());
    lz::BaseNavigationController::load();
    delegate_ = std::make_shared<lz::AppDelegate>();
    delegate_->setWindow(std::static_pointer_cast<kit::Window>(driver_.window().shared_from_this()));
    kit::Application::sharedApplication().setDelegate(delegate_);
    lz::AppShell::showWelcome();
    settleApp();
    return atRest();
  }

  // The profile tab of the main account, logged in from the welcome screen; false when the way
  // there failed.
  bool openProfileTab() {
    const auto& main = lz::test::SampleSeed::accounts().front();
    if (!driver_.tap("登录")) return false;
    settleApp();
    if (!driver_.type("请输入手机", main.mobile) || !driver_.type("请输入密码", main.password)) return false;
    if (!driver_.tap(driver_.find<kit::Button>("登录"))) return false;
    settleApp();
    if (!driver_.selectTab(kProfileTab)) return false;
    settleApp();
    return true;
  }

  void leaveApp() {
    lz::AppShell::reset();
    driver_.show(nullptr);
    kit::HttpClient::shared().cancelAll();
    kit::Application::sharedApplication().setDelegate(nullptr);
    delegate_->setWindow(nullptr);
  }

 private:
  static constexpr int kRounds = 8;
  static constexpr double kRestSeconds = 10;
  static constexpr long kProfileTab = 3;

  // Lets the app's exchanges end and what they started draw and come to rest.
  void settleApp() {
    for (int round = 0; round < 3; ++round) {
      driver_.settleExchanges();
      measure(0.6, nullptr);
    }
  }

  Tally repeated(const std::function<Tally()>& round, const std::function<void()>& between) {
    Tally sum;
    for (int i = 0; i < kRounds; ++i) {
      const Tally one = round();
      sum.seconds += one.seconds;
      sum.cpu += one.cpu;
      sum.appCpu += one.appCpu;
      sum.frames += one.frames;
      sum.turns += one.turns;
      if (between) between();
      settle();
    }
    return sum;
  }

  lz::test::TestEnvironment environment_;  // first made, last gone: the app's globals
  lz::test::SampleServer sample_;
  test::ScreenDriver driver_;
  std::shared_ptr<lz::AppDelegate> delegate_;
  std::shared_ptr<kit::TabBarController> tabs_;
  std::shared_ptr<kit::NavigationController> stack_;
  std::unique_ptr<kit::DesktopHost> host_;
};

void report(const char* name, const Tally& tally) {
  const double fps = tally.seconds > 0 ? static_cast<double>(tally.frames) / tally.seconds : 0;
  const double cpuPerFrame = tally.frames > 0 ? 1000 * tally.cpu / static_cast<double>(tally.frames) : 0;
  std::printf("%-18s %6.1f fps   %6.2f ms CPU a frame   (%zu frames in %.2f s, %.0f%% of a core)\n", name, fps,
              cpuPerFrame, tally.frames, tally.seconds, tally.seconds > 0 ? 100 * tally.cpu / tally.seconds : 0);
}

void reportPull(const char* name, const Pull& pull) {
  report(name, pull.tally);
  std::printf("%-18s first moved frame %.1f-%.1f ms after the release, largest step %.1f points\n", "", pull.firstMoveMin,
              pull.firstMoveMax, pull.largestStep);
}

// At rest: frames drawn, the host's wake-ups a second (the measure's first turn, which does not
// wait, and its last, which ends at its end rather than for a cause, are not counted), the app
// thread's share of a core and the whole process's (with the sample server's threads).
void reportRest(const char* name, const Tally& tally, double lookMicroseconds) {
  const double seconds = tally.seconds > 0 ? tally.seconds : 1;
  const std::size_t wakeUps = tally.turns > 2 ? tally.turns - 2 : 0;
  std::printf(
      "%-18s %zu frames, %zu wake-ups in %.1f s (%.2f a second), app %.3f%% of a core, process %.3f%%; "
      "a look %.0f us\n",
      name, tally.frames, wakeUps, tally.seconds, static_cast<double>(wakeUps) / seconds,
      100 * tally.appCpu / seconds, 100 * tally.cpu / seconds, lookMicroseconds);
}

}  // namespace

int main() {
  const char* display = std::getenv("DISPLAY");
  const bool onDisplay = display && *display;
  if (!onDisplay) ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  FramesBench bench;
  std::string problem;
  if (!bench.open(problem)) {
    std::fprintf(stderr, "bench_frames: no window: %s\n", problem.c_str());
    return 1;
  }
  std::printf("desktop host at scale %.0f on %s\n", kScale, onDisplay ? display : "SDL's dummy video driver");
  bench.settle();
  bench.push();  // a round to warm up: fonts, pictures and cells made once are no frame's cost
  report("push", bench.push());
  report("pop", bench.pop());
  report("held back swipe", bench.heldBackSwipe());
  report("list coast", bench.listCoast());
  report("picker coast", bench.pickerCoast());
  report("keyboard", bench.keyboard());
  // Just past the strip (the list has 6 points to go to it) and far past it.
  reportPull("pull 60, late", bench.pullToRefresh(60, false));
  reportPull("pull 60, quick", bench.pullToRefresh(60, true));
  reportPull("pull 160, quick", bench.pullToRefresh(160, true));
  reportRest("at rest, list", bench.atRest(), bench.lookMicroseconds());
  const Tally welcome = bench.welcomeAtRest();
  reportRest("at rest, welcome", welcome, bench.lookMicroseconds());
  if (bench.openProfileTab()) {
    const Tally profile = bench.atRest();
    reportRest("at rest, profile", profile, bench.lookMicroseconds());
  } else {
    std::printf("at rest, profile: the profile tab could not be reached\n");
  }
  bench.leaveApp();
  return 0;
}
