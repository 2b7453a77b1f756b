/*
 * Keeps one set of screen factories for the whole app and calls them on demand to swap the
 * window's root or hand out a screen.
 */
#include "screen/AppShell.h"

#include "kit/ui/Application.h"

#include <utility>

namespace lz {

AppShell::Routes& AppShell::routes() {
  // Created on first use, so it exists however early install is called.
  static Routes installed;
  return installed;
}

void AppShell::install(Routes routes) { AppShell::routes() = std::move(routes); }

void AppShell::reset() { routes() = Routes(); }

kit::WindowPtr AppShell::window() {
  // Calling an empty std::function throws, so each route is tested before its call.
  if (routes().window) {
    if (auto own = routes().window()) return own;
  }
  return kit::Application::sharedApplication().keyWindow();
}

void AppShell::replaceRoot(std::shared_ptr<kit::ViewController> root) {
  // With no window to be found, the new root is simply let go.
  if (auto shown = window()) shown->setRootViewController(std::move(root));
}

void AppShell::showMainTabs() {
  if (routes().mainTabs) replaceRoot(routes().mainTabs());
}

void AppShell::showWelcome() {
  if (routes().welcome) replaceRoot(routes().welcome());
}

std::shared_ptr<kit::ViewController> AppShell::makeLogin() {
  return routes().login ? routes().login() : nullptr;
}

std::shared_ptr<kit::ViewController> AppShell::makeRegisterDone() {
  return routes().registerDone ? routes().registerDone() : nullptr;
}

}  // namespace lz
