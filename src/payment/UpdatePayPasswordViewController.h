#pragma once
// The pay-password screen, pushed with nothing set.
// For now a titled screen; its own features come with its subsystem.
#include "screen/BaseViewController.h"

namespace lz {

class UpdatePayPasswordViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
};

}  // namespace lz
