/*
 * Builds the views of a trace row once and refills them for whichever row the cell is reused for.
 * The constructor sets fonts and the label constraints, which stay; configureForCell sets all that
 * depends on the row, so nothing of an earlier row remains.
 */
#include "delivery/ShippingTableViewCell.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"

namespace lz {

namespace {

constexpr double kTraceFirstMarker = 20;
constexpr double kTraceLaterMarker = 10;
constexpr double kTraceBlankMarker = 40;

}  // namespace

ShippingTableViewCell::ShippingTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)),
      statusImageView_(std::make_shared<kit::ImageView>()),
      statusLabel_(std::make_shared<kit::Label>()),
      dateLabel_(std::make_shared<kit::Label>()) {
  statusLabel_->setFont(kit::Font::systemFontOfSize(12));
  statusLabel_->setNumberOfLines(0);
  dateLabel_->setFont(kit::Font::systemFontOfSize(12));
  auto content = contentView();
  content->addSubview(statusImageView_);
  content->addSubview(statusLabel_);
  content->addSubview(dateLabel_);
  placeMarker(kTraceBlankMarker);
  statusLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    // The text hangs on the marker's right edge and so moves with its size: it starts at 20 + 20 +
    // 10 = 50 in row 0 and at 20 + 10 + 10 = 40 in later rows.
    make.left().equalTo(statusImageView_->rightAnchor()).offset(10);
    make.top().equalToSuperview().offset(10);
    make.right().equalToSuperview().offset(-10);
  });
  dateLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(statusLabel_);
    make.top().equalTo(statusLabel_->bottomAnchor()).offset(5);
  });
}

// The constraints are remade, not added to, because the constructor has already set a side of 40
// and reuse may switch between 20 and 10; two sides at once would conflict.
void ShippingTableViewCell::placeMarker(double side) {
  statusImageView_->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalToSuperview().offset(20);
    make.centerY().equalToSuperview();
    make.width().height().equalTo(side);
  });
}

void ShippingTableViewCell::configureForCell(const kit::Json& trace, long index) {
  statusLabel_->setText(kit::value::description(kit::field(trace, "AcceptStation")));
  dateLabel_->setText(kit::value::description(kit::field(trace, "AcceptTime")));
  const bool newest = index == 0;
  statusImageView_->setImage(kit::Image::named(newest ? "wl-d" : "wl-d2"));
  placeMarker(newest ? kTraceFirstMarker : kTraceLaterMarker);
  const kit::Color color = newest ? kNewestColor : kEarlierColor;
  statusLabel_->setTextColor(color);
  dateLabel_->setTextColor(color);
}

}  // namespace lz
