/*
 * Lays out one table row with a code, its quantity and a delete button, and fills it from a JSON
 * entry. Views and constraints are made once in the constructor, while configure can run again
 * each time the cell is reused. The button gets its entry here but no target; whoever owns the
 * table has to attach one.
 */
#include "delivery/DeliveryTableViewCell.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Palette.h"

namespace lz {

DeliveryTableViewCell::DeliveryTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)),
      orderNoLabel_(std::make_shared<kit::Label>()),
      tipsLabel_(std::make_shared<kit::Label>()),
      deleteButton_(std::make_shared<CellButton>()),
      lineView_(std::make_shared<kit::View>()) {
  setBackgroundColor(kit::Color::whiteColor());
  setAccessoryType(kit::TableViewCellAccessoryType::None);
  setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  orderNoLabel_->setTextColor(palette::kDarkGrey);
  orderNoLabel_->setFont(kit::Font::systemFontOfSize(14));
  tipsLabel_->setFont(kit::Font::systemFontOfSize(14));
  deleteButton_->setImage(kit::Image::named("delivery_delete"));
  lineView_->setBackgroundColor(kit::Color::rgb(236, 236, 236));
  auto content = contentView();
  content->addSubview(orderNoLabel_);
  content->addSubview(tipsLabel_);
  content->addSubview(deleteButton_);
  content->addSubview(lineView_);
  orderNoLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalToSuperview().offset(15);
    make.centerY().equalToSuperview();
  });
  // The quantity starts 5 points after the code's right edge, so it moves with the length of the
  // code.
  tipsLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(orderNoLabel_->rightAnchor()).offset(5);
    make.centerY().equalToSuperview();
  });
  deleteButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalToSuperview().offset(-15);
    make.centerY().equalToSuperview();
  });
  lineView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalToSuperview();
    make.height().equalTo(1);
    make.bottom().equalToSuperview().offset(-1);
  });
}

// An entry with qrCode "A1" and num "2" shows "A1" and "(数量：2)". Both texts and the button's entry
// are replaced together, so a reused cell keeps nothing of its former row. The button carries the
// whole entry, which lets a tap handler find the code without knowing the row.
void DeliveryTableViewCell::configure(const kit::Json& entry) {
  orderNoLabel_->setText(kit::value::description(kit::field(entry, "qrCode")));
  tipsLabel_->setText("(数量：" + kit::value::description(kit::field(entry, "num")) + ")");
  deleteButton_->setQrCode(entry);
}

}  // namespace lz
