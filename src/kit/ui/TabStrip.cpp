/*
 * Builds a scrolling row of title buttons from a data source, with an indicator under the selected
 * one. reloadData() makes the buttons, layoutSubviews() sets them side by side, and
 * refreshSelection() marks the selected one and moves the indicator to it. The indicator's frame
 * is read from the selected button, so buttons must be laid out before it is placed. A tap runs
 * through setSelectedIndex() and then tells the delegate; a selection from code does not tell it.
 */
#include "kit/ui/TabStrip.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace kit {

TabStrip::TabStrip() : TabStrip(Rect(0, 0, 320, 40)) {}

TabStrip::TabStrip(Rect frame) : View(frame) {
  setBackgroundColor(Color::whiteColor());
  titleColors_[ControlState::Normal] = Color::blackColor();
  titleColors_[ControlState::Selected] = Color::systemBlueColor();

  scrollView_ = std::make_shared<ScrollView>();
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setBounces(false);
  addSubview(scrollView_);

  indicator_ = std::make_shared<View>();
  indicator_->setBackgroundColor(Color::systemBlueColor());
  indicator_->setUserInteractionEnabled(false);
  indicator_->setHidden(true);
  // Inside the scroll view, so the indicator scrolls with the items; the trim line belongs to the
  // strip itself and stays put.
  scrollView_->addSubview(indicator_);

  bottomTrim_ = std::make_shared<View>();
  bottomTrim_->setBackgroundColor(Color::lightGrayColor());
  bottomTrim_->setUserInteractionEnabled(false);
  addSubview(bottomTrim_);
}

void TabStrip::setDataSource(std::weak_ptr<TabStripDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // The source is asked at once, so it must be ready to answer when it is set. Without a source
  // the strip becomes empty.
  reloadData();
}

void TabStrip::reloadData() {
  for (auto& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  auto source = dataSource();
  const std::size_t count = source ? source->numberOfItemsInTabStrip(*this) : 0;
  std::weak_ptr<View> weak = weak_from_this();
  for (std::size_t i = 0; i < count; ++i) {
    auto button = std::make_shared<Button>();
    button->setTitle(source->tabStripTitleForItemAtIndex(*this, i));
    button->titleLabel()->setFont(font_);
    for (const auto& [state, color] : titleColors_) button->setTitleColor(color, state);
    // The index can be captured because each reload makes new buttons; the weak pointer covers a
    // button that outlives the strip.
    button->addAction(
        [this, weak, i] {
          if (weak.lock()) itemTapped(i);
        },
        ControlEvent::TouchUpInside);
    scrollView_->addSubview(button);
    buttons_.push_back(button);
  }
  // The new buttons were added after the indicator and would cover it.
  scrollView_->bringSubviewToFront(indicator_);
  // A selection that still fits survives a reload: with item 4 selected, 6 new items keep it and 3
  // new items fall back to item 0.
  if (buttons_.empty()) {
    selected_ = kNoSelection;
  } else if (selected_ < 0 || selected_ >= static_cast<long>(buttons_.size())) {
    selected_ = 0;
  }
  // Laid out now, not on a later pass, because refreshSelection() reads the button frames next.
  layoutSubviews();
  refreshSelection(false);
}

std::string TabStrip::titleForItem(std::size_t index) const {
  return index < buttons_.size() ? buttons_[index]->titleForState(ControlState::Normal) : std::string();
}

void TabStrip::setSelectedIndex(long index, bool animated) {
  // An index out of range is ignored, so a negative one does not clear the selection.
  if (index < 0 || index >= static_cast<long>(buttons_.size())) return;
  selected_ = index;
  refreshSelection(animated);
}

void TabStrip::itemTapped(std::size_t index) {
  // Keeps the strip alive in case the delegate releases it; this needs the strip to be owned by a
  // shared_ptr.
  auto keep = shared_from_this();
  setSelectedIndex(static_cast<long>(index), true);
  if (auto d = delegate()) d->tabStripDidSelectItemAtIndex(*this, index);
}

void TabStrip::refreshSelection(bool animated) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(static_cast<long>(i) == selected_);
  indicator_->setHidden(selected_ < 0);
  if (selected_ < 0) return;
  if (animated) {
    View::animateWithDuration(kIndicatorDuration, [this] { indicator_->setFrame(indicatorFrame()); });
  } else {
    indicator_->setFrame(indicatorFrame());
  }
}

void TabStrip::setTitleColor(Color color, ControlState state) {
  titleColors_[state] = color;
  for (auto& button : buttons_) button->setTitleColor(color, state);
}

Color TabStrip::titleColor(ControlState state) const {
  auto it = titleColors_.find(state);
  // The normal colour is there to fall back on because the constructor sets it.
  return it != titleColors_.end() ? it->second : titleColors_.at(ControlState::Normal);
}

void TabStrip::setTitleFont(Font font) {
  font_ = font;
  for (auto& button : buttons_) button->titleLabel()->setFont(font_);
  // Item widths depend on the font, so the buttons and the indicator need placing again.
  setNeedsLayout();
}

Color TabStrip::selectionIndicatorColor() const { return indicator_->backgroundColor(); }
void TabStrip::setSelectionIndicatorColor(Color color) { indicator_->setBackgroundColor(color); }
Color TabStrip::bottomTrimColor() const { return bottomTrim_->backgroundColor(); }
void TabStrip::setBottomTrimColor(Color color) { bottomTrim_->setBackgroundColor(color); }
bool TabStrip::isBottomTrimHidden() const { return bottomTrim_->isHidden(); }
void TabStrip::setBottomTrimHidden(bool hidden) { bottomTrim_->setHidden(hidden); }

Rect TabStrip::indicatorFrame() const {
  if (selected_ < 0 || selected_ >= static_cast<long>(buttons_.size())) return Rect();
  const Rect item = buttons_[static_cast<std::size_t>(selected_)]->frame();
  return Rect(item.x(), bounds().height() - kIndicatorHeight, item.width(), kIndicatorHeight);
}

void TabStrip::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  scrollView_->setFrame(b);
  double x = 0;
  for (auto& button : buttons_) {
    // Rounded up so a fraction of a point does not cut the text: a title 41.3 wide gets 42 plus
    // the padding on both sides.
    const double width = std::ceil(TextMeasure::size(button->titleForState(ControlState::Normal), font_).width) + 2 * kItemPadding;
    button->setFrame(Rect(x, 0, width, b.height()));
    x += width;
  }
  // The content is as wide as all the items together, so the row scrolls sideways once they exceed
  // the strip; its height matches the strip, leaving nothing to scroll vertically.
  scrollView_->setContentSize(Size{x, b.height()});
  bottomTrim_->setFrame(Rect(0, b.height() - 1, b.width(), 1));
  // Comes after the loop, since the selected button's frame may just have changed.
  if (selected_ >= 0) indicator_->setFrame(indicatorFrame());
}

}  // namespace kit
