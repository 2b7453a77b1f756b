#pragma once
// The goods list, pushed with nothing set.
// For now a titled screen; its own features come with its subsystem.
#include "screen/BaseViewController.h"

namespace lz {

class GoodsViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
};

}  // namespace lz
