/*
 * Hands AppShell a table of five captureless lambdas. Nothing is built at install time: the window
 * is looked up at each call, and each of the other entries makes a new screen whenever it is
 * called.
 */
#include "shell/ShellRoutes.h"

#include "account/LoginViewController.h"
#include "account/RegisterDoneViewController.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "screen/AppShell.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingViewController.h"
#include "shell/TabbarController.h"

#include <memory>

namespace lz {

void ShellRoutes::install() {
  AppShell::install({
      .window = []() -> kit::WindowPtr {
        // The cast gives null when no delegate is set or it is of another type; the entry then
        // answers a null window.
        auto delegate = std::dynamic_pointer_cast<AppDelegate>(kit::Application::sharedApplication().delegate());
        return delegate ? delegate->window() : nullptr;
      },
      .mainTabs = []() -> std::shared_ptr<kit::ViewController> { return std::make_shared<TabbarController>(); },
      .welcome = []() -> std::shared_ptr<kit::ViewController> {
        return std::make_shared<kit::NavigationController>(std::make_shared<LoadingViewController>());
      },
      .login = []() -> std::shared_ptr<kit::ViewController> { return std::make_shared<LoginViewController>(); },
      .registerDone = []() -> std::shared_ptr<kit::ViewController> {
        return std::make_shared<RegisterDoneViewController>();
      },
  });
}

}  // namespace lz
