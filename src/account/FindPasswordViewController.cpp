#include "account/FindPasswordViewController.h"

namespace lz {

void FindPasswordViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("找回密码");
  setupBackButton();
}

}  // namespace lz
