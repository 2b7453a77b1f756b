/*
 * Shows one order as a card: head, goods rows, totals line and two buttons. The constructor adds
 * the views, made on first use, and lays them out as if there were no goods. `configureForCell`
 * then swaps the goods rows and ties everything under them to the last one. It takes the former
 * rows out first, so a card can be filled again for another order.
 */
#include "orders/OrderCell.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "orders/OrderTotalLine.h"
#include "screen/Lazy.h"

#include <array>

namespace lz {

namespace {

constexpr double kCardInset = 15;
constexpr double kCardTop = 10;
constexpr double kCardGap = 20;
constexpr double kCardFontSize = 12;
constexpr double kCardButtonWidth = 90;
constexpr double kCardButtonHeight = 30;

std::shared_ptr<kit::Label> orderCardLabel(const char* text, kit::Color color = kit::Color::blackColor()) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(kCardFontSize));
  label->setTextColor(color);
  return label;
}

std::shared_ptr<kit::Button> orderCardButton() {
  auto button = std::make_shared<kit::Button>();
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(kCardFontSize));
  button->setTitleColor(kit::Color::blackColor());
  button->setBorderWidth(1);
  button->setBorderColor(OrderCell::kLineColor);
  button->setCornerRadius(3);
  return button;
}

std::shared_ptr<kit::View> orderCardLine() {
  auto line = std::make_shared<kit::View>();
  line->setBackgroundColor(OrderCell::kLineColor);
  return line;
}

// The card's own state codes: whether the left button shows, the titles, and the name.
struct CardState {
  // Compared as text with the order's status written in decimal digits.
  const char* code;
  bool leftShown;
  const char* leftTitle;  // null: left as it was
  const char* rightTitle;
  const char* name;
};

constexpr std::array<CardState, 4> kCardStates = {{
    {"1", false, nullptr, "发货提醒", "待发货"},
    {"2", true, "查看物流", "确认收货", "已发货"},
    {"3", true, "查看物流", "删除订单", "已完成"},
    {"4", false, nullptr, "提醒审核", "待审核"},
}};

}  // namespace

OrderCell::OrderCell(kit::Rect frame) : kit::CollectionViewCell(frame) {
  setBackgroundColor(kit::Color::whiteColor());
  auto content = contentView();
  content->addSubview(iconImageView());
  content->addSubview(orderNoLabel());
  content->addSubview(orderStatusLabel());
  content->addSubview(lineView());
  // Added before any goods row exists, so that the band lies behind the rows put in later.
  content->addSubview(goodsView());
  content->addSubview(totalLabel());
  content->addSubview(line2View());
  content->addSubview(cell1Button());
  content->addSubview(cell2Button());
  // Comes last, since the constraints tie these views to the content view and to one another, and
  // all of them must be in place by then.
  layoutPageSubviews();
}

const std::shared_ptr<kit::ImageView>& OrderCell::iconImageView() {
  return lazy(iconImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("orderListIcon")); });
}

const std::shared_ptr<kit::Label>& OrderCell::orderNoLabel() {
  // The number is a sample that stands until `configureForCell` puts in the order's own text.
  return lazy(orderNoLabel_, [] { return orderCardLabel("订单号：20151212000", kGreyTextColor); });
}

const std::shared_ptr<kit::Label>& OrderCell::orderStatusLabel() {
  return lazy(orderStatusLabel_, [] {
    auto label = orderCardLabel("代付款");
    label->setTextAlignment(kit::TextAlignment::Right);
    return label;
  });
}

const std::shared_ptr<kit::View>& OrderCell::lineView() { return lazy(lineView_, [] { return orderCardLine(); }); }

const std::shared_ptr<kit::View>& OrderCell::goodsView() {
  return lazy(goodsView_, [] {
    auto band = std::make_shared<kit::View>();
    band->setBackgroundColor(kit::Color::whiteColor());
    return band;
  });
}

const std::shared_ptr<kit::Label>& OrderCell::totalLabel() {
  return lazy(totalLabel_, [] {
    auto label = orderCardLabel("");
    label->setTextAlignment(kit::TextAlignment::Right);
    return label;
  });
}

const std::shared_ptr<kit::View>& OrderCell::line2View() { return lazy(line2View_, [] { return orderCardLine(); }); }

