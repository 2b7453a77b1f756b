#include "kit/host/DesktopHost.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/SharedLibrary.h"
#include "kit/render/StatusBarPainter.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kit {

namespace {

// How far past the minute the host looks again for the status bar's clock: the run loop's
// wait and the clock are read apart, and a look a moment early would find the old minute.
constexpr double kPastTheMinute = 0.005;

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The window module's functions, loaded on the first call; null, with the reason, when the
// module is missing or of another version.
const LanzhiWindowFunctions* windowFunctions(std::string& problem) {
  static const SharedLibrary module = SharedLibrary::module(kWindowModuleFile);
  using Entry = const LanzhiWindowFunctions* (*)();
  const auto entry = reinterpret_cast<Entry>(module.symbol(kWindowModuleEntry));
  const LanzhiWindowFunctions* functions = entry ? entry() : nullptr;
  if (functions && functions->version == kWindowFunctionsVersion) return functions;
  problem = std::string("the window module ") + kWindowModuleFile + " could not be loaded: " +
            (module.loaded() ? "it is of another version" : module.problem());
  return nullptr;
}

HostEvent hostEventOf(const LanzhiWindowEvent& event) {
  HostEvent host;
  host.kind = static_cast<HostEvent::Kind>(event.kind);
  host.point = {event.x, event.y};
  host.amount = event.amount;
  if (event.text) host.text = event.text;
  return host;
}

}  // namespace

DesktopHost::DesktopHost(std::shared_ptr<Window> window, double scale)
    : window_(std::move(window)), renderer_(scale), input_(window_) {}

DesktopHost::~DesktopHost() {
  canvas_.reset();
  if (nativeWindow_) functions_->close(nativeWindow_);
}

bool DesktopHost::displayAvailable() { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

bool DesktopHost::open(std::string& problem) {
  if (nativeWindow_) return true;
  if (!functions_) functions_ = windowFunctions(problem);
  if (!functions_) return false;
  const Size size = window_->bounds().size;
  const int width = static_cast<int>(std::lround(size.width * renderer_.scale()));
  const int height = static_cast<int>(std::lround(size.height * renderer_.scale()));
  char reason[512] = "";
  nativeWindow_ = functions_->open("岚芷云集", width, height, reason, sizeof reason);
  if (!nativeWindow_) {
    problem = reason;
    return false;
  }
  inputDescriptor_ = functions_->inputDescriptor(nativeWindow_);
  canvas_.emplace(size, renderer_.scale());
  invalidate();
  return true;
}

bool DesktopHost::turn(double maxWaitSeconds) {
  if (closed_ || !nativeWindow_) return false;
  bool busy = false;
  if (!readInput(busy)) return false;
  // A window to draw again is looked at before the loop sleeps (while frames flow, the next
  // frame due draws it).
  busy = busy || (lookAtOnce_ && !pacer_.flowing());
  runLoopAwaitingInput(busy ? 0 : pacer_.waitBefore(Clock::now(), restingWait(maxWaitSeconds)));
  double now = Clock::now();
  if (!pacer_.due(now)) return true;
  // Input that came while the loop waited shows in this frame rather than the next; left
  // for the next turn, a frame would find nothing changed and lose the beat.
  bool late = false;
  if (!readInput(late)) return false;
  if (late) {
    RunLoop::main().runOnce(0);
    now = Clock::now();
  }
  // Lists moving by themselves show where they are at this frame's time, not at their last tick.
  ScrollView::stepMotions();
  const bool draw = gate_.shouldDraw(renderer_, *window_, now);
  if (draw) present(now);
  pacer_.looked(now, draw);
  lookAtOnce_ = false;
  return true;
}

double DesktopHost::restingWait(double maxWaitSeconds) const {
  // A driver whose input cannot be waited for is looked at every frame interval.
  if (inputDescriptor_ == kLanzhiInputNotWaitable) return std::min(maxWaitSeconds, FramePacer::kInterval);
  // The status bar's clock turns a minute on its own; a manual clock only when told to.
  if (Clock::isManual()) return maxWaitSeconds;
  return std::min(maxWaitSeconds, StatusBarPainter::secondsUntilTimeTextChanges(Clock::now()) + kPastTheMinute);
}

void DesktopHost::runLoopAwaitingInput(double seconds) {
  RunLoop& loop = RunLoop::main();
  if (inputDescriptor_ < 0 || seconds <= 0) {
    loop.runOnce(seconds);
    return;
  }
  // Watched only while the host waits: the input is read at the start of each turn, and a
  // loop turned by anyone else must not wake for it.
  const RunLoop::WatchId watch = loop.watch(inputDescriptor_, true, false, [](RunLoop::FdEvents) {});
  loop.runOnce(seconds);
  loop.unwatch(watch);
}

bool DesktopHost::readInput(bool& applied) {
  LanzhiWindowEvent next{};
  while (functions_->nextEvent(nativeWindow_, renderer_.scale(), &next)) {
    const HostEvent event = hostEventOf(next);
    if (event.kind == HostEvent::Kind::Quit) {
      closed_ = true;
      return false;
    }
    if (event.kind == HostEvent::Kind::Exposed) invalidate();
    applied = input_.apply(event) || applied;
  }
  return true;
}

void DesktopHost::invalidate() {
  gate_.invalidate();
  lookAtOnce_ = true;
}

void DesktopHost::run(const std::function<bool()>& stop) {
  while (!(stop && stop()) && turn()) {
  }
}

void DesktopHost::present(double now) {
  renderer_.renderInto(*canvas_, *window_, now);
  ++frames_;
  functions_->present(nativeWindow_, canvas_->pixels(), canvas_->pixelWidth(), canvas_->pixelHeight(),
                      canvas_->stride());
  if (frameObserver_) frameObserver_(now);
}

}  // namespace kit
