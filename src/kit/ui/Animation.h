#pragma once
// Layer-style animations attached to a view under a key (View::addAnimation): a basic
// from-to animation, a key-frame animation through values or along a path, and a group.
// They leave the model values alone; the renderer plays them. When the total duration has
// passed on the clock the animation stops: the delegate hears animationDidStop (finished),
// and the view drops it unless removedOnCompletion is off.
#include "kit/ui/BezierPath.h"
#include "kit/ui/Transition.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Animation;

class AnimationDelegate {
 public:
  virtual ~AnimationDelegate() = default;
  virtual void animationDidStart(Animation& animation) { (void)animation; }
  virtual void animationDidStopFinished(Animation& animation, bool finished) {
    (void)animation;
    (void)finished;
  }
};

enum class FillMode { Removed, Forwards, Backwards, Both };

class Animation : public std::enable_shared_from_this<Animation> {
 public:
  virtual ~Animation() = default;

  // The animated property, e.g. "position", "transform.scale", "opacity".
  const std::string& keyPath() const { return keyPath_; }
  void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
  double duration() const { return duration_; }
  void setDuration(double seconds) { duration_ = seconds; }
  // Offset from the start of an enclosing group.
  double beginTime() const { return beginTime_; }
  void setBeginTime(double seconds) { beginTime_ = seconds; }
  AnimationCurve timingCurve() const { return curve_; }
  void setTimingCurve(AnimationCurve curve) { curve_ = curve; }
  double repeatCount() const { return repeatCount_; }
  void setRepeatCount(double count) { repeatCount_ = count; }
  bool isRemovedOnCompletion() const { return removedOnCompletion_; }
  void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
  FillMode fillMode() const { return fillMode_; }
  void setFillMode(FillMode mode) { fillMode_ = mode; }
  std::shared_ptr<AnimationDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AnimationDelegate> delegate) { delegate_ = std::move(delegate); }

  // Clock time it was added to a view, and whether it is still playing.
  double startTime() const { return startTime_; }
  bool isRunning() const { return timer_ != 0; }
  // Seconds from start to stop: the duration times the repeat count (at least once).
  double totalDuration() const;

 private:
  friend class View;

  std::string keyPath_;
  double duration_ = 0.25;
  double beginTime_ = 0;
  AnimationCurve curve_ = AnimationCurve::Linear;
  double repeatCount_ = 0;
  bool removedOnCompletion_ = true;
  FillMode fillMode_ = FillMode::Removed;
  std::weak_ptr<AnimationDelegate> delegate_;
  double startTime_ = 0;
  std::uint64_t timer_ = 0;
};

class BasicAnimation : public Animation {
 public:
  explicit BasicAnimation(std::string keyPath = {}) { setKeyPath(std::move(keyPath)); }
  std::optional<AnimatedValue> fromValue;
  std::optional<AnimatedValue> toValue;
};

enum class CalculationMode { Linear, Discrete, Paced, Cubic, CubicPaced };
enum class RotationMode { None, Auto };

class KeyframeAnimation : public Animation {
 public:
  explicit KeyframeAnimation(std::string keyPath = {}) { setKeyPath(std::move(keyPath)); }
  std::vector<AnimatedValue> values;
  std::vector<double> keyTimes;
  std::optional<BezierPath> path;
  CalculationMode calculationMode = CalculationMode::Linear;
  RotationMode rotationMode = RotationMode::None;
};

class AnimationGroup : public Animation {
 public:
  std::vector<std::shared_ptr<Animation>> animations;
};

}  // namespace kit
