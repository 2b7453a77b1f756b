#include "kit/host/module/SdlWindow.h"

#include "kit/host/module/DisplayConnection.h"
#include "kit/host/module/SdlEventTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

bool hasOwnPixels(const char* driver) {
  if (!driver) return false;
  for (const char* name : {"x11", "dummy", "offscreen"}) {
    if (std::strcmp(driver, name) == 0) return true;
  }
  return false;
}

}  // namespace

SdlWindow* SdlWindow::open(const std::string& title, int width, int height, std::string& problem) {
  // The program reads its stop signals on its own loop; a handler of SDL's would never run.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    problem = SDL_GetError();
    return nullptr;
  }
  // Where the driver has pixels of its own (on X11 shared with the server), the window draws
  // there, not through a texture of a renderer: without a graphics card (a virtual display)
  // that renderer runs on the processor and cost some 9 ms a frame. Other drivers (Wayland has
  // no pixels of its own) keep SDL's choice.
  if (hasOwnPixels(SDL_GetCurrentVideoDriver())) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_SHOWN);
  if (!window) {
    problem = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_StartTextInput();
  return new SdlWindow(window);
}

SdlWindow::~SdlWindow() {
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::nextEvent(double scale, LanzhiWindowEvent& event) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    HostEvent translated = SdlEventTranslator::translate(e, scale);
    if (translated.kind == HostEvent::Kind::None) continue;
    if (translated.kind == HostEvent::Kind::Paste) {
      if (char* clipboard = SDL_GetClipboardText()) {
        translated.text = clipboard;
        SDL_free(clipboard);
      }
    }
    text_ = std::move(translated.text);
    event.kind = static_cast<int>(translated.kind);
    event.x = translated.point.x;
    event.y = translated.point.y;
    event.amount = translated.amount;
    event.text = text_.empty() ? nullptr : text_.c_str();
    return true;
  }
  return false;
}

int SdlWindow::inputDescriptor() const { return displayConnectionDescriptor(window_); }

void SdlWindow::present(const unsigned char* pixels, int width, int height, int stride) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  if (!copyRows(pixels, width, height, stride, *target)) blit(pixels, width, height, stride, *target);
  SDL_UpdateWindowSurface(window_);
}

bool SdlWindow::copyRows(const unsigned char* pixels, int width, int height, int stride, SDL_Surface& target) {
  // The picture is opaque: ARGB and XRGB windows take its rows as they are.
  const Uint32 format = target.format->format;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
  if (SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) != 0) return false;
  const int rows = std::min(height, target.h);
  const auto rowBytes = static_cast<std::size_t>(std::min(width, target.w)) * 4;
  auto* into = static_cast<unsigned char*>(target.pixels);
  for (int row = 0; row < rows; ++row) {
    std::memcpy(into + static_cast<std::ptrdiff_t>(row) * target.pitch, pixels + static_cast<std::ptrdiff_t>(row) * stride,
                rowBytes);
  }
  if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
  return true;
}

void SdlWindow::blit(const unsigned char* pixels, int width, int height, int stride, SDL_Surface& target) {
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(pixels), width, height, 32,
                                                            stride, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return;
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);  // a copy, not a blend over the last frame
  SDL_BlitSurface(picture, nullptr, &target, nullptr);
  SDL_FreeSurface(picture);
}

}  // namespace kit

namespace {

void* sdlWindowOpen(const char* title, int width, int height, char* problem, std::size_t problemSize) {
  std::string reason;
  kit::SdlWindow* window = kit::SdlWindow::open(title ? title : "", width, height, reason);
  if (!window && problem && problemSize > 0) {
    const std::size_t length = std::min(reason.size(), problemSize - 1);
    std::memcpy(problem, reason.data(), length);
    problem[length] = '\0';
  }
  return window;
}

int sdlWindowNextEvent(void* window, double scale, LanzhiWindowEvent* event) {
  return static_cast<kit::SdlWindow*>(window)->nextEvent(scale, *event) ? 1 : 0;
}

void sdlWindowPresent(void* window, const unsigned char* pixels, int width, int height, int stride) {
  static_cast<kit::SdlWindow*>(window)->present(pixels, width, height, stride);
}

void sdlWindowClose(void* window) { delete static_cast<kit::SdlWindow*>(window); }

int sdlWindowInputDescriptor(void* window) { return static_cast<kit::SdlWindow*>(window)->inputDescriptor(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) const LanzhiWindowFunctions* lanzhi_window_functions(void) {
  static const LanzhiWindowFunctions functions{kit::kWindowFunctionsVersion, sdlWindowOpen, sdlWindowNextEvent,
                                               sdlWindowPresent, sdlWindowClose, sdlWindowInputDescriptor};
  return &functions;
}
