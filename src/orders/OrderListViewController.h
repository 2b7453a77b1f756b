#pragma once
// "订单管理": the way into the two order lists, one white row each ("我的订单" and
// "我的下级订单"). A tap anywhere on a row opens a new list at its first tab.
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class OrderListViewController : public BaseViewController {
 public:
  static constexpr double kRowHeight = 50;

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::shared_ptr<kit::View>& myOrderView();
  const std::shared_ptr<kit::View>& myChildOrderView();

  void myOrderAction();
  void myChildOrderAction();

 private:
  std::shared_ptr<kit::View> makeEntryRow(const char* iconName, const char* title, void (OrderListViewController::*action)());

  std::shared_ptr<kit::View> myOrderView_;
  std::shared_ptr<kit::View> myChildOrderView_;
};

}  // namespace lz
