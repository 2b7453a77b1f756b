/*
 * Runs the state machine of a refresh strip and keeps it attached to the scroll view it is added
 * to. Scroll events reach the subclass through scrollViewChanged(), which may call followPull() or
 * startRefreshing(); starting takes room in the content inset and posts the action to the main run
 * loop, and endRefreshing() returns that room. Being added to or removed from a scroll view sets
 * up or ends the observation. refreshGeneration_ and the weak pointers in posted closures keep
 * late callbacks from acting on a refresh that has ended.
 */
#include "kit/ui/RefreshComponent.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <numbers>

namespace kit {

namespace {
constexpr double kArrowSize = 20;
constexpr double kArrowGap = 10;
}  // namespace

RefreshComponent::RefreshComponent(RefreshStyle style) : style_(style) {
  setUserInteractionEnabled(false);
  stateLabel_ = std::make_shared<Label>();
  stateLabel_->setFont(Font::boldSystemFontOfSize(14));
  stateLabel_->setTextColor(Color::rgb(90, 90, 90));
  stateLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(stateLabel_);
  if (style_ == RefreshStyle::ArrowAndStateText) {
    arrowView_ = std::make_shared<ImageView>(Image::named("kit_refresh_arrow"));
    arrowView_->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(arrowView_);
  }
}

RefreshComponent::~RefreshComponent() { stopObserving(); }

void RefreshComponent::setTitle(std::string title, RefreshState state) {
  titles_[state] = std::move(title);
  // The title may belong to the current state, so the label is updated at once.
  refreshLook();
}

std::string RefreshComponent::titleForState(RefreshState state) const {
  auto it = titles_.find(state);
  if (it != titles_.end()) return it->second;
  // A pending refresh reads like a running one unless it was given a title of its own. Other
  // states without a title show an empty text.
  if (state == RefreshState::WillRefresh) return titleForState(RefreshState::Refreshing);
  return {};
}

// --- States -----------------------------------------------------------------------------

void RefreshComponent::beginRefreshing() {
  if (isRefreshing()) return;
  if (window() && scrollView()) {
    startRefreshing();
  } else {
    setState(RefreshState::WillRefresh);
  }
}

void RefreshComponent::endRefreshing() {
  const RefreshState old = state_;
  if (old == RefreshState::Idle) return;
  // Makes an action that is posted but has not run yet stale, even if a new refresh begins before
  // its turn comes.
  ++refreshGeneration_;
  setState(RefreshState::Idle);
  // Only a running refresh has taken room; ending Pulling or WillRefresh leaves the inset alone.
  if (old == RefreshState::Refreshing) {
    if (auto scroll = scrollView()) giveRoomBack(*scroll);
  }
}

void RefreshComponent::startRefreshing() {
  auto scroll = scrollView();
  // WillRefresh is let through on purpose: this is how a pending refresh becomes a running one.
  if (!scroll || state_ == RefreshState::Refreshing) return;
  // The state changes before the inset and the offset do, so a scroll event raised by those
  // changes finds the strip refreshing and does not start it twice.
  setState(RefreshState::Refreshing);
  takeRoom(*scroll);
  // If a first refresh takes number 1, ending it makes the count 2 and beginning again makes it 3.
  // The first posted closure then finds 3 instead of 1 and returns, so the action runs once, for
  // the second refresh.
  const unsigned long generation = ++refreshGeneration_;
  std::weak_ptr<View> weak = weak_from_this();
  RunLoop::main().post([weak, generation] {
    auto strong = std::static_pointer_cast<RefreshComponent>(weak.lock());
    if (!strong || strong->state_ != RefreshState::Refreshing || strong->refreshGeneration_ != generation) return;
    // Calls a copy, so an action that replaces itself through setRefreshingAction() does not
    // destroy the closure being run.
    if (auto action = strong->action_) action();
  });
}

void RefreshComponent::followPull(const ScrollView& scrollView, ScrollEvent event, bool pastStrip) {
  switch (event) {
    case ScrollEvent::DidScroll:
      // Offsets reached by momentum or set from code do not count as a pull.
      if (!scrollView.isDragging()) return;
      if (state() == RefreshState::Idle && pastStrip) setState(RefreshState::Pulling);
      if (state() == RefreshState::Pulling && !pastStrip) setState(RefreshState::Idle);
      break;
    case ScrollEvent::DidEndDragging:
      if (state() == RefreshState::Pulling) startRefreshing();
      break;
    case ScrollEvent::WillBeginDragging:
      break;
  }
}

void RefreshComponent::setState(RefreshState state) {
  if (state == state_) return;
  state_ = state;
  refreshLook();
}

void RefreshComponent::takeRoom(ScrollView& scrollView) {
  // The amount is stored so that giveRoomBack() subtracts exactly what was added. It also spares a
  // call to roomWhileRefreshing() when the destructor detaches the strip, as the subclass that
  // implements it is gone by then.
  room_ = roomWhileRefreshing();
  EdgeInsets inset = scrollView.contentInset();
  // Added to the inset instead of replacing it, so room set by the screen or by another strip is
  // kept.
  inset.top += room_.top;
  inset.bottom += room_.bottom;
  scrollView.setContentInset(inset);
  // A finger holds the list, or lets it go and its release motion brings the strip in.
  if (scrollView.isDragging() || scrollView.isLettingGo()) return;
  slideContent(scrollView, [&] { reveal(scrollView); });
}

void RefreshComponent::giveRoomBack(ScrollView& scrollView) {
  EdgeInsets inset = scrollView.contentInset();
  inset.top -= room_.top;
  inset.bottom -= room_.bottom;
  // Cleared before the inset is set, so that code reacting to the new inset sees a matching
  // roomTaken().
  room_ = EdgeInsets{};
  scrollView.setContentInset(inset);
  // A finger holds the content, or its motion brings it back inside by itself.
  if (scrollView.isDragging() || scrollView.isLettingGo() || scrollView.isDecelerating()) return;
  const Point min = scrollView.minimumContentOffset();
  const Point max = scrollView.maximumContentOffset();
  const Point now = scrollView.contentOffset();
  // Only the vertical offset is corrected. With a range of 0 to 500, an offset of 554 slides back
  // to 500, while 300 stays and needs no slide.
  const Point settled{now.x, std::clamp(now.y, min.y, max.y)};
  // The closure captures locals by reference, so it relies on the offset being set during this
  // call; only the drawn motion comes later.
  if (settled != now) slideContent(scrollView, [&] { scrollView.setContentOffset(settled); });
}

void RefreshComponent::slideContent(ScrollView& scrollView, const std::function<void()>& move) {
  // A slide still under way (the strip coming into view as a reply ends the refresh) plays to
  // its end first: the content shows there, and this slide takes it on from that place.
  const double delay = std::max(0.0, scrollView.offsetSlideEndTime().value_or(0.0) - Clock::now());
  View::animateWithDuration(kSlideSeconds, delay, AnimationOptions{}, move);
}

void RefreshComponent::refreshLook() {
  stateLabel_->setText(titleForState(state_));
  if (arrowView_) {
    arrowView_->setHidden(isRefreshing());
    // Half a turn flips the arrow while letting go would start a refresh.
    arrowView_->setTransform(state_ == RefreshState::Pulling ? Transform::rotation(std::numbers::pi)
                                                             : Transform::identity());
  }
  setNeedsLayout();
}

// --- Attachment -------------------------------------------------------------------------

void RefreshComponent::didMoveToSuperview() {
  View::didMoveToSuperview();
  auto scroll = std::dynamic_pointer_cast<ScrollView>(superview());
  // Being added again to the same scroll view must not register a second pair of observers. A
  // superview that is not a scroll view gives null here, which detaches the strip.
  if (scroll == scrollView()) return;
  stopObserving();
  if (scroll) observe(scroll);
}

void RefreshComponent::didMoveToWindow() {
  View::didMoveToWindow();
  if (state_ == RefreshState::WillRefresh && window() && scrollView()) {
    // Wait until the screen has finished appearing, then refresh as a pull would.
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().post([weak] {
      auto strong = std::static_pointer_cast<RefreshComponent>(weak.lock());
      // Everything is checked again because endRefreshing() or a removal may have come in between.
      // startRefreshing() posts the action in turn, so that runs later still.
      if (strong && strong->state_ == RefreshState::WillRefresh && strong->window()) strong->startRefreshing();
    });
  }
}

void RefreshComponent::observe(const std::shared_ptr<ScrollView>& scrollView) {
  observed_ = scrollView;
  std::weak_ptr<View> weak = weak_from_this();
  // The scroll view stores this closure, so it holds the strip weakly; a strong pointer would keep
  // the strip alive through its own observer.
  token_ = scrollView->addScrollObserver([weak](ScrollView& scroll, ScrollEvent event) {
    auto strong = std::static_pointer_cast<RefreshComponent>(weak.lock());
    if (!strong) return;
    strong->scrollViewChanged(scroll, event);
    strong->setNeedsLayout();
  });
  // New rows move the end of the content, and a footer with it.
  reloadToken_ = scrollView->addReloadObserver([weak](ScrollView&) {
    if (auto strong = weak.lock()) strong->setNeedsLayout();
  });
  setNeedsLayout();
}

void RefreshComponent::stopObserving() {
  if (auto old = observed_.lock()) {
    // Room is returned while the old scroll view is still reachable, otherwise its inset would
    // stay enlarged after the strip has gone.
    if (state_ == RefreshState::Refreshing) giveRoomBack(*old);
    old->removeScrollObserver(token_);
    old->removeReloadObserver(reloadToken_);
  }
  // WillRefresh is left as it is, so a pending refresh survives the change and can start once the
  // strip is on screen in another scroll view.
  if (state_ == RefreshState::Refreshing) state_ = RefreshState::Idle;
  observed_.reset();
  token_ = 0;
  reloadToken_ = 0;
}

void RefreshComponent::layoutSubviews() {
  View::layoutSubviews();
  if (auto scroll = scrollView()) {
    // The strip takes its place first, because the label and the arrow below are laid out from the
    // resulting bounds.
    const Rect place = placement(*scroll);
    if (place != frame()) setFrame(place);
  }
  const Rect b = bounds();
  // The arrow's space is taken off both sides to keep the text centred. A strip 320 wide with an
  // arrow gives a label 260 wide at x 30; a text 100 wide then starts at 110 and the arrow sits at
  // 80.
  const double textWidth = b.width() - (arrowView_ ? 2 * (kArrowSize + kArrowGap) : 0);
  stateLabel_->setFrame(Rect((b.width() - textWidth) / 2, 0, textWidth, b.height()));
  if (arrowView_) {
    const double textLeft = (b.width() - stateLabel_->intrinsicContentSize().width) / 2;
    arrowView_->setFrame(Rect(textLeft - kArrowGap - kArrowSize, (b.height() - kArrowSize) / 2, kArrowSize, kArrowSize));
  }
}

}  // namespace kit
