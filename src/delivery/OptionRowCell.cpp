/*
 * Supplies the table, the row count and the cells for a list of JSON dictionaries, so a screen
 * keeps just its rows and the key to show. The identifier given to makeTable() has to be passed to
 * cell() again, since the cell factory is registered under it.
 */
#include "delivery/OptionRowCell.h"

#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"

namespace lz {

OptionRowCell::OptionRowCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)), lineView_(std::make_shared<kit::View>()) {
  lineView_->setBackgroundColor(kLineColor);
  contentView()->addSubview(lineView_);
  lineView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalToSuperview();
    // In a row 44 points high the line covers 42 to 43, leaving one point free below it.
    make.bottom().equalToSuperview().offset(-1);
    make.height().equalTo(1);
  });
}

std::shared_ptr<kit::TableView> OptionRowCell::makeTable(const std::string& reuseIdentifier) {
  auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
  table->setBackgroundColor(kit::Color::clearColor());
  // Each cell draws its own line, so the table's separators would double it.
  table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
  table->registerCellFactory(reuseIdentifier, [](const std::string& identifier) {
    return std::make_shared<OptionRowCell>(kit::TableViewCellStyle::Default, identifier);
  });
  return table;
}

long OptionRowCell::rowCount(const kit::Json& rows) { return rows.is_array() ? static_cast<long>(rows.size()) : 0; }

std::shared_ptr<kit::TableViewCell> OptionRowCell::cell(kit::TableView& table, const std::string& reuseIdentifier,
                                                        const kit::Json& row, const std::string& key) {
  auto made = table.dequeueReusableCellWithIdentifier(reuseIdentifier);
  if (!made) made = std::make_shared<OptionRowCell>(kit::TableViewCellStyle::Default, reuseIdentifier);
  // Set on every call, because a reused cell still holds the text of its former row.
  made->textLabel()->setText(kit::value::description(kit::field(row, key)));
  return made;
}

}  // namespace lz
