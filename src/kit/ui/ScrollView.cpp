/*
 * Moves a view's content by rewriting the origin of its bounds, whether a finger, code or the
 * view's own motion asks for it. Offset changes made here go through moveContentTo, which tells
 * the delegate and then the observers. A release hands its speed from endDragging to startMotion,
 * and stepMotion then follows the clock until both axes rest and endMotion drops the timer. Edges
 * are worked out afresh at each step, so they may change in mid-drag or mid-motion. Observers may
 * call back in, so state has to be stored before they are told.
 */
#include "kit/ui/ScrollView.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Timer.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Constraint.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

namespace kit {

namespace {

// The scroll views whose motion has started, some perhaps ended or gone since.
std::vector<std::weak_ptr<ScrollView>>& movingScrollViews() {
  static std::vector<std::weak_ptr<ScrollView>> views;
  return views;
}

}  // namespace

ScrollView::ScrollView() { setClipsToBounds(true); }

ScrollView::ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() {
  if (motionTimer_) motionTimer_->invalidate();
}

void ScrollView::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  setNeedsLayout();
}

void ScrollView::setContentOffset(Point offset) {
  // Content placed by code stays where it is put.
  stopMotion();
  moveContentTo(offset);
}

void ScrollView::moveContentTo(Point offset) {
  // An unchanged offset tells nobody, so an observer that sets the same offset again from
  // DidScroll does not recurse.
  if (offset == contentOffset()) return;
  Rect b = bounds();
  b.origin = offset;
  setBounds(b);
  setNeedsLayout();
  didScroll();
}

void ScrollView::setContentOffset(Point offset, bool) { setContentOffset(offset); }

void ScrollView::setContentInset(EdgeInsets inset) {
  contentInset_ = inset;
  setNeedsLayout();
  // A motion under way takes up its new edges now rather than at its next tick (a strip's
  // room given back turns a list springing to the strip for the top at once).
  if (isDecelerating()) stepMotion();
}

ScrollView::ObserverToken ScrollView::addScrollObserver(Observer observer) {
  ObserverToken token = nextToken_++;
  observers_.emplace(token, std::move(observer));
  return token;
}

void ScrollView::removeScrollObserver(ObserverToken token) { observers_.erase(token); }

ScrollView::ObserverToken ScrollView::addReloadObserver(ReloadObserver observer) {
  ObserverToken token = nextToken_++;
  reloadObservers_.emplace(token, std::move(observer));
  return token;
}

void ScrollView::removeReloadObserver(ObserverToken token) { reloadObservers_.erase(token); }

void ScrollView::notifyReloaded() {
  if (reloadObservers_.empty()) return;
  auto keep = shared_from_this();
  // A copy, because an observer may add or remove observers during the loop. The lookup in the
  // live map skips one removed by an earlier call; one added meanwhile waits for the next reload.
  auto observers = reloadObservers_;
  for (auto& [token, observer] : observers) {
    if (reloadObservers_.count(token) && observer) observer(*this);
  }
}

void ScrollView::notify(ScrollEvent event) {
  // An observer may release the last other owner of this view, so the call holds one until the
  // loop ends. The view must already be in a shared_ptr for this.
  auto keep = shared_from_this();
  auto observers = observers_;
  for (auto& [token, observer] : observers) {
    if (observers_.count(token) && observer) observer(*this, event);
  }
}

void ScrollView::didScroll() {
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
  notify(ScrollEvent::DidScroll);
}

