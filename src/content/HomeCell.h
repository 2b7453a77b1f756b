#pragma once
// One tile of the home grid: the picture at its own size, the caption under it, and over the
// picture a red count badge (hidden at 0), which only the messages tile ever shows.
#include "content/HomeModel.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/CountBadge.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

namespace lz {

class HomeCell : public kit::CollectionViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "homeCell";
  static constexpr double kBadgeSide = 20;

  HomeCell();

  // The count the badge shows; set before the model.
  long systemCount() const { return systemCount_; }
  void setSystemCount(long count) { systemCount_ = count; }
  // Shows the tile: its picture, its caption and the count set before.
  void setModel(const HomeModel& model);

  const std::shared_ptr<kit::ImageView>& iconView();
  const std::shared_ptr<kit::Label>& title();
  const std::shared_ptr<kit::CountBadge>& countHub();

 private:
  void layoutPageSubviews();

  long systemCount_ = 0;
  std::shared_ptr<kit::ImageView> iconView_;
  std::shared_ptr<kit::Label> title_;
  std::shared_ptr<kit::CountBadge> countHub_;
};

}  // namespace lz
