/*
 * Looks the window up afresh on each call, so a new root goes to the window current at that
 * moment; with no window, replaceRoot does nothing.
 */
#include "account/ApplicationWindow.h"

#include "app/AppDelegate.h"
#include "kit/ui/Application.h"

namespace lz {

kit::WindowPtr ApplicationWindow::window() {
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(kit::Application::sharedApplication().delegate());
  if (delegate && delegate->window()) return delegate->window();
  return kit::Application::sharedApplication().keyWindow();
}

void ApplicationWindow::replaceRoot(std::shared_ptr<kit::ViewController> root) {
  if (auto shown = window()) shown->setRootViewController(std::move(root));
}

}  // namespace lz
