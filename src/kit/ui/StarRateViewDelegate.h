#pragma once
// What a star-rating view tells its delegate: a new fraction, after every change (a tap or
// a value set from code), never when the value stays the same.
namespace kit {

class StarRateView;

class StarRateViewDelegate {
 public:
  virtual ~StarRateViewDelegate() = default;
  virtual void starRateViewScorePercentDidChange(StarRateView& starRateView, double newScorePercent) {
    (void)starRateView, (void)newScorePercent;
  }
};

}  // namespace kit
