#pragma once
// The recharge screen. As a tab's root (isHome) it shows no back button.
// For now a titled screen; its own features come with its subsystem.
#include "screen/BaseViewController.h"

namespace lz {

class ChargeViewController : public BaseViewController {
 public:
  // true before the screen shows: it is a tab's root and has no back button.
  bool isHome() const { return isHome_; }
  void setIsHome(bool isHome) { isHome_ = isHome; }

  void viewDidLoad() override;

 private:
  bool isHome_ = false;
};

}  // namespace lz
