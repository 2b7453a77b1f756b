#pragma once
// "物流状态": where a shipped order is. The goods picture, the carrier and the waybill number
// of the reply's first record, then the courier's trace, newest first as the server sends it.
// A reply without a readable first record (no list, an empty one, or no "traces" list) shows
// the same empty screen as a refusal.
#include "delivery/ShippingHeadView.h"
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <string>

namespace lz {

class ShippingViewController : public BaseViewController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "ShippingCell";
  static constexpr kit::Color kStateColor = kit::Color::rgb(24, 125, 251);

  const std::string& orderId() const { return orderId_; }
  void setOrderId(std::string orderId) { orderId_ = std::move(orderId); }

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::shared_ptr<kit::View>& headerView();
  const std::shared_ptr<kit::ImageView>& goodsImageView();
  const std::shared_ptr<kit::Label>& orderStatusLabel();
  const std::shared_ptr<kit::Label>& orderStatusContentLabel();
  const std::shared_ptr<kit::Label>& shipingCompanyLabel();
  const std::shared_ptr<kit::Label>& ShippingNoLabel();
  const std::shared_ptr<ShippingHeadView>& tableHeaderView();
  const std::shared_ptr<kit::TableView>& shippingTableView();
  // The trace entries as received.
  const kit::Json& shippingArray() const { return shippingArray_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadData();
  // A one-point image of the colour (nothing calls it).
  static kit::ImagePtr createImageWithColor(kit::Color color);

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  double tableViewHeightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void layoutPageSubviews();
  void showTrace(const kit::Json& record);

  std::string orderId_;
  std::shared_ptr<kit::View> headerView_;
  std::shared_ptr<kit::ImageView> goodsImageView_;
  std::shared_ptr<kit::Label> orderStatusLabel_;
  std::shared_ptr<kit::Label> orderStatusContentLabel_;
  std::shared_ptr<kit::Label> shipingCompanyLabel_;
  std::shared_ptr<kit::Label> ShippingNoLabel_;
  std::shared_ptr<ShippingHeadView> tableHeaderView_;
  std::shared_ptr<kit::TableView> shippingTableView_;
  kit::Json shippingArray_ = kit::Json::array();
};

}  // namespace lz
