#pragma once
// One recorded goods code: the code, its quantity "(数量：%@)" and the delete button that
// carries the code's entry.
#include "delivery/CellButton.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class DeliveryTableViewCell : public kit::TableViewCell {
 public:
  DeliveryTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<kit::Label>& orderNoLabel() const { return orderNoLabel_; }
  const std::shared_ptr<kit::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<CellButton>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<kit::View>& lineView() const { return lineView_; }

  // Shows one entry of a line's recorded codes and hands it to the delete button.
  void configure(const kit::Json& entry);

 private:
  std::shared_ptr<kit::Label> orderNoLabel_;
  std::shared_ptr<kit::Label> tipsLabel_;
  std::shared_ptr<CellButton> deleteButton_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
