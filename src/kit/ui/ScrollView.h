#pragma once
// A view that shows a part of larger content: the content offset is the bounds' origin.
// Dragging (beginDragging / dragBy / endDragging, as a finger or the screen driver does it)
// moves the offset, past the edges too when it bounces (held back by the rubber band), and
// tells the delegate and the scroll observers (pull-to-refresh headers watch the offset this
// way). Let go with speed, the content coasts and slows down as on the phone, bouncing at an
// edge it reaches; let go past an edge, it springs back inside the content (as the inset is
// then: a refresh strip may have taken room), setting off at once. The motion moves the
// offset tick by tick on the kit clock, telling the observers each time, and whenever the
// window is about to draw (stepMotions), so a frame shows it as of the frame's own time; a
// touch stops it where it is.
#include "kit/ui/ScrollMotion.h"
#include "kit/ui/View.h"

#include <functional>
#include <map>
#include <optional>

namespace kit {

class ScrollView;
class Timer;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) {
    (void)scrollView, (void)decelerate;
  }
  virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
};

enum class ScrollEvent { DidScroll, WillBeginDragging, DidEndDragging };

class ScrollView : public View {
 public:
  using Observer = std::function<void(ScrollView&, ScrollEvent)>;
  // How often a motion moves the content (seconds of the kit clock).
  static constexpr double kMotionTick = 1.0 / 60;

  ScrollView();
  explicit ScrollView(Rect frame);
  ~ScrollView() override;

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  void setContentOffset(Point offset, bool animated);
  // When the animation blocks moving the content offset (a strip sliding the content into
  // place) end, the latest of them; nothing when none is.
  std::optional<double> offsetSlideEndTime() const;
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets inset);
  EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(EdgeInsets insets) { indicatorInsets_ = insets; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

  using ObserverToken = unsigned long;
  ObserverToken addScrollObserver(Observer observer);
  void removeScrollObserver(ObserverToken token);
  // Told when a list (table, grid) has asked its data source again: on the layout pass after
  // reloadData (empty-list placeholders watch this).
  using ReloadObserver = std::function<void(ScrollView&)>;
  ObserverToken addReloadObserver(ReloadObserver observer);
  void removeReloadObserver(ObserverToken token);

  // --- Dragging, as a finger does it. Answers false when scrolling is off. A drag stops
  // the content where it is if it was moving by itself.
  bool beginDragging();
  // The finger moved by `delta`; past an edge the content follows by the rubber band.
  void dragBy(Point delta);
  // The finger lets go moving at `velocity` (points a second, the finger's direction: a
  // flick upwards is negative y and moves the content on towards its end).
  void endDragging(Point velocity = {});
  bool isDragging() const { return dragging_; }
  // While the observers hear that the finger lets go (DidEndDragging): the content's motion
  // starts right after them, from where it is into the edges as they leave them (a strip that
  // takes room then is brought into view by it).
  bool isLettingGo() const { return lettingGo_; }
  // Moving by itself after a release: coasting or springing back to an edge.
  bool isDecelerating() const { return motionX_.isMoving() || motionY_.isMoving(); }
  // Stops the content's own motion where it is. Answers whether it was moving.
  bool stopMotion();
  // A finger touches the content: whatever moves it, its own motion or an animated slide of
  // its offset (a refresh strip sliding in or out), stops where it shows. Answers whether
  // anything moved it. (A drag begun without this touch, as tests pull lists, ends a slide
  // where the slide was going.)
  bool holdWhereShown();
  // Brings every scroll view moving by itself to where its motion is at the clock's time: the
  // window calls it before it looks for a frame. (The motion's own tick comes a whole tick
  // after the release, and a frame drawn before it would show a list let go still standing.)
  static void stepMotions();
  // Content a touch left past an edge springs back inside (the finger lifted without dragging).
  void settle();
  // Skips to where the motion would come to rest (tests and pictures that wait for it).
  void finishMotion();
  // The offsets that keep the content in view (with the inset).
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;

  // Insets the platform adds under translucent bars; adjusts contentInset by the change.
  void applyAutomaticInsets(EdgeInsets insets);
  // Sets the content size from constraints of subviews to this view's right and bottom.
  void fitContentSizeToConstraints();

 protected:
  virtual void didScroll();
  // Moves the content without stopping a motion under way (the drag and the motion use it).
  void moveContentTo(Point offset);
  void notify(ScrollEvent event);
  void notifyReloaded();

 private:
  // The offset along one axis a drag shows for an unbanded `raw` one, and back.
  double bandedOffset(double raw, double low, double high, double dimension) const;
  double unbandedOffset(double shown, double low, double high, double dimension) const;
  // Where the finger would have put the content that shows now (past an end: unbanded).
  Point unbandedContentOffset() const;
  // Where an animated slide of the offset shows the content now; nothing when none plays.
  std::optional<Point> slidingOffsetShown() const;
  void startMotion(Point velocity);
  void stepMotion();
  void endMotion();
  bool scrollsAlong(bool horizontal) const;

  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets indicatorInsets_;
  EdgeInsets automaticInsets_;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool scrollEnabled_ = true;
  bool pagingEnabled_ = false;
  bool dragging_ = false;
  bool lettingGo_ = false;
  // The drag: the unbanded offset it started from, the finger's travel since, and the offset
  // it last set (an offset set meanwhile by code starts the drag anew from there).
  Point dragAnchor_;
  Point dragTravel_;
  Point dragOffset_;
  ScrollMotion motionX_;
  ScrollMotion motionY_;
  std::shared_ptr<Timer> motionTimer_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::map<ObserverToken, Observer> observers_;
  std::map<ObserverToken, ReloadObserver> reloadObservers_;
  ObserverToken nextToken_ = 1;
};

}  // namespace kit
