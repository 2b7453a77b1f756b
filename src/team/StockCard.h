#pragma once
// A white stock card, as the stock figures screen and every subordinate's stock card show it:
// an icon and a caption on the left, a vertical separator, and right of it the three stock
// counters ("二维码库存", "终端销售库存", "最终库存"), one row each with its icon, title and count
// at the card's right edge and a hairline under each of the first two titles.
#include "kit/foundation/Json.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <array>
#include <functional>
#include <memory>

namespace lz {

struct StockCard {
  // The counter titles, top to bottom.
  static constexpr std::array<const char*, 3> kTitles{"二维码库存", "终端销售库存", "最终库存"};
  static constexpr double kHeight = 110;

  // The card with every part in it, the caption "我的库存" and the counts "0".
  static StockCard make();

  // The card across the top of `container`, 110 high; `separatorLeft` places the separator's
  // left edge (the screen puts it after the caption, a cell at a fixed distance).
  void placeIn(const std::shared_ptr<kit::View>& container,
               const std::function<void(kit::ConstraintMaker&)>& separatorLeft) const;
  // The counts of a stock record's `codeStock`, `retailStock` and `lastStock`.
  void showCounts(const kit::Json& record) const;

  std::shared_ptr<kit::View> myInventoryView;
  std::shared_ptr<kit::ImageView> mineIconImageView;
  std::shared_ptr<kit::Label> mineLabel;
  std::shared_ptr<kit::View> lineView;
  std::shared_ptr<kit::ImageView> qrCodeIconImageView;
  std::shared_ptr<kit::Label> qrCodeLabel;
  std::shared_ptr<kit::Label> qrCodeCountLabel;
  std::shared_ptr<kit::View> line1View;
  std::shared_ptr<kit::ImageView> saleIconImageView;
  std::shared_ptr<kit::Label> saleLabel;
  std::shared_ptr<kit::Label> saleCountLabel;
  std::shared_ptr<kit::View> line2View;
  std::shared_ptr<kit::ImageView> lastIconImageView;
  std::shared_ptr<kit::Label> lastLabel;
  std::shared_ptr<kit::Label> lastCountLabel;

 private:
  struct CounterRow {
    const std::shared_ptr<kit::ImageView>& icon;
    const std::shared_ptr<kit::Label>& title;
    const std::shared_ptr<kit::Label>& count;
  };
  void placeCounters() const;
};

}  // namespace lz
