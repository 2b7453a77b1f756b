/*
 * Builds a grid card with a cover, a play mark, a title and a time text, whose contents the screen
 * sets through the accessors. The constructor builds the hierarchy before the constraints. The
 * cover is fixed to the top and the time text to the bottom, and the title gets what is left
 * between them.
 */
#include "content/VideoCollectionViewCell.h"

#include "content/ContentStyle.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/ScreenMetrics.h"

namespace lz {

VideoCollectionViewCell::VideoCollectionViewCell() {
  setBackgroundColor(kit::Color::whiteColor());
  auto content = contentView();
  content->addSubview(videoImageView());
  content->addSubview(titleLabel());
  content->addSubview(dateLabel());
  videoImageView()->addSubview(playImageView());
  layoutPageSubviews();
}

void VideoCollectionViewCell::layoutPageSubviews() {
  auto content = contentView();
  auto cover = videoImageView();
  cover->makeConstraints([&](kit::ConstraintMaker& make) {
    // The inset applies to the top as well, so the cover runs from 5 to 85 with kCoverHeight at
    // 80.
    make.left().top().right().equalTo(content).inset(5);
    make.height().equalTo(kCoverHeight);
  });
  playImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(ScreenMetrics::scaled(30));
    make.center().equalTo(cover);
  });
  dateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(ScreenMetrics::scaled(8));
    make.bottom().equalTo(content).offset(-ScreenMetrics::scaled(5));
  });
  // The title takes the room between the cover and the time text.
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Where scaled(5) is 5, a card 150 high with a time text 15 high has the time at 130 to 145
    // and the title at 90 to 125. A lower card squeezes the title, not the cover.
    make.top().equalTo(cover->bottomAnchor()).offset(5);
    make.left().right().equalTo(content).inset(ScreenMetrics::scaled(8));
    make.bottom().equalTo(dateLabel()->topAnchor()).offset(-5);
  });
}

const std::shared_ptr<kit::ImageView>& VideoCollectionViewCell::videoImageView() {
  return lazy(videoImageView_, [] {
    auto made = std::make_shared<kit::ImageView>();
    made->setContentMode(kit::ContentMode::ScaleAspectFill);
    // Keeps the overflow of an aspect-filled picture from covering the title below.
    made->setClipsToBounds(true);
    made->setBorderWidth(ScreenMetrics::hairline());
    made->setBorderColor(ContentStyle::kBorderColor);
    return made;
  });
}

const std::shared_ptr<kit::ImageView>& VideoCollectionViewCell::playImageView() {
  return lazy(playImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("online_training_play")); });
}

const std::shared_ptr<kit::Label>& VideoCollectionViewCell::titleLabel() {
  return lazy(titleLabel_, [] {
    auto made = ContentStyle::scaledLabel(12);
    made->setNumberOfLines(2);
    made->setLineBreakMode(kit::LineBreakMode::CharWrap);
    return made;
  });
}

const std::shared_ptr<kit::Label>& VideoCollectionViewCell::dateLabel() {
  return lazy(dateLabel_, [] { return ContentStyle::scaledLabel(12, ContentStyle::kDateColor); });
}

}  // namespace lz
