#pragma once
// The first-order goods screen, pushed with nothing set.
// For now a titled screen; its own features come with its subsystem.
#include "screen/BaseViewController.h"

namespace lz {

class FirstGoodsViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
};

}  // namespace lz
