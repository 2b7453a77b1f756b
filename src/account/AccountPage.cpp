/*
 * Both helpers reach the stack through the screen's navigation controller; without one, showBar
 * still sets title and back item.
 */
#include "account/AccountPage.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"

namespace lz {

void AccountPage::showBar(BaseViewController& screen, const std::string& title, bool animated) {
  if (auto navigation = screen.navigationController()) navigation->setNavigationBarHidden(false, animated);
  screen.setTitle(title);
  screen.setupBackButton();
}

void AccountPage::holdSwipeBackOff(BaseViewController& screen) {
  auto navigation = screen.navigationController();
  if (!navigation) return;
  auto swipeBack = navigation->interactivePopGestureRecognizer();
  // The delegate is handed over weakly, so the gesture does not own the screen.
  swipeBack->setDelegate(kit::weakFrom(&screen));
  swipeBack->setEnabled(false);
}

}  // namespace lz
