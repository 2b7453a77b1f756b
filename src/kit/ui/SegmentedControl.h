#pragma once
// A row of titled segments of equal width, one of them selected. A tap on another segment
// selects it and sends ValueChanged; a tap on the selected segment sends nothing. Selecting
// from code sends nothing either.
//
//   auto segments = std::make_shared<kit::SegmentedControl>(std::vector<std::string>{"未返利", "已返利"});
//   segments->setSelectedSegmentIndex(0);
//   segments->addTarget(this, &Screen::segmentAction, kit::ControlEvent::ValueChanged);
#include "kit/ui/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class Label;

class SegmentedControl : public Control {
 public:
  static constexpr long kNoSegment = -1;

  explicit SegmentedControl(std::vector<std::string> items = {});

  std::size_t numberOfSegments() const { return titles_.size(); }
  std::string titleForSegmentAtIndex(std::size_t index) const;
  void setTitle(std::string title, std::size_t index);
  void insertSegmentWithTitle(std::string title, std::size_t index);
  void removeAllSegments();

  long selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(long index);

  // The labels of the segments, in order (the selected one shows its title in white on the
  // tint colour, the others in the tint colour).
  const std::vector<std::shared_ptr<Label>>& segmentLabels() const { return labels_; }

  bool handleTap(Point pointInSelf) override;
  void layoutSubviews() override;

 private:
  void rebuild();
  void refreshLook();

  std::vector<std::string> titles_;
  std::vector<std::shared_ptr<Label>> labels_;
  long selected_ = kNoSegment;
};

}  // namespace kit
