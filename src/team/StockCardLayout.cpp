/*
 * Places three counter rows in a card from views the caller hands in, keeping no state and
 * creating, nesting or filling nothing. Rows chain downwards: each title sets the hairline below
 * it, and that hairline sets the next icon.
 */
#include "team/StockCardLayout.h"

#include "kit/ui/ConstraintMaker.h"

namespace lz {

namespace {

constexpr double kStockRowGap = 10;
constexpr double kStockTitleGap = 5;

}  // namespace

void StockCardLayout::place(const std::shared_ptr<kit::View>& card, const std::shared_ptr<kit::View>& separator,
                            const std::array<Row, 3>& rows, const std::array<std::shared_ptr<kit::View>, 2>& lines) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    row.icon->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(separator->leftAnchor()).offset(kStockRowGap);
      if (i == 0) {
        make.top().equalTo(card).offset(kStockRowGap);
      } else {
        make.top().equalTo(lines[i - 1]->topAnchor()).offset(kStockRowGap);
      }
    });
    row.title->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(row.icon->rightAnchor()).offset(kStockTitleGap);
      make.centerY().equalTo(row.icon);
    });
    row.count->makeConstraints([&](kit::ConstraintMaker& make) {
      make.right().equalTo(card).offset(-kStockRowGap);
      make.centerY().equalTo(row.icon);
    });
    // Only rows 0 and 1 have a line; row 2 ends the chain.
    if (i >= lines.size()) continue;
    lines[i]->makeConstraints([&](kit::ConstraintMaker& make) {
      make.height().equalTo(1);
      make.left().equalTo(separator->leftAnchor()).offset(kStockRowGap);
      make.right().equalTo(card);
      make.top().equalTo(row.title->bottomAnchor()).offset(kStockRowGap);
    });
  }
}

}  // namespace lz
