/*
 * Measures how far the list is pulled past its resting offset, hands that to the base class's pull
 * handling, and places the strip just above the content's inset.
 */
#include "kit/ui/RefreshHeader.h"

namespace kit {

RefreshHeader::RefreshHeader(RefreshStyle style) : RefreshComponent(style) {
  setTitle("下拉刷新", RefreshState::Idle);
  setTitle("松开刷新", RefreshState::Pulling);
  setTitle("正在刷新...", RefreshState::Refreshing);
}

std::shared_ptr<RefreshHeader> RefreshHeader::attach(const std::shared_ptr<ScrollView>& scrollView, RefreshStyle style) {
  auto header = std::make_shared<RefreshHeader>(style);
  install(scrollView, header);
  return header;
}

void RefreshHeader::scrollViewChanged(ScrollView& scrollView, ScrollEvent event) {
  // A hidden strip ignores pulls, and a running refresh is not started again by further scrolling.
  if (isHidden() || isRefreshing()) return;
  // How far the rows are pulled below their resting place.
  const double pulled = scrollView.minimumContentOffset().y - scrollView.contentOffset().y;
  // With a resting offset of -64 and the content at -100, 36 points are pulled; scrolled into the
  // rows the value is negative.
  followPull(scrollView, event, pulled >= kHeight);
}

Rect RefreshHeader::placement(const ScrollView& scrollView) const {
  // The room taken for a running refresh is part of the inset, so it is subtracted; otherwise the
  // strip would move up by that room and out of the space made for it.
  const double insetTop = scrollView.contentInset().top - roomTaken().top;
  return Rect(0, -insetTop - kHeight, scrollView.bounds().width(), kHeight);
}

void RefreshHeader::reveal(ScrollView& scrollView) {
  scrollView.setContentOffset(Point{scrollView.contentOffset().x, scrollView.minimumContentOffset().y});
}

}  // namespace kit
