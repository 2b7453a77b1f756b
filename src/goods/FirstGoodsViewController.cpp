#include "goods/FirstGoodsViewController.h"

namespace lz {

void FirstGoodsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("终端销售");
  setupBackButton();
}

}  // namespace lz
