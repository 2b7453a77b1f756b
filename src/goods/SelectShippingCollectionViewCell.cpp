/*
 * Builds a white courier row with one label, 20 from the left and vertically centred, then fills
 * that label from a template object.
 */
#include "goods/SelectShippingCollectionViewCell.h"

#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"

namespace lz {

SelectShippingCollectionViewCell::SelectShippingCollectionViewCell() : titleLabel_(std::make_shared<kit::Label>()) {
  setBackgroundColor(kit::Color::whiteColor());
  titleLabel_->setFont(kit::Font::systemFontOfSize(15));
  auto content = contentView();
  content->addSubview(titleLabel_);
  titleLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(20);
    make.centerY().equalTo(content);
  });
}

void SelectShippingCollectionViewCell::configureForCell(const kit::Json& shipping) {
  // Sets the text on each call, so a reused cell loses its earlier courier.
  titleLabel_->setText(kit::value::description(kit::field(shipping, "template_name")));
}

}  // namespace lz
