#pragma once
// The window module's window: an SDL2 window showing the host's pictures and handing over its
// input as the phone's. Reached by the host only through the module's table of functions
// (kit/host/WindowModuleInterface.h).
#include "kit/host/WindowModuleInterface.h"

#include <string>

struct SDL_Surface;
struct SDL_Window;

namespace kit {

class SdlWindow {
 public:
  // Null, with the reason in `problem`, when no window opens.
  static SdlWindow* open(const std::string& title, int width, int height, std::string& problem);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool nextEvent(double scale, LanzhiWindowEvent& event);
  void present(const unsigned char* pixels, int width, int height, int stride);
  // See LanzhiWindowFunctions::inputDescriptor.
  int inputDescriptor() const;

 private:
  explicit SdlWindow(SDL_Window* window) : window_(window) {}
  // Copies the picture into a window of its own pixel layout row by row; false for another layout.
  static bool copyRows(const unsigned char* pixels, int width, int height, int stride, SDL_Surface& target);
  // Converts the picture into a window of another pixel layout.
  static void blit(const unsigned char* pixels, int width, int height, int stride, SDL_Surface& target);

  SDL_Window* window_;
  std::string text_;
};

}  // namespace kit
