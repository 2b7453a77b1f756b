#include "account/LoginViewController.h"

namespace lz {

void LoginViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("登录");
  setupBackButton();
}

}  // namespace lz
