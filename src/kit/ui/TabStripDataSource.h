#pragma once
// How many items a tab strip shows and the title of each.
#include <cstddef>
#include <string>

namespace kit {

class TabStrip;

class TabStripDataSource {
 public:
  virtual ~TabStripDataSource() = default;
  virtual std::size_t numberOfItemsInTabStrip(TabStrip& tabStrip) = 0;
  virtual std::string tabStripTitleForItemAtIndex(TabStrip& tabStrip, std::size_t index) = 0;
};

}  // namespace kit
