#pragma once
// A row of the subordinates' orders: "订单号：%@", the state, "代发订单：%@" with the linked
// drop-shipping order's number under the number (which then moves up) when the order is
// linked to such a request, the goods rows, the totals line, and three buttons standing
// right to left as `cell2Button`, `cell1Button`, `cell3Button`, which the list titles, shows
// and wires.
#include "orders/OrderRowCell.h"

#include <string>

namespace lz {

class MyChildOrderTableViewCell : public OrderRowCell {
 public:
  explicit MyChildOrderTableViewCell(std::string reuseIdentifier = {});

  // Fills the row for one order; a row is filled once, right after it is made.
  void configureForCell(const OrderModel& order);

  std::shared_ptr<kit::Button> cell1Button() const { return buttonFromRight(1); }
  std::shared_ptr<kit::Button> cell2Button() const { return buttonFromRight(0); }
  std::shared_ptr<kit::Button> cell3Button() const { return buttonFromRight(2); }
};

}  // namespace lz