Point ScrollView::minimumContentOffset() const { return Point{-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  const Rect b = bounds();
  Point min = minimumContentOffset();
  // Content shorter than the view leaves a single resting point. With a top inset of 64, no bottom
  // inset and a view 480 high, content of 200 gives max(-64, -280) = -64, and content of 1000
  // gives 520.
  return Point{std::max(min.x, contentSize_.width + contentInset_.right - b.width()),
               std::max(min.y, contentSize_.height + contentInset_.bottom - b.height())};
}

bool ScrollView::beginDragging() {
  if (!scrollEnabled_) return false;
  stopMotion();
  // A drag takes the content from where it shows: an animated move of it ends.
  Animator::shared().cancel(*this);
  dragging_ = true;
  // Read after the motion and any slide have been stopped. dragBy bands the anchor again, so
  // anchoring at the shown offset would make content caught past an edge jump back towards it.
  dragAnchor_ = unbandedContentOffset();
  dragTravel_ = Point{};
  dragOffset_ = contentOffset();
  if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
  notify(ScrollEvent::WillBeginDragging);
  return true;
}

// Needs low <= high, which maximumContentOffset ensures. With low at -64, a raw offset of -164
// shows at -64 minus the banded 100, or at -64 exactly without bouncing.
double ScrollView::bandedOffset(double raw, double low, double high, double dimension) const {
  if (!bounces_) return std::clamp(raw, low, high);
  if (raw < low) return low - ScrollMotion::rubberBand(low - raw, dimension);
  if (raw > high) return high + ScrollMotion::rubberBand(raw - high, dimension);
  return raw;
}

double ScrollView::unbandedOffset(double shown, double low, double high, double dimension) const {
  if (shown < low) return low - ScrollMotion::fingerDistanceFor(low - shown, dimension);
  if (shown > high) return high + ScrollMotion::fingerDistanceFor(shown - high, dimension);
  return shown;
}

Point ScrollView::unbandedContentOffset() const {
  const Point min = minimumContentOffset();
  const Point max = maximumContentOffset();
  const Point now = contentOffset();
  return Point{unbandedOffset(now.x, min.x, max.x, bounds().width()),
               unbandedOffset(now.y, min.y, max.y, bounds().height())};
}

void ScrollView::dragBy(Point delta) {
  if (!dragging_) return;
  if (contentOffset() != dragOffset_) {
    // Code moved the content meanwhile: the finger goes on from there.
    dragAnchor_ = unbandedContentOffset();
    dragTravel_ = Point{};
  }
  // Travel is summed from the anchor and banded as a whole. The band is not linear, so banding
  // each delta alone would not bring the content back along with the finger.
  dragTravel_.x += delta.x;
  dragTravel_.y += delta.y;
  const Point min = minimumContentOffset();
  const Point max = maximumContentOffset();
  const Point target{bandedOffset(dragAnchor_.x - dragTravel_.x, min.x, max.x, bounds().width()),
                     bandedOffset(dragAnchor_.y - dragTravel_.y, min.y, max.y, bounds().height())};
  // Stored before the move, so that an observer that shifts the content during it is noticed by
  // the next dragBy.
  dragOffset_ = target;
  moveContentTo(target);
}

bool ScrollView::scrollsAlong(bool horizontal) const {
  const Point min = minimumContentOffset();
  const Point max = maximumContentOffset();
  return horizontal ? max.x > min.x : max.y > min.y;
}

void ScrollView::endDragging(Point velocity) {
  if (!dragging_) return;
  dragging_ = false;
  const Point min = minimumContentOffset();
  const Point max = maximumContentOffset();
  const Point now = contentOffset();
  const bool outside = now.x < min.x || now.x > max.x || now.y < min.y || now.y > max.y;
  // The content moves against the finger, past an edge at the rubber band's share of its speed.
  auto along = [this](bool horizontal, double speed, double offset, double low, double high) {
    // An axis with nothing to scroll gets no speed, so a slanted flick on a vertical list does not
    // send it sideways.
    if (!scrollsAlong(horizontal)) return 0.0;
    const double past = std::max({0.0, low - offset, offset - high});
    return -speed * (bounces_ ? ScrollMotion::rubberBandSlope(past, horizontal ? bounds().width() : bounds().height()) : 1);
  };
  const Point contentVelocity{along(true, velocity.x, now.x, min.x, max.x), along(false, velocity.y, now.y, min.y, max.y)};
  const bool coasts = ScrollMotion::coasts(contentVelocity.x) || ScrollMotion::coasts(contentVelocity.y);
  if (auto d = delegate()) d->scrollViewDidEndDraggingWillDecelerate(*this, outside || coasts);
  // Observers may change the inset here (a refresh strip takes its room); the motion below
  // carries the content into it.
  lettingGo_ = true;
  notify(ScrollEvent::DidEndDragging);
  lettingGo_ = false;
  if (dragging_) return;  // an observer began a new drag
  // An observer that slid the content into place moves it; the release's speed goes with
  // the finger.
  startMotion(offsetSlideEndTime() ? Point{} : contentVelocity);
}

std::optional<double> ScrollView::offsetSlideEndTime() const {
  std::optional<double> end;
  for (const auto& transition : Animator::shared().transitions(this)) {
    if (transition.property == "bounds") end = std::max(end.value_or(transition.endTime()), transition.endTime());
  }
  return end;
}

void ScrollView::settle() {
  if (dragging_ || isDecelerating()) return;
  startMotion(Point{});
}

void ScrollView::startMotion(Point velocity) {
  const double start = Clock::now();
  const Point min = minimumContentOffset();
  const Point max = maximumContentOffset();
  const Point now = contentOffset();
  motionX_ = ScrollMotion::letGo(now.x, min.x, max.x, velocity.x, start);
  motionY_ = ScrollMotion::letGo(now.y, min.y, max.y, velocity.y, start);
  if (!isDecelerating()) {
    // With nothing to move the delegate still hears an end, so code waiting for one after a
    // release or settle is not left waiting.
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    return;
  }
  // An observer of the release may already have started a motion through settle; its timer has to
  // stop before it is replaced, or both could tick.
  if (motionTimer_) motionTimer_->invalidate();
  std::weak_ptr<View> weak = weak_from_this();
  motionTimer_ = Timer::scheduled(kMotionTick, true, [weak](Timer& timer) {
    auto strong = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!strong) return timer.invalidate();
    strong->stepMotion();
  });
  auto& moving = movingScrollViews();
  // A view stopped and started again between two stepMotions calls is still listed; a second entry
  // would step it twice.
  const bool listed = std::any_of(moving.begin(), moving.end(), [this](const auto& v) { return v.lock().get() == this; });
  if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()); self && !listed) moving.push_back(self);
}

