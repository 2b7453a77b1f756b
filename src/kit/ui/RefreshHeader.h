#pragma once
// The pull-to-refresh header: a strip above the first row of a scroll view. Pulling the list
// down until the whole strip shows and letting go starts a refresh; while it refreshes the
// strip stays in view above the rows until the screen ends it.
//
//   auto header = kit::RefreshHeader::attach(tableView, kit::RefreshStyle::StateText);
//   header->setRefreshingTarget(this, &MyScreen::refreshData);
//   header->beginRefreshing();   // a list built in viewDidLoad loads once it is on screen
//   ...
//   kit::RefreshHeader::of(*tableView)->endRefreshing();
#include "kit/ui/RefreshComponent.h"

#include <memory>

namespace kit {

class RefreshHeader : public RefreshComponent {
 public:
  explicit RefreshHeader(RefreshStyle style = RefreshStyle::StateText);

  // Creates a header and puts it on `scrollView`, replacing the header it had.
  static std::shared_ptr<RefreshHeader> attach(const std::shared_ptr<ScrollView>& scrollView,
                                               RefreshStyle style = RefreshStyle::StateText);
  // The header of `scrollView`, if it has one.
  static std::shared_ptr<RefreshHeader> of(const ScrollView& scrollView) { return find<RefreshHeader>(scrollView); }

 protected:
  void scrollViewChanged(ScrollView& scrollView, ScrollEvent event) override;
  Rect placement(const ScrollView& scrollView) const override;
  EdgeInsets roomWhileRefreshing() const override { return EdgeInsets{kHeight, 0, 0, 0}; }
  void reveal(ScrollView& scrollView) override;
};

}  // namespace kit
