#include "payment/UpdatePayPasswordViewController.h"

namespace lz {

void UpdatePayPasswordViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("修改支付密码");
  setupBackButton();
}

}  // namespace lz
