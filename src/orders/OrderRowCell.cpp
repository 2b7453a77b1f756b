/*
 * Lays out one order as a table row whose height depends on its number of goods lines. The
 * constructor makes the parts that every order has and fixes the head, then fill() writes the
 * texts, builds the goods rows and hangs the totals, second line and buttons below them. Until
 * fill() has run, the order number and everything under the first line have no position. The row
 * height is computed separately by heightFor(), so its fixed share and the distances used here
 * must be changed together.
 */
#include "orders/OrderRowCell.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "orders/OrderTotalLine.h"

namespace lz {

namespace {

constexpr double kRowSideInset = 15;
constexpr double kRowSmallGap = 5;
constexpr double kRowTotalGap = 20;
constexpr double kRowButtonGap = 20;
constexpr double kRowButtonTop = 10;
constexpr double kRowNumberTopWithAgentLine = 10;
constexpr double kRowFontSize = 12;
constexpr double kRowAgentFontSize = 10;

std::shared_ptr<kit::Label> orderRowLabel(double size, kit::Color color) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(size));
  label->setTextColor(color);
  return label;
}

std::shared_ptr<kit::View> orderRowBand(kit::Color color) {
  auto band = std::make_shared<kit::View>();
  band->setBackgroundColor(color);
  return band;
}

std::shared_ptr<kit::Button> orderRowButton() {
  auto button = std::make_shared<kit::Button>();
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(kRowFontSize));
  button->setTitleColor(kit::Color::blackColor());
  button->setBorderWidth(1);
  button->setBorderColor(OrderRowCell::kLineColor);
  button->setCornerRadius(3);
  return button;
}

}  // namespace

// An order with two goods lines is 170 + 2 * 120 = 410 high. Of the 170, the head, both thin
// lines, the gaps, the buttons and the grey band take 44 + 1 + 20 + 20 + 1 + 10 + 30 + 20 = 146,
// which leaves 24 for the totals text and the space under the buttons.
double OrderRowCell::heightFor(const OrderModel& order) {
  return kBareHeight + OrderGoodsInfoView::kHeight * static_cast<double>(order.items.size());
}

OrderRowCell::OrderRowCell(const Look& look, std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)), look_(look) {
  setBackgroundColor(kit::Color::whiteColor());
  setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  headView_ = orderRowBand(kit::Color::whiteColor());
  iconImageView_ = std::make_shared<kit::ImageView>(kit::Image::named("orderListIcon"));
  orderNoLabel_ = orderRowLabel(kRowFontSize, kGreyTextColor);
  applyOrderLabel_ = orderRowLabel(kRowAgentFontSize, kGreyTextColor);
  moreImageView_ = std::make_shared<kit::ImageView>(kit::Image::named("more"));
  orderStatusLabel_ = orderRowLabel(kRowFontSize, kit::Color::blackColor());
  orderStatusLabel_->setTextAlignment(kit::TextAlignment::Right);
  lineView_ = orderRowBand(kLineColor);
  totalLabel_ = orderRowLabel(kRowFontSize, kit::Color::blackColor());
  totalLabel_->setTextAlignment(kit::TextAlignment::Right);
  line2View_ = orderRowBand(kLineColor);
  lastView_ = orderRowBand(kGapColor);
  // The number of buttons is settled here, so buttonFromRight() can hand them out before the row
  // is filled.
  for (std::size_t i = 0; i < look_.buttonCount; ++i) buttons_.push_back(orderRowButton());

  headView_->addSubview(iconImageView_);
  headView_->addSubview(moreImageView_);
  headView_->addSubview(orderNoLabel_);
  headView_->addSubview(applyOrderLabel_);
  headView_->addSubview(orderStatusLabel_);
  auto content = contentView();
  content->addSubview(headView_);
  content->addSubview(lineView_);
  content->addSubview(totalLabel_);
  content->addSubview(line2View_);
  for (const auto& button : buttons_) content->addSubview(button);
  content->addSubview(lastView_);
  layoutHead();
}

std::shared_ptr<kit::Button> OrderRowCell::buttonFromRight(std::size_t position) const {
  return position < buttons_.size() ? buttons_[position] : nullptr;
}

