/*
 * Builds the fields and buttons of the shipping screens and sends their alert and shipment notice.
 * It keeps no state: each builder returns a new view that the caller has to place, and
 * placeScanButton() joins a scan button to its field.
 */
#include "delivery/ShippingForm.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"

namespace lz {

std::shared_ptr<kit::TextField> ShippingForm::codeField(const std::string& placeholder) {
  auto field = PageStyle::paddedField(placeholder, kFieldPadding, kRowHeight, kFontSize);
  // The strip only makes room: a tap on it reaches the scan button inside it, or the field.
  field->leftView()->setUserInteractionEnabled(false);
  return field;
}

std::shared_ptr<kit::Button> ShippingForm::scanButton(const std::string& imageName, bool bordered) {
  auto button = std::make_shared<kit::Button>();
  button->setImage(kit::Image::named(imageName));
  if (bordered) button->setBorderWidth(1);
  return button;
}

void ShippingForm::placeScanButton(const std::shared_ptr<kit::Button>& button,
                                   const std::shared_ptr<kit::TextField>& field) {
  // The button must be inside the field before the constraints below can tie it to the field's
  // edges.
  field->addSubview(button);
  button->makeConstraints([&](kit::ConstraintMaker& make) {
    // The text starts at 60 points and the button at 15, so an image up to 45 points wide stays
    // clear of the text.
    make.left().equalTo(field).offset(kScanButtonInset);
    make.centerY().equalTo(field);
  });
}

std::shared_ptr<kit::Button> ShippingForm::shipButton() {
  auto button = std::make_shared<kit::Button>();
  button->setTitle("确定发货");
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(kFontSize));
  button->setBackgroundColor(kShipColor);
  return button;
}

void ShippingForm::alert(const std::string& message) {
  NoticeAlert::show(message);
}

void ShippingForm::postShipped() {
  // Posted to the default center, so the sender needs no reference to the screens that listen.
  kit::NotificationCenter::defaultCenter().post(kShippedNotification, kShippedObject);
}

}  // namespace lz
