#pragma once
// What a pull-to-refresh header and a load-more footer share: a strip attached to a scroll
// view (a table, a grid, a web view's scroll view) that watches its offset, a state, an
// action and the texts it shows per state.
//
// States: Idle -> Pulling (dragged past the strip, not yet let go) -> Refreshing (the action
// runs; the strip stays in view) -> Idle again when the screen calls endRefreshing.
// WillRefresh is a refresh begun from code while the scroll view is not on screen yet: it
// becomes Refreshing once the scroll view is in a window.
//
// The action never runs inside the call that started the refresh: it runs on the next turn
// of the main run loop, and only if the strip is still refreshing then. Beginning a refresh
// that is already under way (or pending) does nothing. A hidden strip ignores pulls (a
// refresh begun from code still runs).
#include "kit/ui/ScrollView.h"
#include "kit/ui/Target.h"
#include "kit/ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kit {

class ImageView;
class Label;

enum class RefreshState { Idle, Pulling, Refreshing, WillRefresh };

// The look of a strip: the state text alone, or an arrow beside it.
enum class RefreshStyle { StateText, ArrowAndStateText };

class RefreshComponent : public View {
 public:
  static constexpr double kHeight = 54;
  // A list let go past its strip springs into the strip's place by its own release motion (the
  // room is taken at once, the list sets off towards it at once), and a refresh ended before
  // it arrives carries that motion on to the top. Otherwise the list moves a strip into view
  // as a refresh begins, and out again as it ends, over kSlideSeconds (the offset is set at
  // once; the move is recorded for drawing); a refresh ended while its strip is still sliding
  // into view slides it out once it is in.
  static constexpr double kSlideSeconds = 0.25;

  ~RefreshComponent() override;

  RefreshState state() const { return state_; }
  // Refreshing, or about to (begun from code before the list was on screen).
  bool isRefreshing() const { return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh; }

  // Starts a refresh as if the user had pulled.
  void beginRefreshing();
  // Ends a refresh (or a pending one) and gives the space it took back to the list.
  void endRefreshing();
  // Back to Idle from any state, ready to fire again.
  void resetToIdle() { endRefreshing(); }

  // The action: a member of a screen (held weakly) or a closure (capture weak pointers).
  template <class T>
  void setRefreshingTarget(T* target, void (T::*action)()) {
    TargetRef<T> ref(target);
    action_ = [ref, action, this] { ref.with(this, [&](T& t) { (t.*action)(); }); };
  }
  void setRefreshingAction(std::function<void()> action) { action_ = std::move(action); }

  RefreshStyle style() const { return style_; }
  void setTitle(std::string title, RefreshState state);
  std::string titleForState(RefreshState state) const;
  const std::shared_ptr<Label>& stateLabel() const { return stateLabel_; }
  // The arrow of RefreshStyle::ArrowAndStateText; null for the text-only style.
  const std::shared_ptr<ImageView>& arrowView() const { return arrowView_; }

  // The scroll view it is attached to, if any.
  std::shared_ptr<ScrollView> scrollView() const { return observed_.lock(); }

  void didMoveToSuperview() override;
  void didMoveToWindow() override;
  void layoutSubviews() override;

 protected:
  explicit RefreshComponent(RefreshStyle style);

  // Attaches `component` to `scrollView`, replacing one of the same kind found there.
  template <class C>
  static void install(const std::shared_ptr<ScrollView>& scrollView, const std::shared_ptr<C>& component) {
    if (!scrollView || !component) return;
    if (auto old = find<C>(*scrollView)) old->removeFromSuperview();
    scrollView->addSubview(component);
  }
  template <class C>
  static std::shared_ptr<C> find(const ScrollView& scrollView) {
    for (const auto& child : scrollView.subviews()) {
      if (auto typed = std::dynamic_pointer_cast<C>(child)) return typed;
    }
    return nullptr;
  }

  // What a change of the scroll view means for this kind of strip.
  virtual void scrollViewChanged(ScrollView& scrollView, ScrollEvent event) = 0;
  // Where the strip sits in its scroll view's content coordinates.
  virtual Rect placement(const ScrollView& scrollView) const = 0;
  // The room added to the scroll view's content inset while refreshing, so the strip stays in
  // view; it is given back when the refresh ends.
  virtual EdgeInsets roomWhileRefreshing() const = 0;
  // Scrolls the strip into view when a refresh begins (not while a finger drags).
  virtual void reveal(ScrollView& scrollView) = 0;

  void setState(RefreshState state);
  // The room this strip has added to the inset (zero unless refreshing).
  const EdgeInsets& roomTaken() const { return room_; }
  // Enters Refreshing now and schedules the action.
  void startRefreshing();
  // The pull a finger makes: dragged past the strip is Pulling, back short of it Idle again,
  // and let go while Pulling starts the refresh.
  void followPull(const ScrollView& scrollView, ScrollEvent event, bool pastStrip);

 private:
  void observe(const std::shared_ptr<ScrollView>& scrollView);
  void stopObserving();
  void refreshLook();
  void takeRoom(ScrollView& scrollView);
  void giveRoomBack(ScrollView& scrollView);
  // Moves the content (`move` sets its offset) over kSlideSeconds, once a slide under way ends.
  static void slideContent(ScrollView& scrollView, const std::function<void()>& move);

  RefreshStyle style_;
  RefreshState state_ = RefreshState::Idle;
  std::function<void()> action_;
  std::map<RefreshState, std::string> titles_;
  std::shared_ptr<Label> stateLabel_;
  std::shared_ptr<ImageView> arrowView_;
  std::weak_ptr<ScrollView> observed_;
  ScrollView::ObserverToken token_ = 0;
  ScrollView::ObserverToken reloadToken_ = 0;
  EdgeInsets room_;
  // Counts refreshes, so an action scheduled for an earlier one does not run for a later.
  unsigned long refreshGeneration_ = 0;
};

}  // namespace kit
