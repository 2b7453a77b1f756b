/*
 * Builds the consignee block in two steps and fills it from an address object. The constructor
 * creates the icons and labels and adds them as subviews; create() then lays down the rules, which
 * need a shared_ptr to the block. The user icon anchors the upper row, the address line hangs
 * below the phone label, and showAddress() later changes only the texts.
 */
#include "goods/OrderAddressView.h"

#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"

namespace lz {

namespace {

// The larger type of the 667- and 736-point screens.
bool addressOnLargeType() {
  const double height = kit::Screen::mainScreen().bounds().height();
  // Heights are compared exactly, so taller screens get the smaller type too: at 667 the name is
  // 16 points and the address 14, at 812 they are 14 and 12.
  return height == 667 || height == 736;
}

std::shared_ptr<kit::Label> addressLabel(double fontSize, kit::Color color) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(fontSize));
  label->setTextColor(color);
  return label;
}

}  // namespace

// The way to get a usable block: one made without the layoutPageSubviews() call has its subviews
// but no rules to place them.
std::shared_ptr<OrderAddressView> OrderAddressView::create() {
  auto block = std::make_shared<OrderAddressView>(Passkey());
  block->layoutPageSubviews();
  return block;
}

OrderAddressView::OrderAddressView(Passkey) : kit::ImageView(kit::Image::named("address_bg")) {
  setUserInteractionEnabled(true);
  // The subviews have to be in the block before create() ties them to it by rules.
  addSubview(userIconImageView());
  addSubview(addressNameLabel());
  addSubview(phoneIconImageView());
  addSubview(addressPhoneLabel());
  addSubview(addressDetailLabel());
}

const std::shared_ptr<kit::ImageView>& OrderAddressView::userIconImageView() {
  return lazy(userIconImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("order_user")); });
}

const std::shared_ptr<kit::Label>& OrderAddressView::addressNameLabel() {
  return lazy(addressNameLabel_,
              [] { return addressLabel(addressOnLargeType() ? 16 : 14, kit::Color::rgb(51, 51, 51)); });
}

const std::shared_ptr<kit::ImageView>& OrderAddressView::phoneIconImageView() {
  return lazy(phoneIconImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("order_phone")); });
}

const std::shared_ptr<kit::Label>& OrderAddressView::addressPhoneLabel() {
  // The phone number keeps 16 points on every screen, unlike the name and the address.
  return lazy(addressPhoneLabel_, [] { return addressLabel(16, palette::kDarkGrey); });
}

const std::shared_ptr<kit::Label>& OrderAddressView::addressDetailLabel() {
  return lazy(addressDetailLabel_,
              [] { return addressLabel(addressOnLargeType() ? 14 : 12, kit::Color::rgb(51, 51, 51)); });
}

void OrderAddressView::showAddress(const kit::Json& address) {
  using kit::value::description;
  // All three labels are overwritten on each call, so nothing of an earlier address stays behind.
  addressNameLabel()->setText(description(kit::field(address, "name")));
  addressPhoneLabel()->setText(description(kit::field(address, "phone_number")));
  addressDetailLabel()->setText(description(kit::field(address, "province_name")) +
                                description(kit::field(address, "city_name")) +
                                description(kit::field(address, "area_name")) +
                                description(kit::field(address, "address")));
}

void OrderAddressView::layoutPageSubviews() {
  // shared_from_this() needs an owning shared_ptr, which does not exist yet while the constructor
  // runs; hence the separate step.
  auto self = shared_from_this();
  userIconImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().equalTo(self).offset(20);
  });
  addressNameLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(userIconImageView_->rightAnchor()).offset(10);
    // Name, phone icon and phone number are all centred on the user icon, so moving that icon
    // moves the whole row.
    make.centerY().equalTo(userIconImageView_);
    make.height().equalTo(20);
  });
  addressPhoneLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The phone part is built from the right edge inwards: 20 of margin, 120 of label and a gap of
    // 5 put the phone icon's right edge 145 points from the block's edge.
    make.right().equalTo(self).offset(-20);
    make.centerY().equalTo(userIconImageView_);
    make.width().equalTo(120);
    make.height().equalTo(20);
  });
  phoneIconImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(addressPhoneLabel_->leftAnchor()).offset(-5);
    make.centerY().equalTo(userIconImageView_);
  });
  addressDetailLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The inset of 20 applies on both sides, so the address line is 40 points narrower than the
    // block.
    make.left().right().equalTo(self).inset(20);
    make.top().equalTo(addressPhoneLabel_->bottomAnchor()).offset(20);
    make.height().equalTo(20);
  });
}

}  // namespace lz
