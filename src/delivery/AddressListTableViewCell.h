#pragma once
// One consignee address of the address list: the name and the phone number on one line, the
// region and street below, and the select mark on the right. The labels turn white while the
// row is selected.
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class AddressListTableViewCell : public kit::TableViewCell {
 public:
  static constexpr kit::Color kTextColor = kit::Color::rgb(50, 50, 50);

  AddressListTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<kit::Label>& nameLabel();
  const std::shared_ptr<kit::Label>& phoneLabel();
  const std::shared_ptr<kit::Label>& addressLabel();
  const std::shared_ptr<kit::Button>& selectButton();

  const kit::Json& addressDic() const { return addressDic_; }
  void setAddressDic(kit::Json address);

  void setSelected(bool selected, bool animated) override;

 private:
  void setConstrains();

  std::shared_ptr<kit::Label> nameLabel_;
  std::shared_ptr<kit::Label> phoneLabel_;
  std::shared_ptr<kit::Label> addressLabel_;
  std::shared_ptr<kit::Button> selectButton_;
  kit::Json addressDic_;
};

}  // namespace lz
