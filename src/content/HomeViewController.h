#pragma once
// The home tab's root screen.
// For now a titled screen; its own features come with its subsystem.
#include "screen/BaseViewController.h"

namespace lz {

class HomeViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
};

}  // namespace lz
