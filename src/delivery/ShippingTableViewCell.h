#pragma once
// One event of the logistics trace: a marker, the event's text and its time. The newest
// event (row 0) is green with the larger marker "wl-d"; the others grey with "wl-d2".
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "screen/Palette.h"

#include <memory>
#include <string>

namespace lz {

class ShippingTableViewCell : public kit::TableViewCell {
 public:
  static constexpr kit::Color kNewestColor = palette::kGreen;
  static constexpr kit::Color kEarlierColor = kit::Color::rgb(130, 130, 130);

  ShippingTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<kit::ImageView>& statusImageView() const { return statusImageView_; }
  const std::shared_ptr<kit::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<kit::Label>& dateLabel() const { return dateLabel_; }

  // Fills the cell from one trace entry ("AcceptStation", "AcceptTime") and its row.
  void configureForCell(const kit::Json& trace, long index);

 private:
  void placeMarker(double side);

  std::shared_ptr<kit::ImageView> statusImageView_;
  std::shared_ptr<kit::Label> statusLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
};

}  // namespace lz
