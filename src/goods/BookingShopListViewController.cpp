/*
 * Shows the booked lines in a table with check boxes above a delete button. A tap on a box changes
 * two things together, the line's isSelected flag and its orderId in selectArray_: cells are drawn
 * from the flag, while deleting works from the ids. A delete sends the chosen lines as one text,
 * and on success the same ids pick the lines to drop here, so the list is not fetched again. Both
 * ways of leaving the screen end in tellLeft.
 */
#include "goods/BookingShopListViewController.h"

#include "api/GoodsRequests.h"
#include "goods/BookingShopListTableViewCell.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"

#include <algorithm>

namespace lz {

void BookingShopListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(goodsTableView());
  root->addSubview(deleteButton());
  // The members are filled by the getter calls above, which build each view on first use. Before
  // those calls deleteButton_ and goodsTableView_ would still be null.
  deleteButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(44);
  });
  goodsTableView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(root);
    // The table ends where the button begins, so the last row can be scrolled clear of it.
    make.bottom().equalTo(deleteButton_->topAnchor());
  });
}

void BookingShopListViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  PageStyle::showBar(*this, "产品清单");
}

// Only a disappearance without a navigation controller counts as leaving. While the screen still
// has one, the delegate hears nothing.
void BookingShopListViewController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  // Off its stack by a way other than the back button (the swipe back).
  if (!navigationController()) tellLeft();
}

void BookingShopListViewController::backAction() {
  // Told before the pop. When the pop later leads to viewDidDisappear, toldLeft_ is already set
  // and the second call does nothing.
  tellLeft();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void BookingShopListViewController::tellLeft() {
  if (toldLeft_) return;
  // Set before the delegate is called, so a call that leads back here cannot tell it twice. It is
  // also set when the delegate is already gone, and it is not reset afterwards.
  toldLeft_ = true;
  if (auto listener = delegate()) listener->deleteBooking();
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::TableView>& BookingShopListViewController::goodsTableView() {
  return lazy(goodsTableView_, [this] {
    auto table = std::make_shared<kit::TableView>();
    table->setBackgroundColor(kit::Color::rgb(248, 248, 248));
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setRowHeight(154);
    table->registerClass<BookingShopListTableViewCell>(kCellIdentifier);
    // The controller owns the table, so the table gets weak references back. Shared ones would
    // keep both alive.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

const std::shared_ptr<kit::Button>& BookingShopListViewController::deleteButton() {
  return lazy(deleteButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("删除");
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
    button->setBackgroundColor(kit::Color::rgb(251, 25, 8));
    button->addTarget(this, &BookingShopListViewController::deleteAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

long BookingShopListViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(goodsArray_.size());
}

std::shared_ptr<kit::TableViewCell> BookingShopListViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell<BookingShopListTableViewCell>(kCellIdentifier);
  if (!cell) cell = std::make_shared<BookingShopListTableViewCell>(kit::TableViewCellStyle::Default, kCellIdentifier);
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A row beyond the array gets a cell that is neither filled nor wired.
  if (row >= goodsArray_.size()) return cell;
  auto checkBox = cell->selectButton();
  // The tag carries the row to selectOrderActon: row 0 becomes 10 and row 3 becomes 13. Rows move
  // up after a delete, so the reload that follows is also what renews the tags.
  checkBox->setTag(kCheckBoxTagBase + indexPath.row);
  // A reused cell may still hold the target of its earlier row. Clearing it first keeps one tap to
  // one call, since a second would undo the choice.
  checkBox->removeAllTargets();
  checkBox->addTarget(this, &BookingShopListViewController::selectOrderActon, kit::ControlEvent::TouchUpInside);
  cell->configureForCell(goodsArray_[row]);
  return cell;
}

// --- Choosing and deleting --------------------------------------------------------------

void BookingShopListViewController::selectOrderActon(kit::Button& checkBox) {
  // Turns the tag back into a row, 13 into 3. The range check drops a tag that fits no line.
  const long index = checkBox.tag() - kCheckBoxTagBase;
  if (index < 0 || index >= static_cast<long>(goodsArray_.size())) return;
  BookingOrderModel& line = goodsArray_[static_cast<std::size_t>(index)];
  if (line.isSelected) {
    std::erase(selectArray_, line.orderId);
  } else {
    selectArray_.push_back(line.orderId);
  }
  line.isSelected = !line.isSelected;
  checkBox.setSelected(line.isSelected);
}

std::string BookingShopListViewController::goodsText() const {
  std::string text;
  for (const std::string& orderId : selectArray_) {
    // Looks the line up by orderId, so ids must be unique among the lines. An id whose line is no
    // longer in the array is skipped and leaves no stray comma.
    auto line = std::find_if(goodsArray_.begin(), goodsArray_.end(),
                             [&](const BookingOrderModel& candidate) { return candidate.orderId == orderId; });
    if (line == goodsArray_.end()) continue;
    if (!text.empty()) text += ",";
    // The text holds goodsId and number, not the orderId used for the choice. Choosing goods 12
    // with quantity 3, then goods 7 with quantity 1, gives "12-3,7-1".
    text += kit::format("%lld-%lld", kit::value::integerValue(line->goodsId), kit::value::integerValue(line->number));
  }
  return text;
}

void BookingShopListViewController::deleteAction() {
  if (selectArray_.empty()) {
    MessageShowView::showMessage("请选择商品后删除");
    return;
  }
  // The lists are changed only in onDone. After any other outcome the lines and the choice stand
  // as they were, ready for another try.
  road(*this, std::make_shared<DeleteBookingOrderApi>(goodsText()))
      .progress("删除中...")
      .guardedBy(deleteGuard_)
      .onDone([](BookingShopListViewController& self, DeleteBookingOrderApi&) {
        MessageShowView::showMessage("删除成功");
        // The lines must go before the reload, because the table takes its row count from
        // goodsArray_.
        self.removeChosenLines();
        self.goodsTableView()->reloadData();
      })
      .start();
}

void BookingShopListViewController::removeChosenLines() {
  std::erase_if(goodsArray_, [&](const BookingOrderModel& line) {
    return std::find(selectArray_.begin(), selectArray_.end(), line.orderId) != selectArray_.end();
  });
  // Cleared last, because the test above looks each line up in selectArray_. Emptied earlier, it
  // would match nothing and every line would stay.
  selectArray_.clear();
}

}  // namespace lz
