/*
 * Holds the view tree together and carries changes through it. Setters of animatable values
 * compare first, offer the old and new value to the shared Animator while it records, then store
 * the new value at once. Changes that affect placement mark the view or its superview dirty, and a
 * window at the root posts one layout pass to the run loop for many such requests. The pass walks
 * the tree from the root down and repeats until the global change counters stand still. Those
 * counters and the view being laid out are plain globals shared by all trees, so views must stay
 * on one thread.
 */
#include "kit/ui/View.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Constraint.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Layout.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The view whose own layout is running: frame changes it makes to its subviews do not ask
// it for another layout.
const View* layingOut = nullptr;
// Frame changes and layout requests so far; a layout pass repeats while its iterations
// change frames or ask for more layout.
unsigned long frameChanges = 0;
// Counts changes from clean to dirty; marking a view that is already dirty adds nothing.
unsigned long layoutMarks = 0;
// Ends a pass whose layouts keep changing each other's results and would never settle.
constexpr int kMaxLayoutIterations = 8;

// The header knows nothing of this enum, so installConstraints takes the mode as a plain int.
enum ConstraintMode { kMake, kUpdate, kRemake };

}  // namespace

View::View() = default;

View::View(Rect frame) : frame_(frame) {}

// Subviews can outlive this view through other owners, so their raw back pointers are cleared
// here. Timers of running animations are cancelled without telling their delegates.
View::~View() {
  for (auto& child : subviews_) child->superview_ = nullptr;
  for (auto& [key, animation] : animations_) {
    if (animation->timer_) RunLoop::main().cancel(animation->timer_);
    animation->timer_ = 0;
  }
}

// --- Geometry ---------------------------------------------------------------------------

template <class V>
void View::recordChange(const char* property, const V& from, const V& to) {
  // Only records; storing the value is left to the setter. Callers often pass the field itself as
  // `from`, so they must call this before they assign the field.
  Animator& animator = Animator::shared();
  if (animator.isRecording()) animator.record(*this, property, AnimatedValue(from), AnimatedValue(to));
}

void View::setFrame(Rect frame) {
  // Setting the same frame again must count as no change, otherwise repeated layouts would never
  // settle.
  if (frame == frame_) return;
  recordChange("frame", frame_, frame);
  const bool resized = !(frame.size == frame_.size);
  frame_ = frame;
  ++frameChanges;
  // Subviews are placed in this view's own coordinates, so a pure move leaves them valid and only
  // a new size calls for a new layout here.
  if (resized) markNeedsLayout();
  // The superview hears of moves too, unless it is the one placing this view right now; marking it
  // then would make its layout ask for itself again.
  if (superview_ && superview_ != layingOut) superview_->markNeedsLayout();
}

void View::setBounds(Rect bounds) {
  if (bounds == this->bounds()) return;
  recordChange("bounds", this->bounds(), bounds);
  // The centre is derived from frame_, so it is read before frame_ changes. The view resizes
  // around it: frame (10, 10, 100, 50) has centre (60, 35), and a bounds size of 60 x 30 gives
  // frame (30, 20, 60, 30).
  Point c = center();
  const bool resized = !(bounds.size == frame_.size);
  boundsOrigin_ = bounds.origin;
  frame_ = Rect(c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height());
  ++frameChanges;
  // A change of the bounds' origin alone is scrolling: it counts as a frame change but marks
  // nothing dirty.
  if (resized) {
    markNeedsLayout();
    if (superview_ && superview_ != layingOut) superview_->markNeedsLayout();
  }
}

void View::setCenter(Point center) {
  Point old = this->center();
  if (old == center) return;
  recordChange("center", old, center);
  // The change is already recorded as "center"; setFrame would otherwise record it a second time
  // as "frame".
  Animator::shared().withoutAnimation([&] {
    setFrame(Rect(center.x - frame_.width() / 2, center.y - frame_.height() / 2, frame_.width(), frame_.height()));
  });
}

