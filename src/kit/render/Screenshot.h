#pragma once
// A picture of the running app: turns the main run loop for a while on the real clock (the
// app starts, loads and lays out meanwhile), then draws the window and writes it as PNG.
#include <string>

namespace kit {

class Window;

class Screenshot {
 public:
  // Answers whether the file was written; `scale` 0 takes the main screen's.
  static bool capture(Window& window, const std::string& path, double afterSeconds, double scale = 0);
};

}  // namespace kit
