/*
 * Builds the card in two stages: make() creates the views and nests them, then placeIn() ties them
 * together with constraints, and showCounts() may fill the figures at any time after make().
 * Everything inside the card hangs on the vertical separator, whose left edge the caller decides,
 * so moving it moves the three counter rows too. Copies of a StockCard share the same views, since
 * its members are shared pointers.
 */
#include "team/StockCard.h"

#include "screen/PageStyle.h"
#include "team/TeamStyle.h"

#include <initializer_list>

namespace lz {

namespace {

// Used in both directions: between a row and its hairlines, and as the inset from the separator
// and from the card's right edge.
constexpr double kStockRowGap = 10;
constexpr double kStockTitleGap = 5;
constexpr const char* kCounterIcon = "orderListIcon";

}  // namespace

StockCard StockCard::make() {
  StockCard card;
  card.myInventoryView = TeamStyle::whiteView();
  card.mineIconImageView = PageStyle::icon("icon4");
  card.mineLabel = TeamStyle::label("我的库存");
  card.lineView = TeamStyle::line();
  card.qrCodeIconImageView = PageStyle::icon(kCounterIcon);
  card.qrCodeLabel = TeamStyle::label(kTitles[0]);
  card.qrCodeCountLabel = TeamStyle::countLabel();
  card.line1View = TeamStyle::line();
  card.saleIconImageView = PageStyle::icon(kCounterIcon);
  card.saleLabel = TeamStyle::label(kTitles[1]);
  card.saleCountLabel = TeamStyle::countLabel();
  card.line2View = TeamStyle::line();
  card.lastIconImageView = PageStyle::icon(kCounterIcon);
  card.lastLabel = TeamStyle::label(kTitles[2]);
  card.lastCountLabel = TeamStyle::countLabel();
  // The element type is spelled out because the list mixes image views, labels and plain views,
  // from which no single type could be deduced.
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
           card.mineIconImageView, card.mineLabel, card.lineView, card.qrCodeIconImageView, card.qrCodeLabel,
           card.qrCodeCountLabel, card.line1View, card.saleIconImageView, card.saleLabel, card.saleCountLabel,
           card.line2View, card.lastIconImageView, card.lastLabel, card.lastCountLabel}) {
    card.myInventoryView->addSubview(part);
  }
  return card;
}

// Does not add the card to the container; the caller does that beforehand, as StockTableViewCell
// does.
void StockCard::placeIn(const std::shared_ptr<kit::View>& container,
                        const std::function<void(kit::ConstraintMaker&)>& separatorLeft) const {
  const auto& card = myInventoryView;
  card->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(container);
    make.height().equalTo(kHeight);
  });
  mineIconImageView->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(card).offset(20);
    make.centerY().equalTo(card);
  });
  mineLabel->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(mineIconImageView->rightAnchor()).offset(5);
    make.centerY().equalTo(card);
  });
  lineView->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().equalTo(1);
    make.top().bottom().equalTo(card);
    // Width, top and bottom are set here but no left edge, so the callback must supply one or the
    // counters have nothing to line up with.
    separatorLeft(make);
  });
  placeCounters();
}

void StockCard::placeCounters() const {
  const std::array<CounterRow, 3> rows{CounterRow{qrCodeIconImageView, qrCodeLabel, qrCodeCountLabel},
                                       CounterRow{saleIconImageView, saleLabel, saleCountLabel},
                                       CounterRow{lastIconImageView, lastLabel, lastCountLabel}};
  const std::array<std::shared_ptr<kit::View>, 2> lines{line1View, line2View};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CounterRow& row = rows[i];
    row.icon->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(lineView->leftAnchor()).offset(kStockRowGap);
      if (i == 0) {
        make.top().equalTo(myInventoryView).offset(kStockRowGap);
      } else {
        make.top().equalTo(lines[i - 1]->topAnchor()).offset(kStockRowGap);
      }
    });
    row.title->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(row.icon->rightAnchor()).offset(kStockTitleGap);
      make.centerY().equalTo(row.icon);
    });
    row.count->makeConstraints([&](kit::ConstraintMaker& make) {
      make.right().equalTo(myInventoryView).offset(-kStockRowGap);
      make.centerY().equalTo(row.icon);
    });
    // Three rows share two lines: the last row has none below it, and lines[2] would be out of
    // range.
    if (i >= lines.size()) continue;
    lines[i]->makeConstraints([&](kit::ConstraintMaker& make) {
      make.height().equalTo(1);
      make.left().equalTo(lineView->leftAnchor()).offset(kStockRowGap);
      make.right().equalTo(myInventoryView);
      make.top().equalTo(row.title->bottomAnchor()).offset(kStockRowGap);
    });
  }
}

void StockCard::showCounts(const kit::Json& record) const {
  qrCodeCountLabel->setText(TeamStyle::countText(kit::field(record, "codeStock")));
  saleCountLabel->setText(TeamStyle::countText(kit::field(record, "retailStock")));
  lastCountLabel->setText(TeamStyle::countText(kit::field(record, "lastStock")));
}

}  // namespace lz
