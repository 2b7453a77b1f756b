#pragma once
// One row of the system messages: the read or unread marker, the title, one line of the
// text, the time as received, and the kind ("订单" or "系统") before the disclosure mark.
#include "content/records/MessageModel.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class SystemMessageCell : public kit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SystemMessageCell";
  static constexpr double kRowHeight = 85;
  static constexpr const char* kUnreadImage = "system_message_unread";
  static constexpr const char* kReadImage = "system_message_read";

  // A cell with its views in place (the rules refer to the cell itself).
  static std::shared_ptr<SystemMessageCell> create();
  explicit SystemMessageCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                             std::string reuseIdentifier = kReuseIdentifier);

  void configureForModel(const MessageModel& model);

  const std::shared_ptr<kit::ImageView>& readStatusImageView();
  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Label>& contentLabel();
  const std::shared_ptr<kit::Label>& typeLabel();
  const std::shared_ptr<kit::Label>& timeLabel();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::ImageView> readStatusImageView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> contentLabel_;
  std::shared_ptr<kit::Label> typeLabel_;
  std::shared_ptr<kit::Label> timeLabel_;
};

}  // namespace lz
