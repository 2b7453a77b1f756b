#pragma once
// The way up from a screen to the top of the app: the window, the two roots a screen swaps in
// (the tab bar after login or registration, a new welcome screen after logout), and the two
// account screens other subsystems push (login from a logged-out tab, the welcome page after
// a first order). The shell registers how to make them when the app starts, so no screen knows
// the classes that make the top of the app or another subsystem's screens, and the top can
// include every screen.
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <functional>
#include <memory>

namespace lz {

class AppShell {
 public:
  struct Routes {
    std::function<kit::WindowPtr()> window;                          // the app's own window
    std::function<std::shared_ptr<kit::ViewController>()> mainTabs;  // a new tab bar
    std::function<std::shared_ptr<kit::ViewController>()> welcome;   // a new welcome stack
    std::function<std::shared_ptr<kit::ViewController>()> login;     // a new login screen
    std::function<std::shared_ptr<kit::ViewController>()> registerDone;  // the first order's welcome page
  };

  static void install(Routes routes);
  // Forgets the routes (tests).
  static void reset();

  // The registered window while it has one, else the key window.
  static kit::WindowPtr window();
  // Makes `root` the window's root screen, without animation, dropping what was shown.
  static void replaceRoot(std::shared_ptr<kit::ViewController> root);
  // The root becomes a new tab bar / a new welcome stack; nothing before the shell is installed.
  static void showMainTabs();
  static void showWelcome();
  // A new login screen / first-order welcome page to push; nothing before the shell is installed.
  static std::shared_ptr<kit::ViewController> makeLogin();
  static std::shared_ptr<kit::ViewController> makeRegisterDone();

 private:
  static Routes& routes();
};

}  // namespace lz
