#pragma once
// A spare message row filled from a plain record: title, date ("ctime", seconds since 1970,
// as "yyyy-MM-dd" in the phone's zone), two lines of text and a red dot while unread (only
// "isread" "1" hides it). No screen places it.
#include "kit/foundation/Json.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class MessageTableViewCell : public kit::TableViewCell {
 public:
  explicit MessageTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                std::string reuseIdentifier = {});

  void configureForCell(const kit::Json& record);

  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Label>& dateLabel();
  const std::shared_ptr<kit::Label>& contentLabel();
  const std::shared_ptr<kit::View>& readView();
  const std::shared_ptr<kit::View>& lineView();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
  std::shared_ptr<kit::Label> contentLabel_;
  std::shared_ptr<kit::View> readView_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
