/*
 * Collects one waybill number and sends it with the order's id as a shipment request. The number
 * reaches the text field either by typing or through a pushed scanner, which reports back to
 * scanResult. submitAction reads nothing but the field, so both ways end in the same check and
 * request. The order id has to be set before the user submits, because it is read at that moment.
 */
#include "delivery/DeliveryScanViewController.h"

#include "api/DeliveryRequests.h"
#include "app/ObjectHelper.h"
#include "app/ScanViewController.h"
#include "delivery/ShippingForm.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

const std::shared_ptr<kit::TextField>& DeliveryScanViewController::barCodeTextField() {
  return lazy(barCodeTextField_, [] { return ShippingForm::codeField("物流单号"); });
}

const std::shared_ptr<kit::Button>& DeliveryScanViewController::scanButton() {
  return lazy(scanButton_, [this] {
    auto button = ShippingForm::scanButton("delivery_scan", true);
    button->addTarget(this, &DeliveryScanViewController::scanAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& DeliveryScanViewController::submitButton() {
  return lazy(submitButton_, [this] {
    auto button = ShippingForm::shipButton();
    button->addTarget(this, &DeliveryScanViewController::submitAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void DeliveryScanViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(barCodeTextField());
  root->addSubview(submitButton());
  ShippingForm::placeScanButton(scanButton(), barCodeTextField());
  barCodeTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(root).offset(15);
    make.height().equalTo(ShippingForm::kRowHeight);
  });
  submitButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(ShippingForm::kRowHeight);
  });
}

void DeliveryScanViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "发货", true);
}

void DeliveryScanViewController::scanAction() {
  auto scanner = std::make_shared<ScanViewController>();
  // The cast turns the base class pointer from shared_from_this() back into this class, which is
  // also the scanner's delegate type. It requires the screen to be held by a shared_ptr.
  scanner->setDelegate(std::static_pointer_cast<DeliveryScanViewController>(shared_from_this()));
  scanner->setTag("1");
  if (auto navigation = navigationController()) navigation->pushViewController(scanner, true);
}

// The tag is ignored because this screen has a single field to fill.
void DeliveryScanViewController::scanResult(const std::string& result, const std::optional<std::string>&) {
  barCodeTextField()->setText(result);
}

std::optional<std::string> DeliveryScanViewController::DataTOjsonString(const kit::Json& object) {
  return ObjectHelper::toJSONData(object);
}

void DeliveryScanViewController::submitAction() {
  const std::string waybill = barCodeTextField()->text();
  // An empty number ends here, before a request is built or the guard is involved.
  if (ObjectHelper::isNullString(waybill)) {
    ShippingForm::alert("请输入快递单号");
    return;
  }
  road(*this, std::make_shared<DeveliveryShippingApi>(orderId_, waybill))
      .progress("发货中...")
      .guardedBy(shipGuard_)
      .onDone([](DeliveryScanViewController& self, DeveliveryShippingApi&) {
        MessageShowView::showMessage("发货成功");
        ShippingForm::postShipped();
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

}  // namespace lz
