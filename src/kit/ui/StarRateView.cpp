/*
 * Draws the score as two matching rows of stars, one over the other, with the lit row in a
 * clipping view as wide as the score's share. Taps and calls from code both go through
 * setScorePercent(), which resizes the lit view and tells the delegate. layoutSubviews() works out
 * the same width again from the stored score.
 */
#include "kit/ui/StarRateView.h"

#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"

#include <algorithm>
#include <cmath>

namespace kit {

StarRateView::StarRateView(Rect frame, int numberOfStars) : View(frame), numberOfStars_(std::max(1, numberOfStars)) {
  unlitView_ = makeRow("kit_star_unlit", unlitStars_);
  litView_ = makeRow("kit_star_lit", litStars_);
  litView_->setClipsToBounds(true);
  addSubview(unlitView_);
  // Added second, so the lit stars cover the unlit ones.
  addSubview(litView_);
  layoutSubviews();
}

std::shared_ptr<View> StarRateView::makeRow(const char* imageName, std::vector<std::shared_ptr<ImageView>>& stars) {
  auto row = std::make_shared<View>();
  row->setUserInteractionEnabled(false);
  for (int i = 0; i < numberOfStars_; ++i) {
    auto star = std::make_shared<ImageView>(Image::named(imageName));
    star->setContentMode(ContentMode::ScaleAspectFit);
    row->addSubview(star);
    stars.push_back(star);
  }
  return row;
}

void StarRateView::setScorePercent(double percent) {
  // Not-a-number is caught first: std::clamp would pass it through, and it would never equal the
  // stored score.
  const double clamped = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0);
  if (clamped == scorePercent_) return;
  scorePercent_ = clamped;
  if (hasAnimation_) {
    View::animateWithDuration(kAnimationDuration, [this] { litView_->setFrame(litFrame()); });
  } else {
    litView_->setFrame(litFrame());
  }
  if (auto d = delegate()) d->starRateViewScorePercentDidChange(*this, scorePercent_);
}

bool StarRateView::handleTap(Point pointInSelf) {
  const double starWidth = bounds().width() / numberOfStars_;
  if (starWidth <= 0) return true;
  // With 5 stars over 200 points, x = 90 gives ceil(2.25) = 3 stars, a score of 0.6.
  const double stars = std::clamp(std::ceil(pointInSelf.x / starWidth), 1.0, static_cast<double>(numberOfStars_));
  setScorePercent(stars / numberOfStars_);
  return true;
}

Rect StarRateView::litFrame() const {
  const Rect b = bounds();
  return Rect(0, 0, b.width() * scorePercent_, b.height());
}

void StarRateView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  const double starWidth = b.width() / numberOfStars_;
  unlitView_->setFrame(b);
  litView_->setFrame(litFrame());
  // Both rows use cells of the full width, so lit stars are cut, not squeezed: at 0.7 of 200
  // points the lit view ends at 140, halfway through the fourth star.
  for (int i = 0; i < numberOfStars_; ++i) {
    const Rect cell(starWidth * i, 0, starWidth, b.height());
    unlitStars_[static_cast<std::size_t>(i)]->setFrame(cell);
    litStars_[static_cast<std::size_t>(i)]->setFrame(cell);
  }
}

}  // namespace kit