void View::setTransform(const Transform& transform) {
  if (transform == transform_) return;
  recordChange("transform", transform_, transform);
  // No layout is asked for, because the frame ignores the transform.
  transform_ = transform;
}

// --- Look -------------------------------------------------------------------------------

void View::setBackgroundColor(Color color) {
  if (color == backgroundColor_) return;
  recordChange("backgroundColor", backgroundColor_, color);
  backgroundColor_ = color;
}

void View::setAlpha(double alpha) {
  // Clamped before the comparison, so setting 1.5 on an opaque view is no change and records no
  // transition.
  alpha = std::clamp(alpha, 0.0, 1.0);
  if (alpha == alpha_) return;
  recordChange("alpha", alpha_, alpha);
  alpha_ = alpha;
}

// Visibility is not recorded for animation; it switches at once. The window is told while the view
// is still in the tree, with hidden_ already set.
void View::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) {
    if (auto w = window()) w->viewLeavingScreen(*this);
  }
  if (superview_) superview_->markNeedsLayout();
}

Color View::tintColor() const {
  for (const View* at = this; at; at = at->superview_) {
    if (at->hasTintColor_) return at->tintColor_;
  }
  return Color::systemBlueColor();
}

// --- Tree -------------------------------------------------------------------------------

void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
  // A view may not be added to itself or to one of its own descendants: the cycle would make the
  // walks up the superviews endless.
  if (!view || view.get() == this || isDescendantOfView(*view)) return;
  auto keep = view;
  // Read before detaching, because the window is found by walking up the superviews.
  auto oldWindow = view->window();
  if (View* old = view->superview_) {
    if (old == this) {
      auto it = std::find(subviews_.begin(), subviews_.end(), view);
      std::size_t from = static_cast<std::size_t>(it - subviews_.begin());
      subviews_.erase(it);
      // The index was counted with the view still in the list, so taking it out shifts later
      // places down by one. Moving A to index 2 in [A, B, C]: A comes out of place 0, the index
      // becomes 1 and the result is [B, A, C].
      if (index > from) --index;
      subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
      return;  // a new order changes no frame
    }
    view->detachFromSuperview();
  }
  // An index past the end appends.
  subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
  view->superview_ = this;
  // The view may have been laid out elsewhere and be clean, so it is made dirty for its new place.
  // The superview is marked next, which requests the pass. Hooks run after that and already see
  // the new superview.
  view->needsLayout_ = true;
  markNeedsLayout();
  didAddSubview(*view);
  view->didMoveToSuperview();
  // A move within the same window sends no window notice.
  if (view->window() != oldWindow) view->notifyMovedToWindow();
}

// Takes the view out without calling its didMoveToSuperview or didMoveToWindow. The callers do
// that, so a move to another superview is reported once instead of as a removal and an addition.
void View::detachFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  // The superview's list may hold the last reference; without this one the erase could destroy the
  // view in the middle of the method.
  auto keep = shared_from_this();
  // Both calls come before the unlinking: window() still needs the superview chain, and the hook
  // still finds the subview in the list.
  if (auto w = window()) w->viewLeavingScreen(*this);
  parent->willRemoveSubview(*this);
  auto& list = parent->subviews_;
  list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  superview_ = nullptr;
  parent->markNeedsLayout();
}

