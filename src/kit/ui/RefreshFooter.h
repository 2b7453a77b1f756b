#pragma once
// The load-more footer: a strip below the last row of a scroll view. Two kinds:
// - Automatic: fires as the end of the content scrolls into view (on a list shorter than
//   the screen: when a drag upwards is let go).
// - PullPastEnd: fires when the list is dragged up until the whole strip below the last row
//   shows and let go; while it loads the strip stays in view below the rows.
// A hidden footer never fires. There is no end-of-list state: after endRefreshing (or
// resetToIdle) the footer fires again on the next pull.
//
//   auto footer = kit::RefreshFooter::attach(tableView, kit::RefreshFooter::Trigger::Automatic);
//   footer->setRefreshingTarget(this, &MyScreen::loadMoreData);
//   footer->setHidden(page.size() < 10);
#include "kit/ui/RefreshComponent.h"

#include <memory>

namespace kit {

class RefreshFooter : public RefreshComponent {
 public:
  enum class Trigger { Automatic, PullPastEnd };

  explicit RefreshFooter(Trigger trigger = Trigger::PullPastEnd, RefreshStyle style = RefreshStyle::StateText);

  // Creates a footer and puts it on `scrollView`, replacing the footer it had.
  static std::shared_ptr<RefreshFooter> attach(const std::shared_ptr<ScrollView>& scrollView,
                                               Trigger trigger = Trigger::PullPastEnd,
                                               RefreshStyle style = RefreshStyle::StateText);
  // The footer of `scrollView`, if it has one.
  static std::shared_ptr<RefreshFooter> of(const ScrollView& scrollView) { return find<RefreshFooter>(scrollView); }

  Trigger trigger() const { return trigger_; }

 protected:
  void scrollViewChanged(ScrollView& scrollView, ScrollEvent event) override;
  Rect placement(const ScrollView& scrollView) const override;
  EdgeInsets roomWhileRefreshing() const override;
  void reveal(ScrollView& scrollView) override;

 private:
  // The offset at which the last row's bottom meets the bottom of the view (the top when
  // the content is shorter than the view), without the room of a running refresh.
  double endOffset(const ScrollView& scrollView) const;
  void automaticChanged(ScrollView& scrollView, ScrollEvent event);
  void pullPastEndChanged(ScrollView& scrollView, ScrollEvent event);

  Trigger trigger_;
  double lastOffset_ = 0;
};

}  // namespace kit
