#include "payment/ChargeViewController.h"

namespace lz {

void ChargeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("充值");
  if (!isHome_) setupBackButton();
}

}  // namespace lz
