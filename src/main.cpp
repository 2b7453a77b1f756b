// The program: the application delegate runs the launch sequence, then the app shows in a
// desktop window (when there is a display), or runs headless, or takes a screenshot.
//
//   lanzhi                                     a desktop window; without a display, says how
//                                              to take a screenshot instead
//   lanzhi --screenshot FILE.png [--after S]   run S seconds on the real clock, write the
//                                              window as PNG, exit
//   lanzhi --scale N                           pixels per point (2 by default)
//   lanzhi --headless                          run without a window until stopped
//   lanzhi --headless-once                     start, run what the launch posted, and exit
//   lanzhi --help                              the options, settings and environment, then exit
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/host/DesktopHost.h"
#include "kit/host/HostOptions.h"
#include "kit/render/Screenshot.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "app/AppSettings.h"
#include "screen/DesktopURLOpener.h"
#include "sdk/PaymentService.h"
#include "sdk/ServiceSheet.h"
#include "app/DesktopMedia.h"
#include "shell/AppDelegate.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

// The run loop may be asleep until input comes: the stop wakes it (wake only writes to a
// descriptor, which a signal handler may do).
void requestStop(int) {
  stopRequested = 1;
  kit::RunLoop::main().wake();
}

// Started by the run command ($LANZHI_LAUNCHER_PID names it), the app ends with it, even when
// it is killed: the kernel then sends SIGTERM. Answers whether it ended before that was asked.
bool launcherGone() {
  const char* launcher = std::getenv("LANZHI_LAUNCHER_PID");
  if (!launcher || !*launcher) return false;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  return getppid() != static_cast<pid_t>(std::atol(launcher));
}

// The command that started the program, which the hints name: ./scripts/run.sh says so in
// LANZHI_LAUNCHER.
std::string launcher() {
  const char* name = std::getenv("LANZHI_LAUNCHER");
  return name ? name : "";
}

std::string fullPath(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// Stops the work off the main loop (a picture still being decoded is not waited for), lets
// go of the screens while the singletons they talk to on their way out still exist, and
// writes the session changes of the last turn.
int finish(kit::Application& application, int status) {
  kit::BackgroundQueue::shared().stop();
  application.setDelegate(nullptr);
  kit::UserDefaults::standard().synchronize();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (launcherGone()) return 1;
  const auto options = kit::HostOptions::parse(argc, argv);
  if (!options.ok()) {
    std::cerr << "lanzhi: " << options.error() << "\n" << kit::HostOptions::usage();
    return 2;
  }
  if (options.helpWanted()) {
    std::cout << kit::HostOptions::help(lz::AppSettings::kDefaultApiBaseUrl);
    return 0;
  }
  const bool inWindow = !options.screenshotPath() && !options.headless() && !options.headlessOnce();
  if (inWindow && !kit::DesktopHost::displayAvailable()) {
    std::cout << kit::HostOptions::noDisplayHint(launcher());
    return 0;
  }
  if (options.scale() > 0) kit::Screen::mainScreen().setScale(options.scale());
  lz::DesktopMedia::install(lz::AppSettings::shared(), [](const std::string& problem) {
    if (!problem.empty()) std::cerr << "lanzhi: " << problem << "\n";
  });

  // The outside services' stand-ins show their sheets in the window, and a confirmed payment
  // reaches the provider the settings name.
  sdk::ServiceSheet::installInStandIns();
  sdk::PaymentService::shared().setAddress(lz::AppSettings::shared().payServiceUrl());

  auto& application = kit::Application::sharedApplication();
  auto delegate = std::make_shared<lz::AppDelegate>();
  application.setDelegate(delegate);
  delegate->applicationDidFinishLaunchingWithOptions(application, kit::Json::object());

  auto& loop = kit::RunLoop::main();
  if (options.headlessOnce()) {
    loop.runOnce();
    return finish(application, 0);
  }
  if (const auto& path = options.screenshotPath()) {
    const bool written = delegate->window() && kit::Screenshot::capture(*delegate->window(), *path, options.afterSeconds());
    delegate->applicationWillTerminate(application);
    if (written) std::cout << "lanzhi: screenshot written to " << fullPath(*path) << "\n";
    else std::cerr << "lanzhi: could not write the screenshot " << fullPath(*path) << "\n";
    return finish(application, written ? 0 : 1);
  }
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  if (inWindow) {
    // Links and outside addresses open on the desktop, or say what a phone would do.
    application.setURLOpener(std::make_shared<lz::DesktopURLOpener>());
    kit::DesktopHost host(delegate->window());
    std::string problem;
    if (!host.open(problem)) {
      std::cerr << "lanzhi: no window could be opened (" << problem << ").\n"
                << kit::HostOptions::noDisplayHint(launcher());
      return finish(application, 1);
    }
    host.run([] { return stopRequested != 0; });
  } else {
    while (!stopRequested) loop.runOnce(0.25);
  }
  delegate->applicationWillTerminate(application);
  return finish(application, 0);
}
