/*
 * Shows one rebate record as a table cell: order number and state on top, then a line, three
 * detail lines with a button beside them, and a coloured strip at the bottom. The constructor adds
 * the parts and fixes their layout once. configureForCell() then only changes texts, so it can be
 * called again for each record the cell is reused for.
 */
#include "team/RebateTableViewCell.h"

#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "team/TeamStyle.h"

#include <initializer_list>

namespace lz {

namespace {

// The format needs exactly one %s. The record's value goes in as the argument and not as the
// format, so a percent sign in the data is printed as it is.
std::string rebateText(const char* format, const kit::Json& record, const char* key) {
  return kit::format(format, kit::value::description(kit::field(record, key)).c_str());
}

}  // namespace

RebateTableViewCell::RebateTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  // The list's element type is spelled out because labels, plain views and the button must all be
  // converted to kit::View pointers.
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
           orderNoLabel(), stateLabel(), lineView(), nameLabel(), priceLabel(), dateLabel(), rebateButton(),
           line1View()}) {
    contentView()->addSubview(part);
  }
  // Runs after the loop because the constraints tie the parts to contentView() and to one another.
  layoutPageSubviews();
}

// Sets all five texts on each call, so a reused cell keeps nothing of the record it showed before.
void RebateTableViewCell::configureForCell(const kit::Json& record) {
  orderNoLabel()->setText(rebateText("订单号：%s", record, "order_sn"));
  stateLabel()->setText(kit::value::description(kit::field(record, "status_name")));
  nameLabel()->setText(rebateText("返利对象：%s", record, "cid_name"));
  priceLabel()->setText(rebateText("返利金额：%s", record, "rebate_money"));
  dateLabel()->setText(rebateText("下单时间：%s", record, "finish_time"));
}

void RebateTableViewCell::layoutPageSubviews() {
  auto content = contentView();
  // The parts hang from the top in a chain, each 10 below the last, and take their height from
  // their text. With labels 20 high, the chain ends at 131, and the bottom strip brings the least
  // row height to 151.
  orderNoLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(20);
    make.top().equalTo(content).offset(10);
  });
  stateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(content).offset(-10);
    // Follows the order number's centre, so the state stays on that line whatever the label's
    // height.
    make.centerY().equalTo(orderNoLabel());
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content);
    make.height().equalTo(1);
    make.top().equalTo(orderNoLabel()->bottomAnchor()).offset(10);
  });
  nameLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(20);
    make.top().equalTo(lineView()->bottomAnchor()).offset(10);
  });
  priceLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(20);
    make.top().equalTo(nameLabel()->bottomAnchor()).offset(10);
  });
  dateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(20);
    make.top().equalTo(priceLabel()->bottomAnchor()).offset(10);
  });
  rebateButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().equalTo(80);
    make.height().equalTo(40);
    make.right().equalTo(content).offset(-10);
    // Centred on the price line, the 40 high button reaches 20 above and below that line's middle.
    make.centerY().equalTo(priceLabel());
  });
  line1View()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Tied to the bottom edge and not to the date label, so extra row height opens up between the
    // two.
    make.left().right().bottom().equalTo(content);
    make.height().equalTo(20);
  });
}

const std::shared_ptr<kit::Label>& RebateTableViewCell::orderNoLabel() {
  return lazy(orderNoLabel_, [] { return TeamStyle::label(); });
}
const std::shared_ptr<kit::Label>& RebateTableViewCell::stateLabel() {
  return lazy(stateLabel_, [] {
    auto made = TeamStyle::label();
    // The label is pinned only at its right edge, so a longer state text grows to the left.
    made->setTextAlignment(kit::TextAlignment::Right);
    return made;
  });
}
const std::shared_ptr<kit::View>& RebateTableViewCell::lineView() {
  return lazy(lineView_, [] { return TeamStyle::line(); });
}
const std::shared_ptr<kit::Label>& RebateTableViewCell::nameLabel() {
  return lazy(nameLabel_, [] { return TeamStyle::label(); });
}
const std::shared_ptr<kit::Label>& RebateTableViewCell::priceLabel() {
  return lazy(priceLabel_, [] { return TeamStyle::label(); });
}
const std::shared_ptr<kit::Label>& RebateTableViewCell::dateLabel() {
  return lazy(dateLabel_, [] { return TeamStyle::label(); });
}
const std::shared_ptr<kit::Button>& RebateTableViewCell::rebateButton() {
  return lazy(rebateButton_, [] {
    auto made = std::make_shared<kit::Button>();
    made->setTitle("返利");
    made->setTitleColor(kit::Color::whiteColor());
    made->setBackgroundColor(TeamStyle::kButtonColor);
    made->setCornerRadius(5);
    return made;
  });
}
const std::shared_ptr<kit::View>& RebateTableViewCell::line1View() {
  // Uses the list colour instead of the line's default, so the strip looks like a gap between
  // cells.
  return lazy(line1View_, [] { return TeamStyle::line(TeamStyle::kListColor); });
}

}  // namespace lz
