#pragma once
// What the account screens do with their navigation stack each time they appear: the bar
// shown with the screen's title and the back item ("back", backAction), and, for the screens
// that are left only by their own buttons, the swipe-back gesture held off.
#include "app/BaseViewController.h"

#include <string>

namespace lz {

class AccountPage {
 public:
  static void showBar(BaseViewController& screen, const std::string& title, bool animated = false);
  // The screen becomes the delegate of its stack's swipe-back gesture, which is switched off.
  static void holdSwipeBackOff(BaseViewController& screen);
};

}  // namespace lz
