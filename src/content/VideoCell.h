#pragma once
// A spare table-row form of the training grid's card: title, time text, and a picture with
// a play mark. No screen places it; its owner sets the views. It needs 245 points.
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class VideoCell : public kit::TableViewCell {
 public:
  static constexpr double kRowHeight = 5 + 30 + 5 + 15 + 10 + 180;

  explicit VideoCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default, std::string reuseIdentifier = {});

  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Label>& dateLabel();
  const std::shared_ptr<kit::ImageView>& videoImageView();
  const std::shared_ptr<kit::ImageView>& playImageView();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
  std::shared_ptr<kit::ImageView> videoImageView_;
  std::shared_ptr<kit::ImageView> playImageView_;
};

}  // namespace lz
