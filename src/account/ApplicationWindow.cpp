#include "account/ApplicationWindow.h"

#include "app/AppDelegate.h"
#include "kit/ui/Application.h"

namespace lz {

kit::WindowPtr ApplicationWindow::window() {
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(kit::Application::sharedApplication().delegate());
  return delegate ? delegate->window() : nullptr;
}

void ApplicationWindow::replaceRoot(std::shared_ptr<kit::ViewController> root) {
  if (auto shown = window()) shown->setRootViewController(std::move(root));
}

}  // namespace lz
