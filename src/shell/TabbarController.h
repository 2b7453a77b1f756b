#pragma once
// The root of the app for an active user: four tabs, each a navigation stack of its own
// (home, cart, recharge, profile), the first one shown. A new one builds new stacks.
#include "kit/ui/TabBarController.h"

namespace lz {

class TabbarController : public kit::TabBarController {
 public:
  TabbarController();

  void viewDidLoad() override;
};

}  // namespace lz
