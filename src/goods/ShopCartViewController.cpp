#include "goods/ShopCartViewController.h"

namespace lz {

void ShopCartViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("购物车");
  if (!isHome_) setupBackButton();
}

}  // namespace lz
