/*
 * Draws one freight template as a coloured band with a name line, a line of two weight prices and
 * a mark at the right. The constructor builds and places the views once, and configureForCell then
 * fills them from a template's JSON, so it can be called again for another template.
 */
#include "delivery/GetShippingModelCollectionViewCell.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"

namespace lz {

namespace {

std::shared_ptr<kit::Label> templateLabel() {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(15));
  return label;
}

// Turns the field into text whatever its JSON type, so prices and weights need no number
// formatting here.
std::string templateValue(const kit::Json& shipping, const char* key) {
  return kit::value::description(kit::field(shipping, key));
}

}  // namespace

GetShippingModelCollectionViewCell::GetShippingModelCollectionViewCell()
    : shippingBackgroundView_(std::make_shared<kit::View>()),
      shippingLabel_(templateLabel()),
      firstWeightLabel_(templateLabel()),
      addWeightLabel_(templateLabel()),
      defaultImageView_(std::make_shared<kit::ImageView>(kit::Image::named("shipingDefault"))) {
  shippingBackgroundView_->setBackgroundColor(kit::Color::whiteColor());
  // Stays hidden until configureForCell finds a default template.
  defaultImageView_->setHidden(true);
  contentView()->addSubview(shippingBackgroundView_);
  auto band = shippingBackgroundView_;
  band->addSubview(shippingLabel_);
  band->addSubview(firstWeightLabel_);
  band->addSubview(addWeightLabel_);
  band->addSubview(defaultImageView_);
  band->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalToSuperview(); });
  shippingLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(band).offset(15);
    make.top().equalTo(band).offset(10);
  });
  firstWeightLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(band).offset(15);
    make.top().equalTo(shippingLabel_->bottomAnchor()).offset(10);
  });
  addWeightLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    // Follows the first price's right edge, so a longer first text pushes this one along the same
    // line.
    make.left().equalTo(firstWeightLabel_->rightAnchor()).offset(20);
    make.top().equalTo(shippingLabel_->bottomAnchor()).offset(10);
  });
  defaultImageView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(band);
    make.right().equalTo(band).offset(-15);
  });
}

void GetShippingModelCollectionViewCell::configureForCell(const kit::Json& shipping) {
  // An is_default of 1 gives the blue look, 0 the white one.
  const bool isDefault = kit::value::integerValue(kit::field(shipping, "is_default")) > 0;
  const kit::Color textColor = isDefault ? kit::Color::whiteColor() : kit::Color::blackColor();
  // Colours and mark are set in both cases, because a reused cell may still carry the look of a
  // default template.
  for (const auto& label : {shippingLabel_, firstWeightLabel_, addWeightLabel_}) label->setTextColor(textColor);
  defaultImageView_->setHidden(!isDefault);
  shippingBackgroundView_->setBackgroundColor(isDefault ? kDefaultColor : kit::Color::whiteColor());
  shippingLabel_->setText(templateValue(shipping, "template_name"));
  // A price of 10 and a weight of 1 read "首重 10元/1kg".
  firstWeightLabel_->setText("首重 " + templateValue(shipping, "first_weight_price") + "元/" +
                             templateValue(shipping, "first_weight") + "kg");
  addWeightLabel_->setText("续重 " + templateValue(shipping, "added_weight_price") + "元/" +
                           templateValue(shipping, "added_weight") + "kg");
}

}  // namespace lz
