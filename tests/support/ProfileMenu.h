#pragma once
// Reaching a row of the profile tab's menu as a person does: scrolled into the middle of the
// list, then tapped. Shared by the journeys and the render benchmark.
#include "content/MineViewController.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/TableView.h"
#include "support/ScreenDriver.h"

#include <cstddef>
#include <string>

namespace lz::test {

// Taps the menu row titled `title`; answers false when the menu has no such row or the tap
// found nothing to take it.
inline bool tapProfileMenuRow(::test::ScreenDriver& driver, MineViewController& profile, const std::string& title) {
  auto menu = profile.mineTableView();
  const auto& sections = profile.dataArray();
  for (std::size_t section = 0; section < sections.size(); ++section) {
    for (std::size_t row = 0; row < sections[section].size(); ++row) {
      if (sections[section][row].text != title) continue;
      const auto path = kit::IndexPath::forRow(static_cast<long>(row), static_cast<long>(section));
      menu->scrollToRowAtIndexPath(path, kit::TableViewScrollPosition::Middle, false);
      driver.pump();
      return driver.tap(menu->cellForRowAtIndexPath(path));
    }
  }
  return false;
}

}  // namespace lz::test
