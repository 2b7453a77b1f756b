#pragma once
// A goods strip of the order confirmation: a white strip with its title, an arrow, a count its
// owner writes, and the pictures of the first three lines it is filled with. OrderGoodsView
// ("普通订单") and BookingGoodsView ("预订单") differ only in the title.
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class GoodsStripView : public kit::View {
 public:
  static constexpr std::size_t kMaxPictures = 3;
  static constexpr double kPictureSize = 90;

  const std::shared_ptr<kit::View>& backgroundView();
  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::ImageView>& moreImageView();
  const std::shared_ptr<kit::Label>& countLabel();

  // Shows the pictures (`goods_img`) of the first three lines, in place of earlier ones.
  void configureForView(const kit::Json& lines);
  const std::vector<std::shared_ptr<kit::ImageView>>& goodsImageViews() const { return goodsImageViews_; }

 protected:
  explicit GoodsStripView(const char* title);
  // The rules refer to the strip itself: called once it is owned.
  void layoutPageSubviews();

 private:
  std::string title_;
  std::shared_ptr<kit::View> backgroundView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::ImageView> moreImageView_;
  std::shared_ptr<kit::Label> countLabel_;
  std::vector<std::shared_ptr<kit::ImageView>> goodsImageViews_;
};

}  // namespace lz
