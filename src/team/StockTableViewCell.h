#pragma once
// One subordinate's stock card: its name beside the icon and its three stock counters.
#include "kit/foundation/Json.h"
#include "kit/ui/TableViewCell.h"
#include "team/StockCard.h"

#include <memory>
#include <string>

namespace lz {

class StockTableViewCell : public kit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "StockCell";
  static constexpr double kRowHeight = 120;

  explicit StockTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                              std::string reuseIdentifier = kReuseIdentifier);

  // A stock record: `cid_name`, `codeStock`, `retailStock`, `lastStock`.
  void configureForCell(const kit::Json& record);

  const StockCard& stockCard() const { return stockCard_; }

 private:
  void layoutPageSubviews();

  StockCard stockCard_ = StockCard::make();
};

}  // namespace lz
