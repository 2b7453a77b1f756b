#pragma once
// A view that shows a part of larger content: the content offset is the bounds' origin.
// Dragging (beginDragging / dragBy / endDragging, as a finger or the screen driver does it)
// moves the offset, past the edges too when it bounces, and tells the delegate and the
// scroll observers (pull-to-refresh headers watch the offset this way). Letting go springs
// back inside the content unless something changed the inset meanwhile.
#include "kit/ui/View.h"

#include <functional>
#include <map>

namespace kit {

class ScrollView;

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

  ScrollView();
  explicit ScrollView(Rect frame);

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  void setContentOffset(Point offset, bool animated);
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

  // --- Dragging, as a finger does it. Answers false when scrolling is off.
  bool beginDragging();
  void dragBy(Point delta);
  void endDragging();
  bool isDragging() const { return dragging_; }
  // The offsets that keep the content in view (with the inset).
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;

  // Insets the platform adds under translucent bars; adjusts contentInset by the change.
  void applyAutomaticInsets(EdgeInsets insets);
  // Sets the content size from constraints of subviews to this view's right and bottom.
  void fitContentSizeToConstraints();

 protected:
  virtual void didScroll();
  void notify(ScrollEvent event);
  void notifyReloaded();

 private:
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
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::map<ObserverToken, Observer> observers_;
  std::map<ObserverToken, ReloadObserver> reloadObservers_;
  ObserverToken nextToken_ = 1;
};

}  // namespace kit
