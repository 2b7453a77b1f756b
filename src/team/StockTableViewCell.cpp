#include "team/StockTableViewCell.h"

#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "team/StockCardLayout.h"
#include "team/TeamStyle.h"

#include <initializer_list>

namespace lz {

namespace {

constexpr double kStockCardHeight = 110;
constexpr double kStockSeparatorLeft = 100;

}  // namespace

StockTableViewCell::StockTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(kit::Color::clearColor());
  contentView()->addSubview(myInventoryView());
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
           mineIconImageView(), mineLabel(), lineView(), qrCodeIconImageView(), qrCodeLabel(), qrCodeCountLabel(),
           line1View(), saleIconImageView(), saleLabel(), saleCountLabel(), line2View(), lastIconImageView(),
           lastLabel(), lastCountLabel()}) {
    myInventoryView()->addSubview(part);
  }
  layoutPageSubviews();
}

void StockTableViewCell::configureForCell(const kit::Json& record) {
  mineLabel()->setText(kit::value::description(kit::field(record, "cid_name")));
  qrCodeCountLabel()->setText(TeamStyle::countText(kit::field(record, "codeStock")));
  saleCountLabel()->setText(TeamStyle::countText(kit::field(record, "retailStock")));
  lastCountLabel()->setText(TeamStyle::countText(kit::field(record, "lastStock")));
}

void StockTableViewCell::layoutPageSubviews() {
  auto content = contentView();
  auto card = myInventoryView();
  card->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(content);
    make.height().equalTo(kStockCardHeight);
  });
  mineIconImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(card).offset(20);
    make.centerY().equalTo(card);
  });
  mineLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(mineIconImageView()->rightAnchor()).offset(5);
    make.centerY().equalTo(card);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().equalTo(1);
    make.top().bottom().equalTo(card);
    make.left().equalTo(content).offset(kStockSeparatorLeft);
  });
  StockCardLayout::place(card, lineView(),
                         {StockCardLayout::Row{qrCodeIconImageView(), qrCodeLabel(), qrCodeCountLabel()},
                          StockCardLayout::Row{saleIconImageView(), saleLabel(), saleCountLabel()},
                          StockCardLayout::Row{lastIconImageView(), lastLabel(), lastCountLabel()}},
                         {line1View(), line2View()});
}

const std::shared_ptr<kit::View>& StockTableViewCell::myInventoryView() {
  return lazy(myInventoryView_, [] { return TeamStyle::whiteView(); });
}
const std::shared_ptr<kit::ImageView>& StockTableViewCell::mineIconImageView() {
  return lazy(mineIconImageView_, [] { return PageStyle::icon("icon4"); });
}
const std::shared_ptr<kit::Label>& StockTableViewCell::mineLabel() {
  return lazy(mineLabel_, [] { return TeamStyle::label("我的库存"); });
}
const std::shared_ptr<kit::View>& StockTableViewCell::lineView() {
  return lazy(lineView_, [] { return TeamStyle::line(); });
}
const std::shared_ptr<kit::ImageView>& StockTableViewCell::qrCodeIconImageView() {
  return lazy(qrCodeIconImageView_, [] { return PageStyle::icon("orderListIcon"); });
}
const std::shared_ptr<kit::Label>& StockTableViewCell::qrCodeLabel() {
  return lazy(qrCodeLabel_, [] { return TeamStyle::label(StockCardLayout::kTitles[0]); });
}
const std::shared_ptr<kit::Label>& StockTableViewCell::qrCodeCountLabel() {
  return lazy(qrCodeCountLabel_, [] { return TeamStyle::countLabel(); });
}
const std::shared_ptr<kit::View>& StockTableViewCell::line1View() {
  return lazy(line1View_, [] { return TeamStyle::line(); });
}
const std::shared_ptr<kit::ImageView>& StockTableViewCell::saleIconImageView() {
  return lazy(saleIconImageView_, [] { return PageStyle::icon("orderListIcon"); });
}
const std::shared_ptr<kit::Label>& StockTableViewCell::saleLabel() {
  return lazy(saleLabel_, [] { return TeamStyle::label(StockCardLayout::kTitles[1]); });
}
const std::shared_ptr<kit::Label>& StockTableViewCell::saleCountLabel() {
  return lazy(saleCountLabel_, [] { return TeamStyle::countLabel(); });
}
const std::shared_ptr<kit::View>& StockTableViewCell::line2View() {
  return lazy(line2View_, [] { return TeamStyle::line(); });
}
const std::shared_ptr<kit::ImageView>& StockTableViewCell::lastIconImageView() {
  return lazy(lastIconImageView_, [] { return PageStyle::icon("orderListIcon"); });
}
const std::shared_ptr<kit::Label>& StockTableViewCell::lastLabel() {
  return lazy(lastLabel_, [] { return TeamStyle::label(StockCardLayout::kTitles[2]); });
}
const std::shared_ptr<kit::Label>& StockTableViewCell::lastCountLabel() {
  return lazy(lastCountLabel_, [] { return TeamStyle::countLabel(); });
}

}  // namespace lz
