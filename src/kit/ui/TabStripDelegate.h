#pragma once
// What a tab strip tells its delegate: the item a person tapped (also the selected one).
#include <cstddef>

namespace kit {

class TabStrip;

class TabStripDelegate {
 public:
  virtual ~TabStripDelegate() = default;
  virtual void tabStripDidSelectItemAtIndex(TabStrip& tabStrip, std::size_t index) {
    (void)tabStrip, (void)index;
  }
};

}  // namespace kit