// Places only what doesn't depend on the order. The arrow image is tied to the right edge of the
// order number, which fill() positions, so it follows the length of the number but stays centred
// in the head even when the number moves up.
void OrderRowCell::layoutHead() {
  auto content = contentView();
  headView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(content);
    make.height().equalTo(kHeadHeight);
  });
  iconImageView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(headView_).offset(kRowSideInset);
    make.centerY().equalTo(headView_);
  });
  moreImageView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(orderNoLabel_->rightAnchor()).offset(kRowSmallGap);
    make.centerY().equalTo(headView_);
  });
  orderStatusLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(headView_).offset(-kRowSideInset);
    make.centerY().equalTo(headView_);
  });
  lineView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content);
    make.top().equalTo(headView_->bottomAnchor());
    make.height().equalTo(1);
  });
}

void OrderRowCell::fill(const OrderModel& order, const Head& head) {
  orderModel_ = order;
  orderNoLabel_->setText(head.orderNumber);
  applyOrderLabel_->setText(head.agentLine.value_or(""));
  orderStatusLabel_->setText(order.statusText);
  totalLabel_->setText(OrderTotalLine::text(order));

  // The number leaves the centre only if there is a second line and the caller asked for the move;
  // the flag alone changes nothing.
  const bool movesUp = head.agentLine && head.numberMovesUp;
  orderNoLabel_->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(iconImageView_->rightAnchor()).offset(kRowSmallGap);
    if (movesUp) {
      make.top().equalTo(headView_).offset(kRowNumberTopWithAgentLine);
    } else {
      make.centerY().equalTo(headView_);
    }
  });
  applyOrderLabel_->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(orderNoLabel_);
    make.top().equalTo(orderNoLabel_->bottomAnchor()).offset(kRowSmallGap);
    // The height is forced to 0 only when the line is absent. A line that is present but empty
    // keeps its natural height.
    if (!head.agentLine) make.height().equalTo(0);
  });

  // Goods rows of an earlier fill are taken out of the view first, because replacing the vector
  // alone would leave them on screen under the new ones.
  for (const auto& row : goodsRows_) row->removeFromSuperview();
  goodsRows_ = OrderGoodsInfoView::stack(contentView(), order.items, lineView_, 0, look_.goods);
  // An order without goods lines hangs its lower part straight from the line under the head.
  placeLowerPart(goodsRows_.empty() ? lineView_ : goodsRows_.back());
}

// For one goods line, `above` ends at 44 + 1 + 120 = 165, so the totals text starts at 185.
void OrderRowCell::placeLowerPart(const std::shared_ptr<kit::View>& above) {
  auto content = contentView();
  totalLabel_->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content).inset(kRowSideInset);
    make.top().equalTo(above->bottomAnchor()).offset(kRowTotalGap);
  });
  line2View_->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content);
    make.top().equalTo(totalLabel_->bottomAnchor()).offset(kRowTotalGap);
    make.height().equalTo(1);
  });
  // Buttons are chained from right to left, which is what makes index 0 the rightmost. With a
  // width of 90, the first ends 20 from the right edge and the second 20 + 90 + 20 = 130 from it.
  // The chain ignores visibility, so a hidden button still keeps its place.
  std::shared_ptr<kit::View> rightNeighbour;
  for (const auto& button : buttons_) {
    button->remakeConstraints([&](kit::ConstraintMaker& make) {
      make.top().equalTo(line2View_->bottomAnchor()).offset(kRowButtonTop);
      make.size().equalTo(kit::Size{look_.buttonWidth, kButtonHeight});
      if (rightNeighbour) {
        make.right().equalTo(rightNeighbour->leftAnchor()).offset(-kRowButtonGap);
      } else {
        make.right().equalTo(content).offset(-kRowButtonGap);
      }
    });
    rightNeighbour = button;
  }
  // The band is pinned to the bottom of the row, not to the buttons, so any height left over shows
  // as white space above it.
  lastView_->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(content);
    make.height().equalTo(kRowTotalGap);
  });
}

}  // namespace lz
