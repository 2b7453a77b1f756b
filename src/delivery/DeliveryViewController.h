#pragma once
// "发货" with goods codes: for each goods line of the order the agent enters the QR codes of
// what is packed, the server checks each code, and the shipment goes with every code and the
// waybill number. The codes recorded so far live in the lines' QRArray lists of the order
// object the opener handed over (shared, so they stay with the caller's order); the server
// keeps its own copy, which the screen restores when it loads.
//
// A code belongs to the line whose goods id the server names. When the server cannot tell
// which goods a code is for, it offers a choice ("choose_goods") in an overlay; the chosen
// goods id goes with the next check. A scanned goods code fills the goods-code field, to be
// checked with "确认". One shipment request at a time.
#include "app/ScanViewControllerDeleagte.h"
#include "delivery/CellButton.h"
#include "delivery/DeliveryHeaderView.h"
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "orders/records/OrderModel.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

class DeliveryViewController : public BaseViewController,
                               public ScanViewControllerDeleagte,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate {
 public:
  static constexpr long kCodeTableTag = 1;
  static constexpr long kGoodsTableTag = 2;
  static constexpr const char* kCodeCellIdentifier = "DeliveryCell";
  static constexpr const char* kGoodsCellIdentifier = "GoodsCell";
  static constexpr const char* kWaybillScanTag = "1";
  static constexpr const char* kGoodsScanTag = "2";

  // The order to ship; set before the push.
  const std::shared_ptr<OrderModel>& orderModel() const { return orderModel_; }
  void setOrderModel(std::shared_ptr<OrderModel> order);

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::shared_ptr<kit::TextField>& barCodeTextField();
  const std::shared_ptr<kit::Button>& scanButton();
  const std::shared_ptr<kit::TextField>& QRCodeTextField();
  const std::shared_ptr<kit::Button>& scanQRButton();
  const std::shared_ptr<kit::Button>& confirmQRButton();
  const std::shared_ptr<kit::TableView>& deliveryTableView();
  const std::shared_ptr<DeliveryHeaderView>& headerView();
  const std::shared_ptr<kit::Button>& submitButton();
  const std::shared_ptr<kit::View>& goodsView();
  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Button>& cancelButton();
  const std::shared_ptr<kit::TableView>& goodsTableView();

  // The goods offered for the last "choose_goods" refusal.
  const kit::Json& goodsArray() const { return goodsArray_; }
  // The goods id chosen in the overlay, sent with the next check; "" when none.
  const std::string& goodsId() const { return goodsId_; }
  // The last scanned goods code (after its last "/").
  const std::string& qrCode() const { return qrCode_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadCode();
  void scanAction();
  void scanQRAction();
  void addTOArrayAction(const std::string& code);
  void cancelAction();
  void deleteActioin(CellButton& button);
  void submitAction();
  // Pretty-printed JSON text of an object; nothing when it cannot be written.
  static std::optional<std::string> DataTOjsonString(const kit::Json& object);

  void scanResult(const std::string& result, const std::optional<std::string>& tag) override;

  long numberOfSectionsInTableView(kit::TableView& tableView) override;
  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  double tableViewHeightForHeaderInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::View> tableViewViewForHeaderInSection(kit::TableView& tableView, long section) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  // Where the codes to record come from: a saved record (restore) or a check's reply.
  struct CodeSource {
    kit::Json codes;      // the code texts
    std::string goodsId;  // the goods the codes are for ("%ld")
    kit::Json quantity;   // how many goods a code counts for, as received
    std::string isOld;    // "isOld" of a new entry
    kit::Json num;        // "num" of a new entry
  };

  void confirmQRAction();
  void layoutPageSubviews();
  void recordCodes(const CodeSource& source);
  void codesHandled();
  void removeCode(std::size_t line, const std::string& code);
  // The code text of the shipment; alerts each line that has fewer codes than goods.
  std::string shipmentCodes() const;

  std::shared_ptr<OrderModel> orderModel_ = std::make_shared<OrderModel>();
  std::shared_ptr<kit::TextField> barCodeTextField_;
  std::shared_ptr<kit::Button> scanButton_;
  std::shared_ptr<kit::TextField> QRCodeTextField_;
  std::shared_ptr<kit::Button> scanQRButton_;
  std::shared_ptr<kit::Button> confirmQRButton_;
  std::shared_ptr<kit::TableView> deliveryTableView_;
  std::shared_ptr<DeliveryHeaderView> headerView_;
  std::shared_ptr<kit::Button> submitButton_;
  std::shared_ptr<kit::View> goodsView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> cancelButton_;
  std::shared_ptr<kit::TableView> goodsTableView_;
  kit::Json goodsArray_ = kit::Json::array();
  std::string goodsId_;
  std::string qrCode_;
  InFlightGuard shipGuard_;
};

}  // namespace lz
