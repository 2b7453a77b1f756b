/*
 * Wraps one StockCard in a clear table cell, laid out once at construction; configureForCell then
 * rewrites the caption and all three counts, so nothing stays from an earlier record.
 */
#include "team/StockTableViewCell.h"

#include "kit/foundation/Value.h"

namespace lz {

namespace {

// Fixed, so separators line up between cells however long the names are.
constexpr double kStockSeparatorLeft = 100;

}  // namespace

StockTableViewCell::StockTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(kit::Color::clearColor());
  contentView()->addSubview(stockCard_.myInventoryView);
  layoutPageSubviews();
}

void StockTableViewCell::configureForCell(const kit::Json& record) {
  stockCard_.mineLabel->setText(kit::value::description(kit::field(record, "cid_name")));
  stockCard_.showCounts(record);
}

void StockTableViewCell::layoutPageSubviews() {
  auto content = contentView();
  stockCard_.placeIn(content, [&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(kStockSeparatorLeft);
  });
}

}  // namespace lz
