/*
 * Decides when a strip below the content starts loading more, and where it sits. Each scroll event
 * goes to one of two paths chosen by trigger_: the automatic one starts as the end comes into
 * view, the other waits for a pull past the end and a release. Both measure against endOffset(),
 * which leaves out the room this strip has taken itself. The automatic kind takes no room and
 * never moves the content.
 */
#include "kit/ui/RefreshFooter.h"

#include <algorithm>

namespace kit {

RefreshFooter::RefreshFooter(Trigger trigger, RefreshStyle style) : RefreshComponent(style), trigger_(trigger) {
  setTitle(trigger == Trigger::Automatic ? "加载更多" : "上拉加载更多", RefreshState::Idle);
  setTitle("松开加载更多", RefreshState::Pulling);
  setTitle("正在加载...", RefreshState::Refreshing);
}

std::shared_ptr<RefreshFooter> RefreshFooter::attach(const std::shared_ptr<ScrollView>& scrollView, Trigger trigger,
                                                     RefreshStyle style) {
  auto footer = std::make_shared<RefreshFooter>(trigger, style);
  // Does nothing for a null scroll view; the footer is then returned unattached.
  install(scrollView, footer);
  return footer;
}

// The offset at which the end of the content meets the bottom of the view. Content of 1000 in a
// view of 600 without insets gives 400, and still 400 while refreshing, as the 54 added to the
// bottom inset is subtracted again. Content too short to scroll gives the resting offset at the
// top.
double RefreshFooter::endOffset(const ScrollView& scrollView) const {
  const EdgeInsets inset = scrollView.contentInset();
  const double top = -(inset.top - roomTaken().top);
  const double bottom = inset.bottom - roomTaken().bottom;
  return std::max(top, scrollView.contentSize().height + bottom - scrollView.bounds().height());
}

void RefreshFooter::scrollViewChanged(ScrollView& scrollView, ScrollEvent event) {
  if (isHidden()) {
    // A strip hidden in the middle of a pull drops it, so letting go does not start a refresh.
    if (state() == RefreshState::Pulling) setState(RefreshState::Idle);
  } else if (trigger_ == Trigger::Automatic) {
    automaticChanged(scrollView, event);
  } else {
    pullPastEndChanged(scrollView, event);
  }
  // Stored after the handlers have run, since automaticChanged() compares the new offset with the
  // previous one. It is kept up to date while hidden or refreshing too, so the direction is right
  // afterwards.
  lastOffset_ = scrollView.contentOffset().y;
}

void RefreshFooter::automaticChanged(ScrollView& scrollView, ScrollEvent event) {
  if (state() != RefreshState::Idle) return;
  const EdgeInsets inset = scrollView.contentInset();
  const double offset = scrollView.contentOffset().y;
  const bool fillsView = inset.top + scrollView.contentSize().height + inset.bottom > scrollView.bounds().height();
  // Content that does not fill the view has its end in view all the time, so there the trigger is
  // a drag released beyond the resting offset.
  if (fillsView) {
    // Moving towards the end and the end is in view.
    if (event == ScrollEvent::DidScroll && offset > lastOffset_ && offset >= endOffset(scrollView)) startRefreshing();
  } else if (event == ScrollEvent::DidEndDragging && offset > scrollView.minimumContentOffset().y) {
    startRefreshing();
  }
}

void RefreshFooter::pullPastEndChanged(ScrollView& scrollView, ScrollEvent event) {
  if (isRefreshing()) return;
  // With an end offset of 400, the pull counts from an offset of 454.
  followPull(scrollView, event, scrollView.contentOffset().y - endOffset(scrollView) >= kHeight);
}

Rect RefreshFooter::placement(const ScrollView& scrollView) const {
  const double width = scrollView.bounds().width();
  if (trigger_ == Trigger::Automatic) return Rect(0, scrollView.contentSize().height, width, kHeight);
  // Below the last row, or at the bottom of the view when the rows do not fill it.
  const double insetTop = scrollView.contentInset().top - roomTaken().top;
  // Content of 200 in a view of 600 with a top inset of 64 puts the strip at 536. At the resting
  // offset of -64 that is exactly the lower edge of the view, so the strip stays out of sight
  // until pulled.
  const double y = std::max(scrollView.contentSize().height, scrollView.bounds().height() - insetTop);
  return Rect(0, y, width, kHeight);
}

EdgeInsets RefreshFooter::roomWhileRefreshing() const {
  return trigger_ == Trigger::PullPastEnd ? EdgeInsets{0, 0, kHeight, 0} : EdgeInsets{};
}

void RefreshFooter::reveal(ScrollView& scrollView) {
  if (trigger_ != Trigger::PullPastEnd) return;
  // takeRoom() has enlarged the bottom inset by the time this runs, so the maximum offset already
  // includes the strip.
  scrollView.setContentOffset(Point{scrollView.contentOffset().x, scrollView.maximumContentOffset().y});
}

}  // namespace kit