void View::addSubview(const std::shared_ptr<View>& view) { attach(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) { attach(view, index); }

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  // A sibling that is not a subview here puts the view on top. The place is counted before the
  // view itself moves, which attach corrects.
  attach(view, it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  attach(view, it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::removeFromSuperview() {
  if (!superview_) return;
  auto keep = shared_from_this();
  // Once detached, the view can no longer reach its window, so the answer is saved first.
  bool hadWindow = window() != nullptr;
  detachFromSuperview();
  didMoveToSuperview();
  if (hadWindow) notifyMovedToWindow();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  // A view whose superview is this one is in the list, so back() is never called on an empty list.
  if (view && view->superview_ == this && subviews_.back() != view) attach(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  if (view && view->superview_ == this && subviews_.front() != view) attach(view, 0);
}

std::shared_ptr<View> View::viewWithTag(long tag) {
  if (tag_ == tag) return shared_from_this();
  for (auto& child : subviews_) {
    if (auto found = child->viewWithTag(tag)) return found;
  }
  return nullptr;
}

std::shared_ptr<ViewController> View::viewController() const {
  // The lock gives null for a controller that no shared_ptr owns, such as one still being
  // constructed.
  return controller_ ? controller_->weak_from_this().lock() : nullptr;
}

std::shared_ptr<View> View::superview() const {
  return superview_ ? superview_->weak_from_this().lock() : nullptr;
}

bool View::isDescendantOfView(const View& ancestor) const {
  for (const View* at = this; at; at = at->superview_) {
    if (at == &ancestor) return true;
  }
  return false;
}

bool View::isWithin(const void* object) const {
  if (!object) return false;
  for (const View* at = this; at; at = at->superview_) {
    // With multiple inheritance the View part may lie at another address than the whole object;
    // the cast to void yields the start of the whole object.
    if (dynamic_cast<const void*>(at) == object) return true;
    if (at->controller_ && dynamic_cast<const void*>(at->controller_) == object) return true;
  }
  return false;
}

View* View::root() {
  View* at = this;
  while (at->superview_) at = at->superview_;
  return at;
}

std::shared_ptr<Window> View::window() const {
  const View* at = this;
  while (at->superview_) at = at->superview_;
  auto* window = dynamic_cast<const Window*>(at);
  if (!window) return nullptr;
  // Null as well while no shared_ptr owns the window, for instance in its constructor.
  return std::const_pointer_cast<Window>(std::static_pointer_cast<const Window>(window->weak_from_this().lock()));
}

void View::notifyMovedToWindow() {
  didMoveToWindow();
  // Works on a copy because a hook may add or remove subviews during the loop.
  auto children = subviews_;
  for (auto& child : children) child->notifyMovedToWindow();
}

void View::didAddSubview(View&) {}
void View::willRemoveSubview(View&) {}
void View::didMoveToSuperview() {}
void View::didMoveToWindow() {}

// --- Layout -----------------------------------------------------------------------------

void View::layoutSubviews() {}

void View::markNeedsLayout() {
  if (!needsLayout_) ++layoutMarks;
  needsLayout_ = true;
  auto* window = dynamic_cast<Window*>(root());
  // Outside a window the view just stays dirty. In a window, layoutPosted_ folds further requests
  // into the pass already posted.
  if (!window || window->layoutPosted_) return;
  std::weak_ptr<View> weak = window->weak_from_this();
  // A window still under construction has no owner yet, so nothing can be posted for it safely;
  // the dirty flags remain.
  if (weak.expired()) return;
  window->layoutPosted_ = true;
  RunLoop::main().post([weak] {
    if (auto w = weak.lock()) w->layoutPass();
  });
}

void View::setNeedsLayout() { markNeedsLayout(); }

// Lays out the whole tree from the root, not just this view, and does so even when nothing is
// marked dirty.
void View::layoutIfNeeded() { root()->layoutPass(); }

void View::layoutPass() {
  auto keep = weak_from_this().lock();
  auto* window = dynamic_cast<Window*>(this);
  if (window) window->layoutPosted_ = true;  // requests made during the pass are served by it
  for (int i = 0; i < kMaxLayoutIterations; ++i) {
    // Both counters only grow, so an equal sum means that the iteration changed nothing. An
    // iteration that moves a frame is followed by another: if the first moves one label and the
    // second moves nothing, the pass ends after two.
    const unsigned long before = frameChanges + layoutMarks;
    bool changed = false;
    layoutTree(changed, window != nullptr);
    if (frameChanges + layoutMarks == before) break;
  }
  if (window) window->layoutPosted_ = false;
}

void View::layoutTree(bool& changed, bool onScreen) {
  // Hidden views are still laid out; hiding only keeps them and their descendants from their first
  // display.
  const bool shown = onScreen && !hidden_;
  if (shown && !displayed_) {
    // Set before the call, so a layout started from willFirstDisplay cannot run it again.
    displayed_ = true;
    willFirstDisplay();
  }
  const bool dirty = needsLayout_;
  // Cleared before the work, so a request made during this view's layout marks it again and is
  // served by the next iteration.
  needsLayout_ = false;
  auto controller = viewController();
  // Layout code may call layoutIfNeeded and start a nested walk, so the outer value is saved and
  // put back.
  const View* saved = layingOut;
  layingOut = this;
  if (dirty && controller) controller->viewWillLayoutSubviews();
  Layout layout;
  // Constraints are resolved in each iteration, dirty or not, and before layoutSubviews, whose
  // overrides can then build on the resolved frames. The call stands left of || so that an earlier
  // change cannot skip it.
  changed = layout.resolveSubviews(*this) || changed;
  if (dirty) {
    layoutSubviews();
    if (controller) {
      controller->layoutContainedViews();
      controller->viewDidLayoutSubviews();
    }
  }
  layingOut = saved;
  // Copied because laying out a child may change this list; a subview added meanwhile waits for
  // the next iteration.
  auto children = subviews_;
  for (auto& child : children) child->layoutTree(changed, shown);
}

Size View::intrinsicContentSize() const { return Size{kNoIntrinsicMetric, kNoIntrinsicMetric}; }

Size View::sizeThatFits(Size) const {
  Size natural = intrinsicContentSize();
  // Each axis falls back on its own: a 200 x 40 view with a natural height of 20 and no natural
  // width answers 200 x 20. The size asked for is ignored here.
  return Size{natural.width == kNoIntrinsicMetric ? frame_.width() : natural.width,
              natural.height == kNoIntrinsicMetric ? frame_.height() : natural.height};
}

void View::sizeToFit() {
  Size fitted = sizeThatFits(frame_.size);
  setFrame(Rect(frame_.origin, fitted));
}

void View::invalidateIntrinsicContentSize() {
  // The superview is marked too, since a new natural size can change where it places this view and
  // its siblings.
  markNeedsLayout();
  if (superview_) superview_->markNeedsLayout();
}

// --- Constraints ------------------------------------------------------------------------

void View::installConstraints(const std::function<void(ConstraintMaker&)>& build, int mode) {
  // Cleared before build runs, so the block starts with no constraints on this view.
  if (mode == kRemake) constraints_.clear();
  // shared_from_this throws when no shared_ptr owns the view, so a view cannot constrain itself in
  // its own constructor.
  ConstraintMaker maker(shared_from_this());
  if (build) build(maker);
  for (auto& made : maker.constraints()) {
    if (mode == kUpdate) {
      auto it = std::find_if(constraints_.begin(), constraints_.end(),
                             [&](const std::shared_ptr<Constraint>& c) { return c->matches(*made); });
      // The new object takes the place of the old one in the list; a pointer kept to the old
      // constraint no longer refers to an installed one.
      if (it != constraints_.end()) {
        *it = made;
        continue;
      }
    }
    constraints_.push_back(made);
  }
  markNeedsLayout();
  if (superview_) superview_->markNeedsLayout();
}

void View::makeConstraints(const std::function<void(ConstraintMaker&)>& build) { installConstraints(build, kMake); }

void View::updateConstraints(const std::function<void(ConstraintMaker&)>& build) {
  installConstraints(build, kUpdate);
}

void View::remakeConstraints(const std::function<void(ConstraintMaker&)>& build) {
  installConstraints(build, kRemake);
}

void View::removeConstraints() {
  constraints_.clear();
  if (superview_) superview_->markNeedsLayout();
}

LayoutAnchor View::anchor(LayoutAttribute attribute) { return LayoutAnchor{weak_from_this(), attribute}; }

// --- Coordinates ------------------------------------------------------------------------

namespace {

// Takes the point relative to the middle of the bounds, transforms it there, then adds the centre.
// With frame (100, 50, 40, 20), bounds origin (0, 30) and no transform, (10, 35) becomes (-10, -5)
// and then (110, 55).
Point toSuperview(const View& view, Point p) {
  Rect b = view.bounds();
  Point local{p.x - b.x() - b.width() / 2, p.y - b.y() - b.height() / 2};
  Point moved = view.transform().apply(local);
  Point c = view.center();
  return {moved.x + c.x, moved.y + c.y};
}

// Undoes toSuperview in the opposite order: (110, 55) in that example becomes (-10, -5) and then
// (10, 35).
Point fromSuperview(const View& view, Point p) {
  Point c = view.center();
  Point local = view.transform().inverted().apply(Point{p.x - c.x, p.y - c.y});
  Rect b = view.bounds();
  return {local.x + b.x() + b.width() / 2, local.y + b.y() + b.height() / 2};
}

}  // namespace

Point View::toRoot(const View& view, Point p) {
  // Stops at the root without applying the root's own frame, so the result is in the root's
  // coordinates.
  for (const View* at = &view; at->superview_; at = at->superview_) p = toSuperview(*at, p);
  return p;
}

Point View::fromRoot(const View& view, Point p) {
  // The way down must begin at the outermost view, but the links lead upwards; the chain is
  // collected first and walked backwards.
  std::vector<const View*> chain;
  for (const View* at = &view; at->superview_; at = at->superview_) chain.push_back(at);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = fromSuperview(**it, p);
  return p;
}

Point View::convertPointToView(Point point, const View* view) const {
  // The two views meet in root coordinates, so the result has meaning only when they share a root.
  Point inRoot = toRoot(*this, point);
  return view ? fromRoot(*view, inRoot) : inRoot;
}

Point View::convertPointFromView(Point point, const View* view) const {
  Point inRoot = view ? toRoot(*view, point) : point;
  return fromRoot(*this, inRoot);
}

Rect View::convertRectToView(Rect rect, const View* view) const {
  // A transform can turn the rectangle, so all four corners are converted and the box around them
  // is returned. Turned by 90 degrees, 20 x 10 becomes 10 x 20.
  Point corners[4] = {rect.origin, {rect.maxX(), rect.minY()}, {rect.minX(), rect.maxY()}, {rect.maxX(), rect.maxY()}};
  double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
  for (auto& corner : corners) {
    Point p = convertPointToView(corner, view);
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- Touches ----------------------------------------------------------------------------

bool View::pointInside(Point point) const { return bounds().contains(point); }

std::shared_ptr<View> View::hitTest(Point point) {
  if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
  // Subviews are not asked once the point is outside, so a part sticking out of this view takes no
  // touches, even when it is not clipped.
  if (!pointInside(point)) return nullptr;
  auto children = subviews_;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto hit = (*it)->hitTest(fromSuperview(**it, point))) return hit;
  }
  return shared_from_this();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
  // A recognizer serves one view at a time; adding it here takes it from its former view.
  if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
  recognizer->view_ = weak_from_this();
  recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
  if (it == recognizers_.end()) return;
  (*it)->view_.reset();
  recognizers_.erase(it);
}

bool View::handleTap(Point) { return false; }

// --- Keyboard focus ---------------------------------------------------------------------

bool View::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  auto w = window();
  if (!w) return false;
  auto current = w->firstResponder();
  if (current.get() == this) return true;
  // Moving the focus from one field to another keeps the keyboard up.
  ++w->responderChange_;
  // The current responder may refuse; then the focus stays where it is and the answer is false.
  bool ok = !current || current->resignFirstResponder();
  if (ok) w->setFirstResponder(shared_from_this());
  // Lowered before updateKeyboard, so the keyboard is settled once, after the change is over.
  --w->responderChange_;
  w->updateKeyboard();
  return ok;
}

bool View::resignFirstResponder() {
  auto w = window();
  // A view without the focus has nothing to give up, which counts as success.
  if (!w || w->firstResponder().get() != this) return true;
  return w->setFirstResponder(nullptr);
}

bool View::isFirstResponder() const {
  auto w = window();
  return w && w->firstResponder().get() == this;
}

bool View::endEditing(bool force) {
  auto w = window();
  if (!w) return true;
  auto responder = w->firstResponder();
  if (!responder || !responder->isDescendantOfView(*this)) return true;
  return w->resignFirstResponder(force);
}

// --- Animations -------------------------------------------------------------------------

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
  animateWithDuration(duration, 0, AnimationOptions{}, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, const AnimationOptions& options,
                               const std::function<void()>& animations, std::function<void(bool)> completion) {
  Animator& animator = Animator::shared();
  animator.begin(duration, delay, options);
  // The block runs at once, between begin and end, so the changes it makes are recorded for this
  // animation. A null block still hands over the completion.
  if (animations) animations();
  animator.end(std::move(completion));
}

void View::animateKeyframesWithDuration(double duration, double delay, const std::function<void()>& animations,
                                        std::function<void(bool)> completion) {
  AnimationOptions options;
  // A linear overall curve keeps relative times in proportion: a start of 0.25 in a two-second
  // animation falls at 0.5 seconds.
  options.curve = AnimationCurve::Linear;
  Animator& animator = Animator::shared();
  animator.begin(duration, delay, options, true);
  if (animations) animations();
  animator.end(std::move(completion));
}

void View::addKeyframeWithRelativeStartTime(double relativeStartTime, double relativeDuration, const std::function<void()>& animations) {
  Animator::shared().keyframe(relativeStartTime, relativeDuration, animations);
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
  Animator::shared().withoutAnimation(changes);
}

void View::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key) {
  if (!animation) return;
  // An animation already under this key ends first, reported as unfinished if it was still
  // running.
  if (animations_.count(key)) finishAnimation(key, false);
  animations_[key] = animation;
  animation->startTime_ = Clock::now();
  // The timer holds weak references, so a pending end keeps neither the view nor the animation
  // alive.
  std::weak_ptr<View> weak = weak_from_this();
  std::weak_ptr<Animation> weakAnimation = animation;
  animation->timer_ = RunLoop::main().schedule(animation->totalDuration(), [weak, weakAnimation, key] {
    auto view = weak.lock();
    auto running = weakAnimation.lock();
    if (!view || !running) return;
    // Zero means no longer running; a later removal then does not report the end a second time.
    running->timer_ = 0;
    auto it = view->animations_.find(key);
    // The key may by now hold another animation, which must stay. One that is not removed on
    // completion remains under its key after its end.
    if (it != view->animations_.end() && it->second == running) {
      if (running->isRemovedOnCompletion()) view->animations_.erase(it);
    }
    if (auto d = running->delegate()) d->animationDidStopFinished(*running, true);
  });
  if (auto d = animation->delegate()) d->animationDidStart(*animation);
}

void View::finishAnimation(const std::string& key, bool finished) {
  auto it = animations_.find(key);
  if (it == animations_.end()) return;
  // This copy keeps the animation alive after the erase, for the timer and the delegate.
  auto animation = it->second;
  animations_.erase(it);
  bool wasRunning = animation->timer_ != 0;
  if (wasRunning) RunLoop::main().cancel(animation->timer_);
  animation->timer_ = 0;
  // One that had already completed but stayed under its key is dropped silently.
  if (wasRunning) {
    if (auto d = animation->delegate()) d->animationDidStopFinished(*animation, finished);
  }
}

std::shared_ptr<Animation> View::animationForKey(const std::string& key) const {
  auto it = animations_.find(key);
  return it == animations_.end() ? nullptr : it->second;
}

std::vector<std::string> View::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& [key, animation] : animations_) keys.push_back(key);
  return keys;
}

void View::removeAnimationForKey(const std::string& key) { finishAnimation(key, false); }

void View::removeAllAnimations() {
  // Goes through a copy of the keys, since finishAnimation erases from the map and a delegate may
  // change it too.
  for (const auto& key : animationKeys()) finishAnimation(key, false);
  Animator::shared().cancel(*this);
}

}  // namespace kit
