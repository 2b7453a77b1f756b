#pragma once
// A spare list row filled from a plain record: a small picture ("pic", an address) and a
// title ("title"), over a hairline. No screen places it.
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class DataDowloadTableViewCell : public kit::TableViewCell {
 public:
  explicit DataDowloadTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                    std::string reuseIdentifier = {});

  void configureForCell(const kit::Json& record);

  const std::shared_ptr<kit::ImageView>& iconImageView();
  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::View>& lineView();

 private:
  std::shared_ptr<kit::ImageView> iconImageView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
