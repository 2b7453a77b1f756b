#include "content/HomeViewController.h"

namespace lz {

void HomeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("首页");
}

}  // namespace lz
