#pragma once
// The login screen, pushed by the welcome screen.
// For now a titled screen; its own features come with its subsystem.
#include "app/BaseViewController.h"

namespace lz {

class LoginViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
};

}  // namespace lz
