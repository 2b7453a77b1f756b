#pragma once
// A row of stars that shows a fraction from 0 to 1 by lighting that share of its width, a
// fraction between whole stars lighting part of a star (3.5 of 5 stars is 0.7). Values
// outside 0..1 are clamped (not-a-number counts as 0).
//
// A tap sets the fraction to whole stars: the star under the finger and every star left of
// it, that is ceil(x / star width) / number of stars, at least one star. Every change of the
// fraction is reported to the delegate; setting the value it already has reports nothing.
// With animation on, the lit part moves over 0.2 s.
//
//   auto stars = std::make_shared<kit::StarRateView>(kit::Rect(50, 60, width - 100, 44), 5);
//   stars->setHasAnimation(true);
//   stars->setDelegate(kit::weakFrom(this));
//   stars->setScorePercent(1);
#include "kit/ui/StarRateViewDelegate.h"
#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit {

class ImageView;

class StarRateView : public View {
 public:
  static constexpr double kAnimationDuration = 0.2;

  explicit StarRateView(Rect frame, int numberOfStars = 5);

  int numberOfStars() const { return numberOfStars_; }
  double scorePercent() const { return scorePercent_; }
  void setScorePercent(double percent);
  // The stars lit: the fraction times the number of stars (2.5 for half of five).
  double litStars() const { return scorePercent_ * numberOfStars_; }

  bool hasAnimation() const { return hasAnimation_; }
  void setHasAnimation(bool animated) { hasAnimation_ = animated; }

  std::shared_ptr<StarRateViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<StarRateViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The clipped view that holds the lit stars; its width is the lit share.
  const std::shared_ptr<View>& litView() const { return litView_; }

  bool handleTap(Point pointInSelf) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<View> makeRow(const char* imageName, std::vector<std::shared_ptr<ImageView>>& stars);
  Rect litFrame() const;

  int numberOfStars_;
  double scorePercent_ = 1;
  bool hasAnimation_ = false;
  std::weak_ptr<StarRateViewDelegate> delegate_;
  std::shared_ptr<View> unlitView_;
  std::shared_ptr<View> litView_;
  std::vector<std::shared_ptr<ImageView>> unlitStars_;
  std::vector<std::shared_ptr<ImageView>> litStars_;
};

}  // namespace kit
