#include "orders/MyChildOrderViewController.h"

namespace lz {

void MyChildOrderViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setIsExtendLayout(false);
  setTitle("我的下级订单");
  setupBackButton();
}

}  // namespace lz
