#pragma once
// A row of the option lists (freight options, couriers, provinces): the standard single
// title, and across the full width a one-point line whose bottom sits one point above the
// row's bottom edge.
#include "kit/foundation/Json.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class OptionRowCell : public kit::TableViewCell {
 public:
  static constexpr kit::Color kLineColor = kit::Color::rgb(212, 212, 212);

  OptionRowCell(kit::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<kit::View>& lineView() const { return lineView_; }

  // A plain-style table without lines of its own on a clear background, whose rows are
  // OptionRowCells under `reuseIdentifier`.
  static std::shared_ptr<kit::TableView> makeTable(const std::string& reuseIdentifier);
  // The rows of a reply's "result": a list, else none.
  static long rowCount(const kit::Json& rows);
  // The row's cell showing the dictionary's value under `key` ("%@").
  static std::shared_ptr<kit::TableViewCell> cell(kit::TableView& table, const std::string& reuseIdentifier,
                                                  const kit::Json& row, const std::string& key);

 private:
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
