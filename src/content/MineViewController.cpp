#include "content/MineViewController.h"

namespace lz {

void MineViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("个人中心");
}

}  // namespace lz
