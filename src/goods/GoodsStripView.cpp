/*
 * Shows a titled strip with a row of goods pictures, a count and a "more" image. The constructor
 * adds the fixed views, layoutPageSubviews constrains them, and configureForView replaces the
 * pictures each time it is called. Layout is not started by the constructor because it needs
 * shared_from_this, so it has to be called once a shared pointer owns the strip.
 */
#include "goods/GoodsStripView.h"

#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"

namespace lz {

namespace {

constexpr double kStripFontSize = 12;
constexpr double kStripInset = 20;
constexpr double kStripPictureGap = 10;

}  // namespace

GoodsStripView::GoodsStripView(const char* title) : title_(title) {
  // A collapsed strip shows nothing of itself.
  setClipsToBounds(true);
  addSubview(backgroundView());
  // titleLabel reads title_, which the initializer list has already set by now.
  addSubview(titleLabel());
  addSubview(moreImageView());
  addSubview(countLabel());
}

const std::shared_ptr<kit::View>& GoodsStripView::backgroundView() {
  return lazy(backgroundView_, [] {
    auto view = std::make_shared<kit::View>();
    view->setBackgroundColor(kit::Color::whiteColor());
    return view;
  });
}

const std::shared_ptr<kit::Label>& GoodsStripView::titleLabel() {
  return lazy(titleLabel_, [this] {
    auto label = std::make_shared<kit::Label>();
    label->setText(title_);
    label->setFont(kit::Font::systemFontOfSize(kStripFontSize));
    return label;
  });
}

const std::shared_ptr<kit::ImageView>& GoodsStripView::moreImageView() {
  return lazy(moreImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("more")); });
}

const std::shared_ptr<kit::Label>& GoodsStripView::countLabel() {
  return lazy(countLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    label->setFont(kit::Font::systemFontOfSize(kStripFontSize));
    return label;
  });
}

void GoodsStripView::layoutPageSubviews() {
  auto self = shared_from_this();
  backgroundView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(self).offset(kStripInset);
    make.top().equalTo(self).offset(15);
  });
  moreImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(self).offset(-15);
    make.centerY().equalTo(self);
  });
  countLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Hangs on the image's left edge, so a longer count grows to the left.
    make.right().equalTo(moreImageView_->leftAnchor()).offset(-10);
    make.centerY().equalTo(self);
  });
}

void GoodsStripView::configureForView(const kit::Json& lines) {
  // The old pictures leave the view before the list is cleared; clearing alone would leave them on
  // screen under the new ones.
  for (const auto& picture : goodsImageViews_) picture->removeFromSuperview();
  goodsImageViews_.clear();
  // Anything but an array, null included, leaves the strip without pictures.
  if (!lines.is_array()) return;
  // Lines beyond kMaxPictures get no picture.
  for (std::size_t i = 0; i < lines.size() && i < kMaxPictures; ++i) {
    auto picture = std::make_shared<kit::ImageView>();
    addSubview(picture);
    // The first picture starts at 20, and each next one a picture's width plus 10 further right.
    const double left = kStripInset + static_cast<double>(i) * (kPictureSize + kStripPictureGap);
    picture->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(shared_from_this()).offset(left);
      // Below the title, whose label exists since the constructor. The picture is added to the
      // strip first, so both share a parent when they are tied.
      make.top().equalTo(titleLabel_->bottomAnchor()).offset(15);
      make.width().height().equalTo(kPictureSize);
    });
    kit::ImageLoader::shared().setImageWithURL(picture, kit::value::description(kit::field(lines[i], "goods_img")));
    goodsImageViews_.push_back(picture);
  }
}

}  // namespace lz
