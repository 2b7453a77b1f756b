#pragma once
// What the desktop host and its window module (liblanzhi-window.so, on SDL2) share: a table of
// plain functions the module hands out under one C name. The host loads the module only when a
// window opens, so runs without a window never map the windowing and sound libraries; the
// module knows nothing of the app, the app nothing of SDL.
#include <cstddef>

extern "C" {

// One input event as the phone's input.
struct LanzhiWindowEvent {
  int kind;          // a kit::HostEvent::Kind
  double x;          // in points
  double y;
  double amount;     // wheel: points towards the top of the content
  const char* text;  // typed or pasted text (null when none), kept until the next call
};

struct LanzhiWindowFunctions {
  int version;
  // A shown window of width x height pixels titled `title`; null, with the reason written to
  // `problem` (room for `problemSize` bytes), when none opens.
  void* (*open)(const char* title, int width, int height, char* problem, std::size_t problemSize);
  // Takes the next waiting input event, read at `scale` pixels per point: 1 and the event, or
  // 0 when nothing waits. Events that mean nothing to the phone are skipped.
  int (*nextEvent)(void* window, double scale, LanzhiWindowEvent* event);
  // Shows the picture (32-bit ARGB in native byte order, rows `stride` bytes apart).
  void (*present)(void* window, const unsigned char* pixels, int width, int height, int stride);
  void (*close)(void* window);
  // What to wait on for the window's input: the descriptor of the display connection, which
  // turns readable when input may be waiting; kLanzhiNoInputDescriptor when input comes only
  // from SDL_PushEvent (a driver without a display; whoever pushes from another thread wakes
  // the host's run loop); kLanzhiInputNotWaitable when this driver's input cannot be waited
  // for on a descriptor (the host then looks again every frame interval).
  int (*inputDescriptor)(void* window);
};

enum { kLanzhiNoInputDescriptor = -1, kLanzhiInputNotWaitable = -2 };

// The module's one entry point.
const LanzhiWindowFunctions* lanzhi_window_functions(void);
}

namespace kit {

inline constexpr int kWindowFunctionsVersion = 2;
inline constexpr const char* kWindowModuleFile = "liblanzhi-window.so";
inline constexpr const char* kWindowModuleEntry = "lanzhi_window_functions";

}  // namespace kit
