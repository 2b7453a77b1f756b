#pragma once
// One card of the training videos' grid: the cover with a play mark, the title (two lines at
// most) and the time text. The screen sets the views itself.
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

namespace lz {

class VideoCollectionViewCell : public kit::CollectionViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "VideoCollectionViewCell";
  static constexpr double kCoverHeight = 80;

  VideoCollectionViewCell();

  const std::shared_ptr<kit::ImageView>& videoImageView();
  const std::shared_ptr<kit::ImageView>& playImageView();
  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Label>& dateLabel();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::ImageView> videoImageView_;
  std::shared_ptr<kit::ImageView> playImageView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
};

}  // namespace lz
