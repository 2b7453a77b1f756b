#pragma once
// "发货" by waybill number: the courier's number, typed or scanned, tells the server that a
// subordinate's order has left. A shipment shows "发货成功", makes the order lists reload
// ("refreshOrderData" with "1") and closes the screen. One shipment request at a time.
#include "app/ScanViewControllerDeleagte.h"
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

class DeliveryScanViewController : public BaseViewController, public ScanViewControllerDeleagte {
 public:
  const std::string& orderId() const { return orderId_; }
  void setOrderId(std::string orderId) { orderId_ = std::move(orderId); }

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::shared_ptr<kit::TextField>& barCodeTextField();
  const std::shared_ptr<kit::Button>& scanButton();
  const std::shared_ptr<kit::Button>& submitButton();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void scanAction();
  void submitAction();
  // Pretty-printed JSON text of an object; nothing when it cannot be written.
  static std::optional<std::string> DataTOjsonString(const kit::Json& object);

  // The scanned code replaces the field's text, whatever the tag.
  void scanResult(const std::string& result, const std::optional<std::string>& tag) override;

 private:
  std::string orderId_;
  std::shared_ptr<kit::TextField> barCodeTextField_;
  std::shared_ptr<kit::Button> scanButton_;
  std::shared_ptr<kit::Button> submitButton_;
  InFlightGuard shipGuard_;
};

}  // namespace lz
