/*
 * Records goods codes against the lines of an order and ships the order with a waybill number.
 * Codes come from the server when the screen loads, and later from the code field, typed or
 * scanned, after a server check. Both ways go through recordCodes, which writes into the QRArray
 * of the matching lines, and then through codesHandled, which resets the input and reloads the
 * table. If the server cannot tell which goods a code belongs to, an overlay lists the candidates
 * and the check is repeated with the chosen one. Shipping joins the recorded codes into one text.
 */
#include "delivery/DeliveryViewController.h"

#include "api/DeliveryRequests.h"
#include "app/ObjectHelper.h"
#include "app/ScanViewController.h"
#include "delivery/DeliveryTableViewCell.h"
#include "delivery/ShippingForm.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

#include <algorithm>

namespace lz {

namespace {

constexpr double kCodeConfirmWidth = 80;
constexpr const char* kChooseGoodsType = "choose_goods";

std::string deliveryCodeText(const kit::Json& entry) { return kit::value::description(kit::field(entry, "qrCode")); }

// Brings an id from a JSON reply into plain decimal text. recordCodes compares it as a string with
// a line's goodsId, so both have to be written the same way.
std::string deliveryDecimalId(const kit::Json& value) { return kit::format("%lld", kit::value::integerValue(value)); }

// Adds up what the codes stand for, not how many there are: entries with num "1", "1" and "6" make
// 8.
long long lineRecordedCount(const OrderGoodsModel& line) {
  long long count = 0;
  for (const auto& entry : line.QRArray) count += kit::value::integerValue(kit::field(entry, "num"));
  return count;
}

// The ordered number is wrapped in Json so that it goes through the same conversion as the
// recorded ones.
long long lineOrderedCount(const OrderGoodsModel& line) { return kit::value::integerValue(kit::Json(line.num)); }

}  // namespace

// A null order becomes an empty one, because the other methods use orderModel_ without checking
// it. A given order is shared and not copied, so codes recorded here also appear to others that
// hold the same model.
void DeliveryViewController::setOrderModel(std::shared_ptr<OrderModel> order) {
  orderModel_ = order ? std::move(order) : std::make_shared<OrderModel>();
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::TextField>& DeliveryViewController::barCodeTextField() {
  return lazy(barCodeTextField_, [] { return ShippingForm::codeField("物流单号"); });
}

const std::shared_ptr<kit::Button>& DeliveryViewController::scanButton() {
  return lazy(scanButton_, [this] {
    auto button = ShippingForm::scanButton("delivery_scan", true);
    button->addTarget(this, &DeliveryViewController::scanAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::TextField>& DeliveryViewController::QRCodeTextField() {
  return lazy(QRCodeTextField_, [] { return ShippingForm::codeField("商品编号"); });
}

const std::shared_ptr<kit::Button>& DeliveryViewController::scanQRButton() {
  return lazy(scanQRButton_, [this] {
    auto button = ShippingForm::scanButton("delivery_scanQR", false);
    button->addTarget(this, &DeliveryViewController::scanQRAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& DeliveryViewController::confirmQRButton() {
  return lazy(confirmQRButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("确认");
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(ShippingForm::kFontSize));
    button->setBackgroundColor(ShippingForm::kShipColor);
    button->addTarget(this, &DeliveryViewController::confirmQRAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

// The order's texts are read once, when the band is built. viewDidLoad reaches this through
// deliveryTableView, so the order must be set before the view loads. Red replaces the band's own
// colour and sets it apart from the bands of the goods lines.
const std::shared_ptr<DeliveryHeaderView>& DeliveryViewController::headerView() {
  return lazy(headerView_, [this] {
    auto band = DeliveryHeaderView::create(
        kit::Rect(0, 0, kit::Screen::mainScreen().bounds().width(), DeliveryHeaderView::kHeight));
    band->setBackgroundColor(kit::Color::redColor());
    band->orderNoLabel()->setText("订单号：" + orderModel_->orderNo);
    band->goodsCountLabel()->setText("总计：" + orderModel_->goodsNumber);
    return band;
  });
}

const std::shared_ptr<kit::TableView>& DeliveryViewController::deliveryTableView() {
  return lazy(deliveryTableView_, [this] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
    // Both tables use this screen as data source and delegate, and the tag is how the callbacks
    // tell them apart.
    table->setTag(kCodeTableTag);
    table->setBackgroundColor(kit::Color::clearColor());
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setTableHeaderView(headerView());
    table->registerCellFactory(kCodeCellIdentifier, [](const std::string& identifier) {
      return std::make_shared<DeliveryTableViewCell>(kit::TableViewCellStyle::Value1, identifier);
    });
    // The screen owns the table, so the table refers back weakly; a strong reference would keep
    // both alive in a cycle.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

const std::shared_ptr<kit::Button>& DeliveryViewController::submitButton() {
  return lazy(submitButton_, [this] {
    auto button = ShippingForm::shipButton();
    button->addTarget(this, &DeliveryViewController::submitAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::View>& DeliveryViewController::goodsView() {
  return lazy(goodsView_, [] {
    auto overlay = std::make_shared<kit::View>();
    overlay->setBackgroundColor(kit::Color::whiteColor());
    // Stays hidden until a check reply asks for the goods to be chosen.
    overlay->setHidden(true);
    return overlay;
  });
}

const std::shared_ptr<kit::Label>& DeliveryViewController::titleLabel() {
  return lazy(titleLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    label->setText("请选择该二维码对应的产品");
    label->setFont(kit::Font::systemFontOfSize(14));
    label->setTextAlignment(kit::TextAlignment::Center);
    return label;
  });
}

const std::shared_ptr<kit::Button>& DeliveryViewController::cancelButton() {
  return lazy(cancelButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setImage(kit::Image::named("cancelIcon"));
    button->addTarget(this, &DeliveryViewController::cancelAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::TableView>& DeliveryViewController::goodsTableView() {
  return lazy(goodsTableView_, [this] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
    table->setTag(kGoodsTableTag);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

// --- Building ---------------------------------------------------------------------------

void DeliveryViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(barCodeTextField());
  root->addSubview(QRCodeTextField());
  root->addSubview(confirmQRButton());
  root->addSubview(deliveryTableView());
  root->addSubview(submitButton());
  // Added after the form, the code table and the ship button, so that it is drawn over them when
  // it is shown.
  root->addSubview(goodsView());
  goodsView()->addSubview(titleLabel());
  goodsView()->addSubview(cancelButton());
  goodsView()->addSubview(goodsTableView());
  ShippingForm::placeScanButton(scanButton(), barCodeTextField());
  ShippingForm::placeScanButton(scanQRButton(), QRCodeTextField());
  // The constraints tie views to each other and to the root, so all of them have to be in the view
  // tree first.
  layoutPageSubviews();
  loadCode();
}

void DeliveryViewController::layoutPageSubviews() {
  auto root = view();
  barCodeTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(root).offset(15);
    make.height().equalTo(ShippingForm::kRowHeight);
  });
  // The button takes its height from the code field, and the field ends where the button starts.
  // On a root 320 points wide the field covers 0 to 240 and the button the last 80.
  confirmQRButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(root);
    make.width().equalTo(kCodeConfirmWidth);
    make.top().bottom().equalTo(QRCodeTextField());
  });
  QRCodeTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(root);
    make.right().equalTo(confirmQRButton()->leftAnchor());
    make.top().equalTo(barCodeTextField()->bottomAnchor()).offset(10);
    make.height().equalTo(ShippingForm::kRowHeight);
  });
  submitButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(ShippingForm::kRowHeight);
  });
  deliveryTableView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(15);
    make.top().equalTo(QRCodeTextField()->bottomAnchor()).offset(20);
    make.bottom().equalTo(submitButton()->topAnchor());
  });
  // The bottom edge is measured from the ship button's bottom, not its top, so the open overlay
  // also reaches over that button.
  goodsView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(root).inset(20);
    make.bottom().equalTo(submitButton()).offset(-10);
  });
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(goodsView());
    make.top().equalTo(goodsView()).offset(10);
  });
  cancelButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(goodsView()).offset(10);
    make.right().equalTo(goodsView()).offset(-10);
  });
  goodsTableView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(goodsView());
    make.top().equalTo(cancelButton()->bottomAnchor()).offset(10);
  });
}

void DeliveryViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(*this, "发货", true);
  // Coming back from the scanner runs this too, so goods chosen for an earlier code are not sent
  // along with the next one.
  goodsId_.clear();
}

// --- Recording codes --------------------------------------------------------------------

// For each code, each line of the code's goods takes it unless the line is full (which stops
// the whole source), the code counts for more goods than the line orders (likewise), or the
// line holds the code already.
void DeliveryViewController::recordCodes(const CodeSource& source) {
  // A source whose codes are not an array records nothing and raises no alert.
  if (!source.codes.is_array()) return;
  for (const auto& codeValue : source.codes) {
    const std::string code = kit::value::description(codeValue);
    for (auto& line : orderModel_->items) {
      if (line.goodsId != source.goodsId) continue;
      // The sum is taken anew for each code because the push below changes it. With 2 ordered and
      // three codes of num "1", the first two are kept and the third meets a full line, which ends
      // the whole source.
      const long long recorded = lineRecordedCount(line);
      const long long ordered = lineOrderedCount(line);
      if (ordered <= recorded) {
        ShippingForm::alert(line.name + "数量已满");
        return;
      }
      // With 10 ordered, 4 recorded and a quantity of 12, the code is refused and the message
      // names 12 and the 6 still to be recorded. The difference is cast to double because %.f
      // expects one.
      if (ordered < kit::value::integerValue(source.quantity)) {
        ShippingForm::alert(kit::format("产品二维码数量有%s，目前还有%.f个产品需要录入",
                                        kit::value::description(source.quantity).c_str(),
                                        static_cast<double>(ordered - recorded)));
        return;
      }
      // Codes are compared by their text alone; quantity and isOld play no part.
      const bool held = std::any_of(line.QRArray.begin(), line.QRArray.end(),
                                    [&](const kit::Json& entry) { return deliveryCodeText(entry) == code; });
      if (held) {
        ShippingForm::alert("该二维码已录入");
        continue;
      }
      // The quantity served only for the check above; what counts towards the line is num. The
      // cell, the counting helpers and shipmentCodes read these keys, so a renamed key has to
      // change in all of them.
      line.QRArray.push_back(kit::Json{{"qrCode", code}, {"num", source.num}, {"isOld", source.isOld}});
    }
  }
}

// Runs after recordCodes whether or not the codes were accepted, so a refused code also leaves the
// field. Clearing the chosen goods makes the next check start without a choice.
void DeliveryViewController::codesHandled() {
  goodsId_.clear();
  QRCodeTextField()->setText("");
  deliveryTableView()->reloadData();
}

void DeliveryViewController::loadCode() {
  // Fetches the codes already recorded for this order, so that they count towards the lines before
  // new ones are added.
  road(*this, std::make_shared<GetDeliveryCodeApi>(orderModel_->orderId))
      .progress("加载二维码...")
      .onDone([](DeliveryViewController& self, GetDeliveryCodeApi& api) {
        const kit::Json& records = api.result();
        if (!records.is_array()) return;
        for (const auto& record : records) {
          const kit::Json& isOld = kit::field(record, "is_old");
          const kit::Json& number = kit::field(record, "number");
          // A record with is_old of 1 or more counts for its whole number, any other for one
          // piece: number 6 adds 6 in the first case and 1 in the second. The number itself is
          // still passed as the quantity to be checked.
          self.recordCodes({kit::field(record, "code"), deliveryDecimalId(kit::field(record, "goods_id")), number,
                            deliveryDecimalId(isOld), kit::value::integerValue(isOld) >= 1 ? number : kit::Json("1")});
          self.codesHandled();
        }
      })
      .start();
}

void DeliveryViewController::confirmQRAction() { addTOArrayAction(QRCodeTextField()->text()); }

// Serves both the confirm button and a choice in the overlay; the difference lies only in whether
// goodsId_ is filled. The overlay is hidden first and comes back only if the reply asks for a
// choice.
void DeliveryViewController::addTOArrayAction(const std::string& code) {
  view()->endEditing(true);
  goodsView()->setHidden(true);
  // Fixed before the request goes out, because goodsId_ can be cleared before the reply arrives.
  // The reply has to be read according to what was sent.
  const bool goodsChosen = !ObjectHelper::isNullString(goodsId_);
  road(*this, std::make_shared<CheckQRCodeApi>(code, goodsId_, orderModel_->orderId))
      .onReply([goodsChosen](DeliveryViewController& self, CheckQRCodeApi& api) {
        // Three outcomes are handled: an accepted code is recorded, an error of type
        // "choose_goods" opens the overlay with the candidates, and another error shows its
        // message or an empty text.
        if (api.done()) {
          const kit::Json& result = api.result();
          const kit::Json& number = kit::field(result, "number");
          // Without chosen goods the code is stored as isOld "0" and counts for one. With chosen
          // goods it is stored as isOld "1" and counts for the number in the reply, for example 6.
          self.recordCodes({kit::field(result, "code"), deliveryDecimalId(kit::field(result, "goods_id")), number,
                            goodsChosen ? "1" : "0", goodsChosen ? number : kit::Json("1")});
          self.codesHandled();
        } else if (kit::value::description(kit::field(api.error(), "type")) == kChooseGoodsType) {
          // The row count is taken from this value's size, so a result that is not an array is
          // replaced by an empty list.
          self.goodsArray_ = api.result().is_array() ? api.result() : kit::Json::array();
          self.goodsView()->setHidden(false);
          self.goodsTableView()->reloadData();
        } else {
          ShippingForm::alert(api.errorMsg().value_or(""));
        }
      })
      .start();
}

// The code stays in its field, so it can be confirmed again without typing or scanning it anew.
void DeliveryViewController::cancelAction() { goodsView()->setHidden(true); }

// --- Deleting ---------------------------------------------------------------------------

void DeliveryViewController::deleteActioin(CellButton& button) {
  const std::string code = deliveryCodeText(button.qrCode());
  const auto& items = orderModel_->items;
  for (std::size_t line = 0; line < items.size(); ++line) {
    for (const auto& entry : items[line].QRArray) {
      if (deliveryCodeText(entry) != code) continue;
      // The entry is not removed at the tap but in the callback. The callback keeps the line's
      // index and a copy of the code rather than a reference to the entry, since the list may
      // change while the request runs.
      road(*this, std::make_shared<DeleteDeliveryApi>(orderModel_->orderId, code))
          .progress("删除中...")
          .onDone([line, code](DeliveryViewController& self, DeleteDeliveryApi&) { self.removeCode(line, code); })
          .start();
    }
  }
}

void DeliveryViewController::removeCode(std::size_t line, const std::string& code) {
  auto& items = orderModel_->items;
  // The order may have changed between the request and its reply, so the line is checked and the
  // code looked up again. A line or code that is gone is simply passed over.
  if (line >= items.size()) return;
  auto& entries = items[line].QRArray;
  auto found = std::find_if(entries.begin(), entries.end(), [&](const kit::Json& entry) { return deliveryCodeText(entry) == code; });
  if (found != entries.end()) entries.erase(found);
  deliveryTableView()->reloadData();
}

// --- Shipping ---------------------------------------------------------------------------

std::string DeliveryViewController::shipmentCodes() const {
  // Each code is followed by a comma, the last one included, and a code with a true isOld also
  // carries its line's goods id. For goods id 7, an entry "A1" with isOld "1" and an entry "B2"
  // with isOld "0" give "A1-7,B2,".
  std::string codes;
  for (const auto& line : orderModel_->items) {
    if (lineOrderedCount(line) > lineRecordedCount(line)) {
      ShippingForm::alert("产品：" + line.name + "数量不足");
      continue;
    }
    for (const auto& entry : line.QRArray) {
      codes += deliveryCodeText(entry);
      if (kit::value::boolValue(kit::field(entry, "isOld"))) codes += "-" + line.goodsId;
      codes += ",";
    }
  }
  return codes;
}

void DeliveryViewController::submitAction() {
  const std::string waybill = barCodeTextField()->text();
  if (ObjectHelper::isNullString(waybill)) {
    ShippingForm::alert("请输入快递单号");
    return;
  }
  // Checked here as well as by the guard on the request, because shipmentCodes() runs while the
  // request is being built and can raise alerts. A second tap during a running shipment therefore
  // does nothing at all.
  if (shipGuard_.busy()) return;
  road(*this, std::make_shared<MakeDeliverApi>(orderModel_->orderId, shipmentCodes(), waybill))
      .guardedBy(shipGuard_)
      .onDone([](DeliveryViewController& self, MakeDeliverApi&) {
        MessageShowView::showMessage("发货成功");
        ShippingForm::postShipped();
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

std::optional<std::string> DeliveryViewController::DataTOjsonString(const kit::Json& object) {
  return ObjectHelper::toJSONData(object);
}

// --- Scanning ---------------------------------------------------------------------------

void DeliveryViewController::scanAction() {
  auto scanner = std::make_shared<ScanViewController>();
  scanner->setDelegate(std::static_pointer_cast<DeliveryViewController>(shared_from_this()));
  // The tag comes back with the result and tells scanResult which of the two fields to fill.
  scanner->setTag(kWaybillScanTag);
  if (auto navigation = navigationController()) navigation->pushViewController(scanner, true);
}

void DeliveryViewController::scanQRAction() {
  auto scanner = std::make_shared<ScanViewController>();
  scanner->setDelegate(std::static_pointer_cast<DeliveryViewController>(shared_from_this()));
  scanner->setTag(kGoodsScanTag);
  if (auto navigation = navigationController()) navigation->pushViewController(scanner, true);
}

// A result with any tag but the waybill's, or with none, is taken as a goods code. It only fills
// the field; the check starts when the user confirms.
void DeliveryViewController::scanResult(const std::string& result, const std::optional<std::string>& tag) {
  if (tag == kWaybillScanTag) {
    barCodeTextField()->setText(result);
    return;
  }
  // Keeps what follows the last slash: "a/b/123" gives "123", while "123" without a slash stays
  // whole. A text that ends in a slash gives an empty code.
  const auto slash = result.rfind('/');
  qrCode_ = slash == std::string::npos ? result : result.substr(slash + 1);
  QRCodeTextField()->setText(qrCode_);
}

// --- The two lists ----------------------------------------------------------------------

long DeliveryViewController::numberOfSectionsInTableView(kit::TableView& tableView) {
  // The code table has one section for each goods line, and the overlay's list has a single one.
  return tableView.tag() == kCodeTableTag ? static_cast<long>(orderModel_->items.size()) : 1;
}

long DeliveryViewController::tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) {
  if (tableView.tag() == kGoodsTableTag) return static_cast<long>(goodsArray_.size());
  const auto& items = orderModel_->items;
  // The negative case is tested before the cast, which would turn it into a huge unsigned index.
  if (section < 0 || static_cast<std::size_t>(section) >= items.size()) return 0;
  return static_cast<long>(items[static_cast<std::size_t>(section)].QRArray.size());
}

std::shared_ptr<kit::TableViewCell> DeliveryViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  if (tableView.tag() == kGoodsTableTag) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kGoodsCellIdentifier, indexPath);
    cell->setBackgroundColor(palette::kPage);
    cell->textLabel()->setText(kit::value::description(
        kit::field(kit::element(goodsArray_, static_cast<std::size_t>(indexPath.row)), "goods_name")));
    return cell;
  }
  auto cell = tableView.dequeueReusableCell<DeliveryTableViewCell>(kCodeCellIdentifier);
  if (!cell) cell = std::make_shared<DeliveryTableViewCell>(kit::TableViewCellStyle::Value1, kCodeCellIdentifier);
  const auto& line = orderModel_->items[static_cast<std::size_t>(indexPath.section)];
  // Section and row are used unchecked and rely on the counts reported above. A change to a
  // QRArray therefore has to be followed by a reload, as codesHandled and removeCode do.
  cell->configure(line.QRArray[static_cast<std::size_t>(indexPath.row)]);
  // A reused cell may still have the target from its former row. Clearing first leaves exactly
  // one, so that a tap is handled once.
  cell->deleteButton()->removeAllTargets();
  cell->deleteButton()->addTarget(this, &DeliveryViewController::deleteActioin, kit::ControlEvent::TouchUpInside);
  return cell;
}

double DeliveryViewController::tableViewHeightForHeaderInSection(kit::TableView& tableView, long) {
  // Only the code table has section bands; the height has to agree with the view returned by the
  // next method.
  return tableView.tag() == kCodeTableTag ? DeliveryHeaderView::kHeight : 0;
}

std::shared_ptr<kit::View> DeliveryViewController::tableViewViewForHeaderInSection(kit::TableView& tableView,
                                                                                  long section) {
  const auto& items = orderModel_->items;
  if (tableView.tag() != kCodeTableTag || section < 0 || static_cast<std::size_t>(section) >= items.size()) {
    return nullptr;
  }
  const auto& line = items[static_cast<std::size_t>(section)];
  auto band = DeliveryHeaderView::create(kit::Rect(0, 0, tableView.bounds().width(), DeliveryHeaderView::kHeight));
  band->orderNoLabel()->setText(line.name);
  band->goodsCountLabel()->setText("小计：" + line.num + "个");
  // Replaces the white that the band gives its labels, for the subtotal only.
  band->goodsCountLabel()->setTextColor(kit::Color::blackColor());
  return band;
}

// A goods picked in the overlay: the code in the field is checked again for it.
void DeliveryViewController::tableViewDidSelectRowAtIndexPath(kit::TableView& tableView,
                                                             const kit::IndexPath& indexPath) {
  if (tableView.tag() != kGoodsTableTag) return;
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= goodsArray_.size()) return;
  // Has to be set before the call below, which reads it both for the request and to decide how the
  // accepted code is counted.
  goodsId_ = deliveryDecimalId(kit::field(goodsArray_[static_cast<std::size_t>(indexPath.row)], "goods_id"));
  addTOArrayAction(QRCodeTextField()->text());
}

}  // namespace lz
