/*
 * Builds a scrolling list whose controller is also its table's data source, and a tab shell with
 * that list at the root of a stack. viewDidLoad makes the table and registers the controller with
 * it. From then on the table asks back for the row count and for cells, whose texts are computed
 * from the row index, so no records are stored.
 */
#pragma once
// A screen of a hundred order-like rows in a table: what the renderer and frame benchmarks
// push, pop and scroll.
#include "kit/media/Image.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

namespace bench {

class RowsScreen : public kit::ViewController, public kit::TableViewDataSource {
 public:
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    setTitle("订单列表");
    table_ = std::make_shared<kit::TableView>(view()->bounds());
    table_->setRowHeight(60);
    view()->addSubview(table_);
    // shared_from_this() needs the screen to be owned by a shared_ptr already, so make it with
    // make_shared, as busyTabs does.
    table_->setDataSource(std::static_pointer_cast<RowsScreen>(shared_from_this()));
  }
  void viewDidLayoutSubviews() override { table_->setFrame(view()->bounds()); }
  long tableViewNumberOfRowsInSection(kit::TableView&, long) override { return 100; }
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& table,
                                                                     const kit::IndexPath& indexPath) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Subtitle, "row");
    // A dequeued cell still carries another row's content, so each call sets all of it again. Row
    // 7 reads 2017100007 and, at 13 a row, ¥91.00.
    cell->textLabel()->setText("订单号 2017" + std::to_string(100000 + indexPath.row));
    cell->detailTextLabel()->setText("待发货 · ¥" + std::to_string(indexPath.row * 13) + ".00");
    cell->imageView()->setImage(kit::Image::named("goods_placeholder"));
    cell->setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
  // Valid only once viewDidLoad has run; before that table_ is null.
  kit::TableView& table() { return *table_; }

 private:
  std::shared_ptr<kit::TableView> table_;
};

// Two tabs: a stack of rows titled "订单", and "我的" with a badge of 5.
inline std::shared_ptr<kit::TabBarController> busyTabs() {
  auto tabs = std::make_shared<kit::TabBarController>();
  auto stack = std::make_shared<kit::NavigationController>(std::make_shared<RowsScreen>());
  stack->tabBarItem()->setTitle("订单");
  auto other = std::make_shared<kit::ViewController>();
  other->tabBarItem()->setTitle("我的");
  other->tabBarItem()->setBadgeValue("5");
  // The stack has to stay first: the frame benchmark takes the front controller and casts it to
  // NavigationController without a check.
  tabs->setViewControllers({stack, other});
  return tabs;
}

}  // namespace bench
