/*
 * Lists the shipping options for one order and applies for the one the user confirms. viewDidLoad
 * sends the request at once, so orderId_ and isCompany_ have to be set before the view loads. A
 * tap stores the option's id in shippingId_ and opens an alert; the alert's callback then picks
 * the request type with byCompany, and apply sends the stored id.
 */
#include "delivery/AgentShippingViewController.h"

#include "api/DeliveryRequests.h"
#include "delivery/OptionRowCell.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"

namespace lz {

namespace {

// The alert has one button besides "取消", which counts as 0, so "确定" is 1.
constexpr long kAgentConfirmIndex = 1;

}  // namespace

const std::shared_ptr<kit::TableView>& AgentShippingViewController::agentShippingTableView() {
  return lazy(agentShippingTableView_, [this] {
    auto table = OptionRowCell::makeTable(kCellIdentifier);
    table->setTableHeaderView(std::make_shared<kit::View>(kit::Rect()));
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

void AgentShippingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(agentShippingTableView());
  layouPageSubviews();
  loadData();
}

void AgentShippingViewController::layouPageSubviews() {
  agentShippingTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(view()); });
}

void AgentShippingViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupConfigureView();
}

void AgentShippingViewController::setupConfigureView() { PageStyle::showBar(*this, "选择代发快递", true); }

void AgentShippingViewController::loadData() {
  road(*this, std::make_shared<GetAgentShippingApi>(orderId_, isCompany_))
      .progress("加载中...")
      .onDone([](AgentShippingViewController& self, GetAgentShippingApi& api) {
        // A result that is not an array empties the list, so no options of an earlier load remain
        // to be tapped.
        self.shippingArray_ = api.result().is_array() ? api.result() : kit::Json::array();
        self.agentShippingTableView()->reloadData();
      })
      .start();
}

// isCompany_ is a string, wrapped in Json so that integerValue can read it: "0" gives false, "1"
// and "2" give true.
bool AgentShippingViewController::byCompany() const { return kit::value::integerValue(kit::Json(isCompany_)) >= 1; }

long AgentShippingViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return OptionRowCell::rowCount(shippingArray_);
}

std::shared_ptr<kit::TableViewCell> AgentShippingViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  return OptionRowCell::cell(tableView, kCellIdentifier,
                             kit::element(shippingArray_, static_cast<std::size_t>(indexPath.row)), "template_name");
}

void AgentShippingViewController::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  // Uses the same rowCount as the table, so the tap is checked against the number of rows on show;
  // shippingArray_ is null until a reply arrives.
  if (indexPath.row < 0 || indexPath.row >= OptionRowCell::rowCount(shippingArray_)) return;
  const kit::Json& option = shippingArray_[static_cast<std::size_t>(indexPath.row)];
  // Stored before the alert is shown, since the alert's callback receives only a button index and
  // apply reads the id from here. An id of 7 becomes "7".
  shippingId_ = kit::format("%lld", kit::value::integerValue(kit::field(option, "id")));
  std::make_shared<kit::AlertView>("提示", kit::value::description(kit::field(option, "text")), kit::weakFrom(this),
                                   "取消", std::vector<std::string>{"确定"})
      ->show();
}

void AgentShippingViewController::alertViewClickedButtonAtIndex(kit::AlertView&, long buttonIndex) {
  // Cancelling leaves shippingId_ set but sends nothing; the next tap overwrites it.
  if (buttonIndex != kAgentConfirmIndex) return;
  if (byCompany()) {
    apply<CompanyAgentShippingApi>("申请公司成功！");
  } else {
    apply<AgentShippingApi>("申请上级成功！");
  }
}

// One body serves both requests, as each is built from the order id and the shipping id. The
// template is defined in this source file, so its calls have to stay here too.
template <class Api>
void AgentShippingViewController::apply(const char* grantedMessage) {
  road(*this, std::make_shared<Api>(orderId_, shippingId_))
      .progress("申请中...")
      .guardedBy(applyGuard_)
      .onDone([grantedMessage](AgentShippingViewController& self, Api&) {
        MessageShowView::showMessage(grantedMessage);
        // The delegate is looked up when the reply arrives, not when the request is sent, as it
        // may have gone by then. It is told before the pop, and the screen closes whether or not
        // anyone listens.
        auto listener = self.delegate();
        if (listener && listener->respondsToSelectedShipping()) listener->selectedShipping(kit::Json());
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

}  // namespace lz
