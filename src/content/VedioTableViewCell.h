#pragma once
// A spare video row filled from a plain record: the title with its category tag beside it,
// the update time ("update_time", seconds since 1970, as "yyyy-MM-dd HH:mm:ss" in the phone's
// zone) and a large picture. No screen places it; the owning table gives its height.
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class VedioTableViewCell : public kit::TableViewCell {
 public:
  static constexpr double kPictureHeight = 220;

  explicit VedioTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                              std::string reuseIdentifier = {});

  void ConfigueForCell(const kit::Json& record);

  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Label>& statusLabel();
  const std::shared_ptr<kit::Label>& dateLabel();
  const std::shared_ptr<kit::ImageView>& contentImageView();
  const std::shared_ptr<kit::View>& lineView();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> statusLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
  std::shared_ptr<kit::ImageView> contentImageView_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
