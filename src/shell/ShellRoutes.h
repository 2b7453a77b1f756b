#pragma once
// Tells the screens how to reach the top of the app (AppShell): the application delegate's
// window, a new tab bar, a new welcome stack, and the account screens other subsystems push
// (login, the first order's welcome page). Start-up installs it first; so do tests that
// follow a screen up to the top.
namespace lz {

class ShellRoutes {
 public:
  static void install();
};

}  // namespace lz
