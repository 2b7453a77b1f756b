#pragma once
// "选择代发快递": the freight options the server offers for having a subordinate's order
// shipped by the agent's superior (isCompany below 1) or by the company (1 or more). A tap
// shows the option's explanation; "确定" applies, one application at a time, and a granted
// application closes the screen.
#include "delivery/AgentShippingViewControllerDelegate.h"
#include "kit/foundation/Json.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <string>

namespace lz {

class AgentShippingViewController : public BaseViewController,
                                    public kit::TableViewDataSource,
                                    public kit::TableViewDelegate,
                                    public kit::AlertViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "PaymentCell";

  const std::string& orderId() const { return orderId_; }
  void setOrderId(std::string orderId) { orderId_ = std::move(orderId); }
  const std::string& isCompany() const { return isCompany_; }
  void setIsCompany(std::string isCompany) { isCompany_ = std::move(isCompany); }
  std::shared_ptr<AgentShippingViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AgentShippingViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::shared_ptr<kit::TableView>& agentShippingTableView();
  // The options of the reply, null until loaded.
  const kit::Json& shippingArray() const { return shippingArray_; }
  // The id of the option tapped last ("%ld").
  const std::string& shippingId() const { return shippingId_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setupConfigureView();
  void layouPageSubviews();
  void loadData();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
  void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;

 private:
  bool byCompany() const;
  template <class Api>
  void apply(const char* grantedMessage);

  std::string orderId_;
  std::string isCompany_;
  std::weak_ptr<AgentShippingViewControllerDelegate> delegate_;
  std::shared_ptr<kit::TableView> agentShippingTableView_;
  kit::Json shippingArray_;
  std::string shippingId_;
  InFlightGuard applyGuard_;
};

}  // namespace lz
