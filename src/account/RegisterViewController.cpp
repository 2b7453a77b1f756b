#include "account/RegisterViewController.h"

namespace lz {

void RegisterViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("新用户注册");
  setupBackButton();
}

}  // namespace lz
