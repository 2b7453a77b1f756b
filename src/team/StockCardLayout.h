#pragma once
// The three stock counters of a stock card ("二维码库存", "终端销售库存", "最终库存"), as the
// stock figures screen and the subordinates' stock cards place them: one row per counter right
// of the card's vertical separator, icon, title and the count at the card's right edge, with a
// hairline under each of the first two titles.
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <array>
#include <memory>

namespace lz {

class StockCardLayout {
 public:
  struct Row {
    std::shared_ptr<kit::ImageView> icon;
    std::shared_ptr<kit::Label> title;
    std::shared_ptr<kit::Label> count;
  };

  // The counter titles, top to bottom.
  static constexpr std::array<const char*, 3> kTitles{"二维码库存", "终端销售库存", "最终库存"};

  static void place(const std::shared_ptr<kit::View>& card, const std::shared_ptr<kit::View>& separator,
                    const std::array<Row, 3>& rows, const std::array<std::shared_ptr<kit::View>, 2>& lines);
};

}  // namespace lz
