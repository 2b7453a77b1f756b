/*
 * Shows one delivery address in a table row: name and phone number on the first line, the full
 * address below, and a button image at the right. The constructor adds the views and then
 * constrains them, an order the superview-based constraints depend on. setAddressDic fills the
 * labels from a JSON record, and setSelected recolours them.
 */
#include "delivery/AddressListTableViewCell.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"

namespace lz {

namespace {

// The sample only fills the label until setAddressDic replaces it.
std::shared_ptr<kit::Label> addressRowLabel(const char* sample) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(14));
  label->setTextColor(AddressListTableViewCell::kTextColor);
  label->setText(sample);
  return label;
}

std::string addressText(const kit::Json& address, const char* key) {
  return kit::value::description(kit::field(address, key));
}

}  // namespace

AddressListTableViewCell::AddressListTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  auto content = contentView();
  content->addSubview(nameLabel());
  content->addSubview(phoneLabel());
  content->addSubview(addressLabel());
  content->addSubview(selectButton());
  setConstrains();
}

const std::shared_ptr<kit::Label>& AddressListTableViewCell::nameLabel() {
  return lazy(nameLabel_, [] { return addressRowLabel("名字"); });
}

const std::shared_ptr<kit::Label>& AddressListTableViewCell::phoneLabel() {
  return lazy(phoneLabel_, [] { return addressRowLabel("13800000000"); });
}

const std::shared_ptr<kit::Label>& AddressListTableViewCell::addressLabel() {
  return lazy(addressLabel_, [] { return addressRowLabel("浙江省杭州市西湖区 文三路1号"); });
}

const std::shared_ptr<kit::Button>& AddressListTableViewCell::selectButton() {
  return lazy(selectButton_, [] {
    auto button = std::make_shared<kit::Button>();
    // The button has an image but no target here, so a tap on it triggers nothing from this class.
    button->setImage(kit::Image::named("address_selectBtn"));
    return button;
  });
}

void AddressListTableViewCell::setConstrains() {
  // The name runs from 15 to 35, and the address starts 5 below, at 40. The phone label copies the
  // name's top and bottom, so its height of 20 follows from the name.
  nameLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(15);
    make.left().equalToSuperview().offset(10);
    make.height().equalTo(20);
  });
  phoneLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(nameLabel()->rightAnchor()).offset(10);
    make.top().bottom().equalTo(nameLabel());
  });
  addressLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(nameLabel()->bottomAnchor()).offset(5);
    make.left().equalTo(nameLabel());
  });
  selectButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(18);
    make.right().equalToSuperview().offset(-10);
    make.centerY().equalToSuperview();
  });
}

// Every label is rewritten, so a reused cell keeps nothing of its former address. Province, city
// and area are joined without a gap and one space precedes the street: 浙江省, 杭州市, 西湖区 and 文三路1号
// give "浙江省杭州市西湖区 文三路1号".
void AddressListTableViewCell::setAddressDic(kit::Json address) {
  addressDic_ = std::move(address);
  nameLabel()->setText(addressText(addressDic_, "name"));
  phoneLabel()->setText(addressText(addressDic_, "phone_number"));
  addressLabel()->setText(addressText(addressDic_, "province_name") + addressText(addressDic_, "city_name") +
                          addressText(addressDic_, "area_name") + " " + addressText(addressDic_, "address"));
}

void AddressListTableViewCell::setSelected(bool selected, bool animated) {
  kit::TableViewCell::setSelected(selected, animated);
  // The normal colour has to be set again on deselection, otherwise the labels would stay white.
  const kit::Color color = selected ? kit::Color::whiteColor() : kTextColor;
  for (const auto& label : {nameLabel(), phoneLabel(), addressLabel()}) label->setTextColor(color);
}

}  // namespace lz