void ScrollView::stepMotions() {
  auto& moving = movingScrollViews();
  std::erase_if(moving, [](const auto& v) {
    auto view = v.lock();
    return !view || !view->isDecelerating();
  });
  // Stepping one may start or end another's motion (its observers run): step a copy.
  const auto stepping = moving;
  for (const auto& weak : stepping) {
    if (auto view = weak.lock(); view && view->isDecelerating()) view->stepMotion();
  }
}

// Takes the position from the clock instead of adding to the last one, so extra calls from
// stepMotions or setContentInset do not speed the content up. An axis at rest keeps its offset.
void ScrollView::stepMotion() {
  const double now = Clock::now();
  const Point min = minimumContentOffset();
  const Point max = maximumContentOffset();
  Point offset = contentOffset();
  if (motionX_.isMoving()) offset.x = motionX_.offsetAt(now, min.x, max.x, bounces_);
  if (motionY_.isMoving()) offset.y = motionY_.offsetAt(now, min.y, max.y, bounces_);
  moveContentTo(offset);
  // Asked after the move, because observers told of it may have stopped the motion; the delegate
  // then hears the end too.
  if (!isDecelerating()) endMotion();
}

void ScrollView::endMotion() {
  if (motionTimer_) motionTimer_->invalidate();
  // Dropped before the delegate is told, so that a motion it starts in reply keeps its own timer.
  motionTimer_.reset();
  if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

bool ScrollView::holdWhereShown() {
  const bool moved = stopMotion();
  // Has to be read before the cancel, which ends the moves it is worked out from. The bounds
  // already hold the slide's target, so moveContentTo brings them back to the point shown.
  const std::optional<Point> shown = slidingOffsetShown();
  if (!shown) return moved;
  Animator::shared().cancel(*this);
  moveContentTo(*shown);
  return true;
}

std::optional<Point> ScrollView::slidingOffsetShown() const {
  // As the window draws an animated move of the bounds: the latest move that has begun, or
  // the first one's start while none has.
  const double now = Clock::now();
  std::optional<Point> shown;
  for (const auto& move : Animator::shared().transitions(this)) {
    const auto* from = std::get_if<Rect>(&move.from);
    const auto* to = std::get_if<Rect>(&move.to);
    if (move.property != "bounds" || !from || !to) continue;
    if (now < move.beginTime()) {
      if (!shown) shown = from->origin;
      continue;
    }
    const double f = move.progress(now);
    // A slide from 0 to -60 at progress 0.5 shows -30.
    shown = Point{from->origin.x + (to->origin.x - from->origin.x) * f, from->origin.y + (to->origin.y - from->origin.y) * f};
  }
  return shown;
}

bool ScrollView::stopMotion() {
  if (!isDecelerating()) return false;
  motionX_ = ScrollMotion();
  motionY_ = ScrollMotion();
  if (motionTimer_) motionTimer_->invalidate();
  motionTimer_.reset();
  return true;
}

void ScrollView::finishMotion() {
  if (!isDecelerating()) return;
  const Point min = minimumContentOffset();
  const Point max = maximumContentOffset();
  Point offset = contentOffset();
  if (motionX_.isMoving()) offset.x = motionX_.restingOffset(min.x, max.x);
  if (motionY_.isMoving()) offset.y = motionY_.restingOffset(min.y, max.y);
  // Cleared after the resting offsets are read and before the move, so observers of the jump no
  // longer see the view as decelerating.
  motionX_ = ScrollMotion();
  motionY_ = ScrollMotion();
  moveContentTo(offset);
  endMotion();
}

void ScrollView::applyAutomaticInsets(EdgeInsets insets) {
  if (insets == automaticInsets_) return;
  // Kept to recover the former top inset once the new one is in place: when it goes from 0 to 64,
  // an offset of 0 counts as at the top and becomes -64, while an offset of 10 stays.
  const double topChange = insets.top - automaticInsets_.top;
  // Adding only the difference preserves what code put in the inset: 10 of its own with bars going
  // from 0 to 64 gives 74.
  contentInset_.top += topChange;
  contentInset_.bottom += insets.bottom - automaticInsets_.bottom;
  contentInset_.left += insets.left - automaticInsets_.left;
  contentInset_.right += insets.right - automaticInsets_.right;
  automaticInsets_ = insets;
  // Content that was at its top stays at its top.
  if (contentOffset().y == -(contentInset_.top - topChange)) setContentOffset(Point{contentOffset().x, -contentInset_.top});
  setNeedsLayout();
}

// Relies on the children's frames being laid out already. A dimension without a matching
// constraint keeps its size, and if several children match, the last one sets it.
void ScrollView::fitContentSizeToConstraints() {
  Size size = contentSize_;
  bool found = false;
  for (const auto& child : subviews()) {
    for (const auto& c : child->constraints()) {
      if (!c->second() || c->second()->view.lock().get() != this) continue;
      if (c->attribute() == LayoutAttribute::Right && c->second()->attribute == LayoutAttribute::Right) {
        // The child's right is the content's right plus the constant, so a child ending at 300
        // with constant -20 gives a width of 320.
        size.width = child->frame().maxX() - c->constant();
        found = true;
      } else if (c->attribute() == LayoutAttribute::Bottom && c->second()->attribute == LayoutAttribute::Bottom) {
        size.height = child->frame().maxY() - c->constant();
        found = true;
      }
    }
  }
  if (found) setContentSize(size);
}

}  // namespace kit
