#pragma once
// The app in a desktop window: one window the size of the main screen times the scale, showing
// the phone's window. The window itself comes from the window module (liblanzhi-window.so, on
// SDL2), loaded when the first window opens. Mouse and keyboard become taps, drags, swipes and
// typing through the input translator; each turn runs the main run loop and draws a frame only
// when what shows has changed or something moves, on the frame pacer's deadlines (60 a second
// while things move, none at rest). At rest a turn sleeps until input comes, a timer falls
// due, a reply arrives, another thread wakes the run loop (a worker's result) or the status
// bar's clock turns a minute.
//
//   kit::DesktopHost host(window, 2);
//   std::string problem;
//   if (host.open(problem)) host.run([] { return stopRequested; });
#include "kit/host/FramePacer.h"
#include "kit/host/HostEvent.h"
#include "kit/host/InputTranslator.h"
#include "kit/host/WindowModuleInterface.h"
#include "kit/render/Canvas.h"
#include "kit/render/RedrawGate.h"
#include "kit/render/Renderer.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class Window;

class DesktopHost {
 public:
  // A scale of 0 or less takes the main screen's.
  DesktopHost(std::shared_ptr<Window> window, double scale = 0);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Whether the environment names a display to open a window on (DISPLAY or WAYLAND_DISPLAY).
  static bool displayAvailable();

  // Opens the desktop window (loading the window module first); on failure answers false and
  // says why in `problem`.
  bool open(std::string& problem);
  bool isOpen() const { return nativeWindow_ != nullptr; }
  // One turn: the waiting input, the run loop (waiting until the next frame is due while
  // frames flow, for input, a timer or a wake-up at rest, at most `maxWaitSeconds` either
  // way), then, if a frame is due, what input came during the wait and the frame if anything
  // changed. Answers false once the desktop window was closed.
  bool turn(double maxWaitSeconds = std::numeric_limits<double>::infinity());
  // Turns until the window closes or `stop` answers true.
  void run(const std::function<bool()>& stop);

  std::size_t framesDrawn() const { return frames_; }
  // Called after each frame is drawn, with the clock time it was drawn for (a benchmark reads
  // what the frame showed).
  void setFrameObserver(std::function<void(double now)> observer) { frameObserver_ = std::move(observer); }
  InputTranslator& input() { return input_; }

 private:
  // Applies the window's waiting events; false once the window was closed.
  bool readInput(bool& applied);
  // How long the run loop may wait at rest: at most `maxWaitSeconds`, until the status bar's
  // clock turns, and a frame interval where the window's input cannot be waited for.
  double restingWait(double maxWaitSeconds) const;
  // Runs the main run loop once, waiting at most `seconds` and waking for the window's input.
  void runLoopAwaitingInput(double seconds);
  void present(double now);
  // The whole window is drawn on the next look, which comes before the loop waits.
  void invalidate();

  std::shared_ptr<Window> window_;
  Renderer renderer_;
  RedrawGate gate_;
  FramePacer pacer_;
  InputTranslator input_;
  std::optional<Canvas> canvas_;
  const LanzhiWindowFunctions* functions_ = nullptr;
  void* nativeWindow_ = nullptr;
  int inputDescriptor_ = kLanzhiInputNotWaitable;
  bool closed_ = false;
  bool lookAtOnce_ = false;
  std::size_t frames_ = 0;
  std::function<void(double)> frameObserver_;
};

}  // namespace kit