const std::shared_ptr<kit::Button>& OrderCell::cell1Button() { return lazy(cell1Button_, [] { return orderCardButton(); }); }

const std::shared_ptr<kit::Button>& OrderCell::cell2Button() { return lazy(cell2Button_, [] { return orderCardButton(); }); }

void OrderCell::layoutPageSubviews() {
  auto content = contentView();
  // The head does not depend on the goods, so its constraints are made once and kept; what moves
  // with the number of rows is left to `placeLowerPart`.
  iconImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(kCardInset);
    make.top().equalTo(content).offset(kCardTop);
  });
  orderNoLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(iconImageView()->rightAnchor()).offset(5);
    make.top().equalTo(content).offset(kCardTop);
  });
  orderStatusLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(content).offset(kCardTop);
    make.right().equalTo(content).offset(-kCardInset);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content);
    make.top().equalTo(orderNoLabel()->bottomAnchor()).offset(kCardTop);
    make.height().equalTo(1);
  });
  // With no rows yet the head's line itself is the view above, so the goods band starts and ends
  // at the line's bottom and has no height.
  placeLowerPart(lineView());
}

// The goods band lies behind the goods rows; the totals line, its line and the buttons stand
// under the last row as on a list row.
void OrderCell::placeLowerPart(const std::shared_ptr<kit::View>& above) {
  auto content = contentView();
  // Remade rather than made, here and below: this runs again for every order, and the old
  // constraints would still tie these views to a row that has been removed.
  goodsView()->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content);
    make.top().equalTo(lineView()->bottomAnchor());
    make.bottom().equalTo(above->bottomAnchor());
  });
  totalLabel()->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content).inset(kCardInset);
    make.top().equalTo(above->bottomAnchor()).offset(kCardGap);
  });
  line2View()->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content);
    make.top().equalTo(totalLabel()->bottomAnchor()).offset(kCardGap);
    make.height().equalTo(1);
  });
  // The buttons are placed from the right edge. In a card 375 points wide the right one spans 265
  // to 355 and the left one 155 to 245; the right one keeps its place when the left is hidden.
  cell2Button()->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(line2View()->bottomAnchor()).offset(10);
    make.right().equalTo(content).offset(-kCardGap);
    make.size().equalTo(kit::Size{kCardButtonWidth, kCardButtonHeight});
  });
  cell1Button()->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(cell2Button());
    make.right().equalTo(cell2Button()->leftAnchor()).offset(-kCardGap);
    make.size().equalTo(kit::Size{kCardButtonWidth, kCardButtonHeight});
  });
}

void OrderCell::configureForCell(const OrderModel& order) {
  // Must come before `goodsRows_` is replaced: the list is how the card finds its former rows, and
  // any left in the content view would show under the new ones.
  for (const auto& row : goodsRows_) row->removeFromSuperview();
  goodsRows_ = OrderGoodsInfoView::stack(contentView(), order.items, lineView(), 0, OrderGoodsInfoView::cardLook());
  // An order without items has no last row to take, so the lower part moves up to the head's line.
  placeLowerPart(goodsRows_.empty() ? lineView() : goodsRows_.back());
  orderNoLabel()->setText(order.orderId);
  orderStatusLabel()->setText(order.statusText);
  // Sets the buttons only; the name it returns is not used, as the label shows the order's own
  // status text.
  checkStatusAndSetButton(std::to_string(order.status));
  totalLabel()->setText(OrderTotalLine::text(order));
}

// The first entry with this code decides. "2" shows the left button as "查看物流" and titles the right
// one "确认收货"; "1" hides the left button and titles the right one "发货提醒". A code outside the table
// changes neither button and answers "全部".
std::string OrderCell::checkStatusAndSetButton(const std::string& status) {
  for (const CardState& state : kCardStates) {
    if (status != state.code) continue;
    cell1Button()->setHidden(!state.leftShown);
    // A null title must not reach `setTitle`; the entries without one also hide the button, so its
    // earlier title is not seen.
    if (state.leftTitle) cell1Button()->setTitle(state.leftTitle);
    cell2Button()->setTitle(state.rightTitle);
    return state.name;
  }
  return "全部";
}

}  // namespace lz
