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
#include "kit/foundation/DriveCalls.h"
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

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// The main thread's processor clock: what the end costs the program itself, whatever else a busy
// machine runs meanwhile.
clockid_t mainThreadClock = CLOCK_THREAD_CPUTIME_ID;

std::int64_t nanosecondsOf(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// When the end was asked, by the clock and by the main thread's processor time: when the main
// loop read the stop signal, else now (the window closed, the run done).
struct EndAsked {
  Clock::time_point at;
  std::int64_t mainThreadCpu = 0;  // nanoseconds

  static EndAsked now() { return {Clock::now(), nanosecondsOf(mainThreadClock)}; }
};

// The signals that ask the program to end (SIGINT, SIGTERM, SIGHUP: the terminal it was started
// from closed, SIGQUIT) never reach a handler: blocked in the main thread before any other thread
// starts, so that every thread inherits the mask, they wait in the kernel until the main loop
// reads them through a signalfd, and each ends the program through its end, the session written.
// A handler would run on whichever thread the kernel chose, a worker among them, and share what
// it wrote with the main thread. Programs the app starts begin with an empty mask.
class StopSignals {
 public:
  // First thing in main.
  static void block() { ::pthread_sigmask(SIG_BLOCK, &set(), nullptr); }

  // Reads them on the loop from now on, those that came before included: the first asks the
  // end (asked()), or, where nothing waits for it (`endsAtOnce`: a screenshot, a run of one
  // turn), ends the program as it would unhandled. Answers whether it can read them; where it
  // cannot, the main thread takes them unhandled.
  bool readOn(kit::RunLoop& loop, bool endsAtOnce) {
    endsAtOnce_ = endsAtOnce;
    descriptor_ = ::signalfd(-1, &set(), SFD_NONBLOCK | SFD_CLOEXEC);
    if (descriptor_ < 0) {
      ::pthread_sigmask(SIG_UNBLOCK, &set(), nullptr);
      return false;
    }
    loop.watch(descriptor_, true, false, [this](kit::RunLoop::FdEvents) { readPending(); });
    return true;
  }
  // When the first was read, if one was.
  const std::optional<EndAsked>& asked() const { return asked_; }

 private:
  static const sigset_t& set() {
    static const sigset_t signals = [] {
      sigset_t made;
      sigemptyset(&made);
      for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&made, signal);
      return made;
    }();
    return signals;
  }

  // The signal's own action, on the main thread: the program ends, killed by it.
  [[noreturn]] static void endAsUnhandled(int signal) {
    std::signal(signal, SIG_DFL);
    ::pthread_sigmask(SIG_UNBLOCK, &set(), nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
  }

  void readPending() {
    signalfd_siginfo info{};
    while (::read(descriptor_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      if (endsAtOnce_) endAsUnhandled(static_cast<int>(info.ssi_signo));
      if (!asked_) asked_ = EndAsked::now();
    }
  }

  int descriptor_ = -1;  // kept until the program ends
  bool endsAtOnce_ = false;
  std::optional<EndAsked> asked_;
};

std::int64_t millisecondsSince(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Whether the end is timed (LANZHI_REPORT_END, a test's setting).
bool reportingEnd() {
  const char* wanted = std::getenv("LANZHI_REPORT_END");
  return wanted && *wanted;
}

// With LANZHI_REPORT_END set, says how long the end took, up to the return from main (what
// follows, static destructors and a sanitizer's exit checks, is not the program's own), and of
// it what the program itself spent: the main thread's processor time and the time it waited
// for the work off the loop. The rest is the machine's other work.
void reportEnd(const EndAsked& asked, std::int64_t waitedMs) {
  if (!reportingEnd()) return;
  const std::int64_t workedMs = (nanosecondsOf(mainThreadClock) - asked.mainThreadCpu) / 1000000;
  std::cerr << "lanzhi: ended " << millisecondsSince(asked.at) << " ms after it was asked to, its main thread working "
            << workedMs << " ms and waiting for the work off the loop " << waitedMs << " ms\n";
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

// Stops the work off the main loop (a picture still being decoded is not waited for, a file
// being written is, within a bound), lets go of the screens while the singletons they talk to
// on their way out still exist, and writes the session changes of the last turn off the loop.
// When some work has not returned (a read held by a filesystem that stalls, a library call that
// cannot be stopped), the program ends here without its static destructors, which that work may
// still use: what must last is written by then. Otherwise it returns, and ends as usual.
int finish(kit::Application& application, int status, const EndAsked& asked) {
  // The workers first: what they hand to the calls on their way out is dropped by the calls' stop.
  const auto workersStopBegan = Clock::now();
  const bool workersEnded = kit::BackgroundQueue::shared().stop();
  std::int64_t waitedMs = millisecondsSince(workersStopBegan);
  application.setDelegate(nullptr);
  // The session's last changes are written off the loop, a durable call the calls' stop waits
  // for within its bound: a data folder whose drive hangs never holds the program's end.
  kit::UserDefaults::standard().writeBeforeTheEnd();
  const auto callsStopBegan = Clock::now();
  const bool callsEnded = kit::DriveCalls::shared().stop();
  waitedMs += millisecondsSince(callsStopBegan);
  const bool threadsEnded = workersEnded && callsEnded;
  reportEnd(asked, waitedMs);
  if (!threadsEnded) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  StopSignals::block();
  if (launcherGone()) return 1;
  ::pthread_getcpuclockid(::pthread_self(), &mainThreadClock);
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
  // The settings file is read off the loop: what takes its values waits for them to be settled.
  lz::AppSettings::readFileOffTheLoop();
  lz::AppSettings::whenSettled([] {
    lz::DesktopMedia::install(lz::AppSettings::shared(), [](const std::string& problem) {
      if (!problem.empty()) std::cerr << "lanzhi: " << problem << "\n";
    });
    // A confirmed payment reaches the provider the settings name.
    sdk::PaymentService::shared().setAddress(lz::AppSettings::shared().payServiceUrl());
  });

  // The outside services' stand-ins show their sheets in the window.
  sdk::ServiceSheet::installInStandIns();

  auto& application = kit::Application::sharedApplication();
  auto delegate = std::make_shared<lz::AppDelegate>();
  application.setDelegate(delegate);
  delegate->applicationDidFinishLaunchingWithOptions(application, kit::Json::object());

  auto& loop = kit::RunLoop::main();
  StopSignals stopSignals;
  const bool stopSignalsRead = stopSignals.readOn(loop, options.headlessOnce() || options.screenshotPath());
  if (options.headlessOnce()) {
    loop.runOnce();
    return finish(application, 0, EndAsked::now());
  }
  if (const auto& path = options.screenshotPath()) {
    const bool written = delegate->window() && kit::Screenshot::capture(*delegate->window(), *path, options.afterSeconds());
    delegate->applicationWillTerminate(application);
    if (written) std::cout << "lanzhi: screenshot written to " << fullPath(*path) << "\n";
    else std::cerr << "lanzhi: could not write the screenshot " << fullPath(*path) << "\n";
    return finish(application, written ? 0 : 1, EndAsked::now());
  }
  // A test that times the end sends its stop signal only once it is handled.
  if (stopSignalsRead && reportingEnd()) {
    std::cerr << "lanzhi: a stop signal is handled from now on" << std::endl;
  }
  const auto stopAsked = [&stopSignals] { return stopSignals.asked().has_value(); };
  if (inWindow) {
    // Links and outside addresses open on the desktop, or say what a phone would do.
    application.setURLOpener(std::make_shared<lz::DesktopURLOpener>());
    kit::DesktopHost host(delegate->window());
    std::string problem;
    if (!host.open(problem)) {
      std::cerr << "lanzhi: no window could be opened (" << problem << ").\n"
                << kit::HostOptions::noDisplayHint(launcher());
      return finish(application, 1, EndAsked::now());
    }
    host.run(stopAsked);
  } else {
    while (!stopAsked()) loop.runOnce(0.25);
  }
  const EndAsked asked = stopSignals.asked().value_or(EndAsked::now());
  delegate->applicationWillTerminate(application);
  return finish(application, 0, asked);
}
