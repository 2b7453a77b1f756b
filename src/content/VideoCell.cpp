/*
 * Builds a table row with a title, a time text and a picture with a play mark on it, and leaves
 * the contents to its owner. The constructor first puts the views, made on first use, into the
 * hierarchy and then fixes their places.
 */
#include "content/VideoCell.h"

#include "content/ContentStyle.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/ScreenMetrics.h"

namespace lz {

VideoCell::VideoCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  contentView()->addSubview(titleLabel());
  contentView()->addSubview(dateLabel());
  contentView()->addSubview(videoImageView());
  // A child of the picture, so the mark is drawn above it and moves with it.
  videoImageView()->addSubview(playImageView());
  layoutPageSubviews();
}

void VideoCell::layoutPageSubviews() {
  auto content = contentView();
  const double side = ScreenMetrics::scaled(8);
  // Heights and vertical gaps are unscaled, unlike the side margins, so that they add up to
  // kRowHeight: title 5 to 35, date 40 to 55, picture 65 to 245. Changing one here means changing
  // that sum too.
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(content).offset(5);
    make.left().right().equalTo(content).inset(side);
    make.height().equalTo(30);
  });
  dateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(titleLabel()->bottomAnchor()).offset(5);
    make.left().right().equalTo(content).inset(side);
    make.height().equalTo(15);
  });
  videoImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(dateLabel()->bottomAnchor()).offset(10);
    make.left().right().equalTo(content).inset(side);
    make.height().equalTo(180);
  });
  playImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(ScreenMetrics::scaled(51));
    make.center().equalTo(videoImageView());
  });
}

const std::shared_ptr<kit::Label>& VideoCell::titleLabel() {
  return lazy(titleLabel_, [] { return ContentStyle::scaledLabel(16); });
}

const std::shared_ptr<kit::Label>& VideoCell::dateLabel() {
  return lazy(dateLabel_, [] { return ContentStyle::scaledLabel(12, ContentStyle::kDateColor); });
}

const std::shared_ptr<kit::ImageView>& VideoCell::videoImageView() {
  return lazy(videoImageView_, [] {
    auto made = std::make_shared<kit::ImageView>();
    made->setContentMode(kit::ContentMode::ScaleAspectFill);
    // Aspect fill can make a picture larger than its view; without clipping it would spill over
    // the date and the next row.
    made->setClipsToBounds(true);
    made->setBorderWidth(ScreenMetrics::hairline());
    made->setBorderColor(ContentStyle::kBorderColor);
    return made;
  });
}

const std::shared_ptr<kit::ImageView>& VideoCell::playImageView() {
  return lazy(playImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("online_training_play")); });
}

}  // namespace lz
