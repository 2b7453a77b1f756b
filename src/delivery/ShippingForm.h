#pragma once
// What the two shipping screens share: the white code fields with a scan button inside,
// the blue ship button, the input alerts (empty title, "OK") and the notice that makes the
// order lists reload after a shipment.
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/TextField.h"
#include "screen/Palette.h"

#include <memory>
#include <string>

namespace lz {

class ShippingForm {
 public:
  static constexpr kit::Color kShipColor = palette::kBlue;
  static constexpr double kRowHeight = 44;
  static constexpr double kFontSize = 16;
  // The text of a code field starts after a blank strip that holds its scan button.
  static constexpr double kFieldPadding = 60;
  static constexpr double kScanButtonInset = 15;
  // The notice after a shipment: "refreshOrderData" with the text "1" as its object.
  static constexpr const char* kShippedNotification = "refreshOrderData";
  static constexpr char kShippedObject[] = "1";

  // White, 16-point, the text 60 points in.
  static std::shared_ptr<kit::TextField> codeField(const std::string& placeholder);
  // A button sized by its image; the waybill's has a one-point border.
  static std::shared_ptr<kit::Button> scanButton(const std::string& imageName, bool bordered);
  // Puts the scan button inside its field, 15 points from the field's left edge (the field
  // starts at the screen's left edge), centred vertically.
  static void placeScanButton(const std::shared_ptr<kit::Button>& button, const std::shared_ptr<kit::TextField>& field);
  // "确定发货" in 16 points on the ship blue.
  static std::shared_ptr<kit::Button> shipButton();

  // An alert with an empty title, the message and "OK".
  static void alert(const std::string& message);
  static void postShipped();
};

}  // namespace lz
