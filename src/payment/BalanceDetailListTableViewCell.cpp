/*
 * Lays out and fills a table row with three labels: name on the left, amount beside it, date on
 * the right. The constructor builds the labels through their lazy accessors and fixes their places
 * once. Filling then changes just texts and the amount's colour, so a reused cell can be filled
 * again for another movement.
 */
#include "payment/BalanceDetailListTableViewCell.h"

#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"

namespace lz {

namespace {

// Shared base of the name and date labels: mid-grey text in the given size.
std::shared_ptr<kit::Label> movementLabel(double fontSize) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(fontSize));
  label->setTextColor(kit::Color::white(0.5));
  return label;
}

}  // namespace

BalanceDetailListTableViewCell::BalanceDetailListTableViewCell(kit::TableViewCellStyle style,
                                                               std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(palette::kPage);
  auto content = contentView();
  // The accessors create the labels here; the constraints below use the fields directly and rely
  // on that.
  content->addSubview(titleLabel());
  content->addSubview(moneyLabel());
  content->addSubview(dateLabel());
  titleLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(content);
    make.left().equalTo(content).offset(10);
  });
  moneyLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(content);
    // The amount starts where the name ends, so its position shifts with the width of the name.
    make.left().equalTo(titleLabel_->rightAnchor());
    make.width().equalTo(100);
    make.height().equalTo(20);
  });
  dateLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(content);
    make.right().equalTo(content).offset(-10);
    make.width().equalTo(100);
    make.height().equalTo(40);
  });
}

const std::shared_ptr<kit::Label>& BalanceDetailListTableViewCell::titleLabel() {
  return lazy(titleLabel_, [] { return movementLabel(16); });
}

const std::shared_ptr<kit::Label>& BalanceDetailListTableViewCell::moneyLabel() {
  // No colour is set here, because it depends on the movement and is chosen on each fill.
  return lazy(moneyLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    label->setFont(kit::Font::systemFontOfSize(16));
    return label;
  });
}

const std::shared_ptr<kit::Label>& BalanceDetailListTableViewCell::dateLabel() {
  return lazy(dateLabel_, [] {
    auto label = movementLabel(14);
    label->setTextAlignment(kit::TextAlignment::Right);
    // Two lines fit the 100 by 40 box, so a date too long for one line can wrap.
    label->setNumberOfLines(2);
    return label;
  });
}

void BalanceDetailListTableViewCell::configureForCell(const kit::Json& row) {
  const std::string symbol = kit::value::description(kit::field(row, "symbol"));
  titleLabel()->setText(kit::value::description(kit::field(row, "type_name")));
  moneyLabel()->setText(symbol + kit::value::description(kit::field(row, "money")));
  // Just an exact "+" is green: "+" with "12.50" shows "+12.50" in green, while "-" or any other
  // symbol gives red.
  moneyLabel()->setTextColor(symbol == "+" ? kit::Color::greenColor() : kit::Color::redColor());
  dateLabel()->setText(kit::value::description(kit::field(row, "created_at")));
}

}  // namespace lz
