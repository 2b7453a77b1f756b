#pragma once
// A row of the agent's own orders: the order number as it came, the state, "代发订单：%@" with
// the linked order's number under it when the order is linked to a drop-shipping request,
// the goods rows, the totals line, and two buttons (left `cell1Button`, right `cell2Button`)
// that the list titles and wires.
#include "orders/OrderRowCell.h"

#include <string>

namespace lz {

class MyOrderTableViewCell : public OrderRowCell {
 public:
  explicit MyOrderTableViewCell(std::string reuseIdentifier = {});

  // Fills the row for one order; a row is filled once, right after it is made.
  void configureForCell(const OrderModel& order);

  std::shared_ptr<kit::Button> cell1Button() const { return buttonFromRight(1); }
  std::shared_ptr<kit::Button> cell2Button() const { return buttonFromRight(0); }
};

}  // namespace lz
