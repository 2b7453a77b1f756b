/*
 * Answers the X11 connection's descriptor when SDL runs the window on X11, and otherwise picks one
 * of the two negative codes by the driver's name.
 */
#include "kit/host/module/DisplayConnection.h"

#include "kit/host/WindowModuleInterface.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <initializer_list>

namespace kit {

int displayConnectionDescriptor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to check the struct's layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  static_cast<void>(window);
#endif
  // Without a display (dummy, offscreen) events come only from SDL_PushEvent.
  const char* driver = SDL_GetCurrentVideoDriver();
  for (const char* displayless : {"dummy", "offscreen"}) {
    if (driver && std::strcmp(driver, displayless) == 0) return kLanzhiNoInputDescriptor;
  }
  return kLanzhiInputNotWaitable;
}

}  // namespace kit
