#pragma once
// Password recovery, pushed by the welcome screen.
// For now a titled screen; its own features come with its subsystem.
#include "app/BaseViewController.h"

namespace lz {

class FindPasswordViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
};

}  // namespace lz
