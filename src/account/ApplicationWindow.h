#pragma once
// The window the application delegate owns, whose root screen login, registration, the
// registration-complete screen and logout replace.
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <memory>

namespace lz {

class ApplicationWindow {
 public:
  // The application delegate's window; the key window when the delegate has none.
  static kit::WindowPtr window();
  // Makes `root` the window's root screen, without animation, dropping what was shown.
  static void replaceRoot(std::shared_ptr<kit::ViewController> root);
};

}  // namespace lz
