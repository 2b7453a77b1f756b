#pragma once
// The consignee block of the order confirmation: the picture "address_bg" with the person and
// phone icons, the consignee's name and phone and the address on one line. It shows what its
// owner writes into its labels (showAddress for an address object) and takes taps.
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

namespace lz {

class OrderAddressView : public kit::ImageView {
 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static std::shared_ptr<OrderAddressView> create();
  explicit OrderAddressView(Passkey);

  const std::shared_ptr<kit::ImageView>& userIconImageView();
  const std::shared_ptr<kit::Label>& addressNameLabel();
  const std::shared_ptr<kit::ImageView>& phoneIconImageView();
  const std::shared_ptr<kit::Label>& addressPhoneLabel();
  const std::shared_ptr<kit::Label>& addressDetailLabel();

  // name, phone_number, and province_name, city_name, area_name and address joined with
  // nothing between them.
  void showAddress(const kit::Json& address);

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::ImageView> userIconImageView_;
  std::shared_ptr<kit::Label> addressNameLabel_;
  std::shared_ptr<kit::ImageView> phoneIconImageView_;
  std::shared_ptr<kit::Label> addressPhoneLabel_;
  std::shared_ptr<kit::Label> addressDetailLabel_;
};

}  // namespace lz
