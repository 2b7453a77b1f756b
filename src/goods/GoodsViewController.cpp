#include "goods/GoodsViewController.h"

namespace lz {

void GoodsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("产品列表");
  setupBackButton();
}

}  // namespace lz
