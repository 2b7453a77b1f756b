/*
 * Keeps a list of titles with one label per title, and turns taps into a selected index. Inserting
 * or clearing segments goes through rebuild(), which makes the labels anew, while a new title or
 * selection only touches the labels already there. refreshLook() derives the colours from the
 * selection and the tint, and layoutSubviews() gives the labels equal widths. titles_ and labels_
 * keep the same length and order, which setTitle() relies on when it uses one index for both.
 */
#include "kit/ui/SegmentedControl.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace kit {

SegmentedControl::SegmentedControl(std::vector<std::string> items) : titles_(std::move(items)) {
  setBorderWidth(1);
  setClipsToBounds(true);
  setCornerRadius(4);
  rebuild();
}

std::string SegmentedControl::titleForSegmentAtIndex(std::size_t index) const {
  return index < titles_.size() ? titles_[index] : std::string();
}

void SegmentedControl::setTitle(std::string title, std::size_t index) {
  if (index >= titles_.size()) return;
  titles_[index] = std::move(title);
  labels_[index]->setText(titles_[index]);
}

void SegmentedControl::insertSegmentWithTitle(std::string title, std::size_t index) {
  // An index past the end appends.
  index = std::min(index, titles_.size());
  titles_.insert(titles_.begin() + static_cast<long>(index), std::move(title));
  // Inserting at or before the selected segment pushes it right, so the index follows: with
  // segment 1 selected, inserting at 0 or 1 makes it 2. With no selection, -1 is below any
  // position and stays.
  if (selected_ >= static_cast<long>(index)) ++selected_;
  rebuild();
}

void SegmentedControl::removeAllSegments() {
  titles_.clear();
  selected_ = kNoSegment;
  rebuild();
}

void SegmentedControl::setSelectedSegmentIndex(long index) {
  selected_ = index >= 0 && index < static_cast<long>(titles_.size()) ? index : kNoSegment;
  refreshLook();
}

bool SegmentedControl::handleTap(Point pointInSelf) {
  if (!isEnabled() || titles_.empty()) return true;
  const double width = bounds().width() / static_cast<double>(titles_.size());
  if (width <= 0) return true;
  // With 3 segments over 300 points, x = 250 gives 2; x = 300 would give 3 and is held to 2.
  const long index = std::clamp(static_cast<long>(pointInSelf.x / width), 0L, static_cast<long>(titles_.size()) - 1);
  if (index == selected_) return true;
  // Stored before the event goes out, so handlers read the new index.
  setSelectedSegmentIndex(index);
  sendActionsForControlEvents(ControlEvent::ValueChanged);
  return true;
}

void SegmentedControl::rebuild() {
  for (auto& label : labels_) label->removeFromSuperview();
  labels_.clear();
  for (const auto& title : titles_) {
    auto label = std::make_shared<Label>();
    label->setText(title);
    label->setFont(Font::systemFontOfSize(13));
    label->setTextAlignment(TextAlignment::Center);
    label->setUserInteractionEnabled(false);
    addSubview(label);
    labels_.push_back(label);
  }
  refreshLook();
  setNeedsLayout();
}

void SegmentedControl::refreshLook() {
  const Color tint = tintColor();
  setBorderColor(tint);
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const bool selected = static_cast<long>(i) == selected_;
    labels_[i]->setBackgroundColor(selected ? tint : Color::clearColor());
    labels_[i]->setTextColor(selected ? Color::whiteColor() : tint);
  }
}

void SegmentedControl::layoutSubviews() {
  Control::layoutSubviews();
  refreshLook();  // the tint may come from a superview only now
  const Rect b = bounds();
  if (labels_.empty()) return;
  const double width = b.width() / static_cast<double>(labels_.size());
  for (std::size_t i = 0; i < labels_.size(); ++i) labels_[i]->setFrame(Rect(width * static_cast<double>(i), 0, width, b.height()));
}

}  // namespace kit
