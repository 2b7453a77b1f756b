#pragma once
// One box of a CorePasswordView: white, a faint frame, a large bold black dot as its title
// when its digit is typed. It takes no touches, so they reach the hidden field beneath.
#include "kit/ui/Button.h"

namespace lz {

class CorePasswordBtn : public kit::Button {
 public:
  CorePasswordBtn();
  explicit CorePasswordBtn(kit::Rect frame);

 private:
  void viewPrepare();
};

}  // namespace lz
