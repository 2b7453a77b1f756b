// The program: the application delegate runs the launch sequence, then the main loop runs
// until the process is asked to stop (SIGINT or SIGTERM).
//
//   lanzhi                  start and run
//   lanzhi --headless-once  start, run what the launch posted, and exit (a smoke test)
#include "app/AppDelegate.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"

#include <csignal>
#include <cstring>
#include <memory>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

bool hasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  auto& application = kit::Application::sharedApplication();
  auto delegate = std::make_shared<lz::AppDelegate>();
  application.setDelegate(delegate);
  delegate->applicationDidFinishLaunchingWithOptions(application, kit::Json::object());

  auto& loop = kit::RunLoop::main();
  if (hasFlag(argc, argv, "--headless-once")) {
    loop.runOnce();
    return 0;
  }
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  while (!stopRequested) loop.runOnce(0.25);
  delegate->applicationWillTerminate(application);
  return 0;
}
