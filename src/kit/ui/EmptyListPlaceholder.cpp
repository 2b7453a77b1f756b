/*
 * Watches a list and covers it with an image, a title and a button while the list is empty. Being
 * added to a scroll view registers a reload observer; its calls lead to reloadEmptyState, which
 * counts rows, shows or hides the view and may lock the list's scrolling. Leaving that list, or
 * being destroyed, goes through stopObserving, which undoes the registration and the lock. The
 * list is held weakly, so the placeholder does not keep its own parent alive.
 */
#include "kit/ui/EmptyListPlaceholder.h"

#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <algorithm>

namespace kit {

EmptyListPlaceholder::EmptyListPlaceholder() {
  // Stays hidden until reloadEmptyState has found an empty list.
  setHidden(true);
  imageView_ = std::make_shared<ImageView>();
  imageView_->setContentMode(ContentMode::Center);
  imageView_->setUserInteractionEnabled(false);
  addSubview(imageView_);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setFont(Font::systemFontOfSize(14));
  titleLabel_->setTextColor(Color::grayColor());
  titleLabel_->setUserInteractionEnabled(false);
  addSubview(titleLabel_);
  button_ = std::make_shared<Button>();
  button_->titleLabel()->setFont(Font::systemFontOfSize(14));
  button_->setHidden(true);
  // The button belongs to this view, so the closure's back pointer is valid while it runs.
  button_->addAction(
      [this] {
        // Runs a copy, so the action may replace or clear buttonAction_ while it is running.
        if (auto action = buttonAction_) action();
      },
      ControlEvent::TouchUpInside);
  addSubview(button_);
}

EmptyListPlaceholder::~EmptyListPlaceholder() { stopObserving(); }

std::shared_ptr<EmptyListPlaceholder> EmptyListPlaceholder::attach(const std::shared_ptr<ScrollView>& list) {
  auto placeholder = std::make_shared<EmptyListPlaceholder>();
  if (!list) return placeholder;
  // The old placeholder goes first, because of returns the first one it finds among the list's
  // direct subviews.
  if (auto old = of(*list)) old->removeFromSuperview();
  list->addSubview(placeholder);
  return placeholder;
}

std::shared_ptr<EmptyListPlaceholder> EmptyListPlaceholder::of(const ScrollView& list) {
  for (const auto& child : list.subviews()) {
    if (auto typed = std::dynamic_pointer_cast<EmptyListPlaceholder>(child)) return typed;
  }
  return nullptr;
}

void EmptyListPlaceholder::setImage(ImagePtr image) {
  imageView_->setImage(std::move(image));
  setNeedsLayout();
}

void EmptyListPlaceholder::setTitle(std::string title) {
  titleLabel_->setText(std::move(title));
  setNeedsLayout();
}

void EmptyListPlaceholder::setButtonTitle(std::string title) {
  button_->setHidden(title.empty());
  button_->setTitle(std::move(title));
  setNeedsLayout();
}

void EmptyListPlaceholder::setVerticalOffset(double offset) {
  verticalOffset_ = offset;
  setNeedsLayout();
}

void EmptyListPlaceholder::setAllowsScroll(bool allows) {
  allowsScroll_ = allows;
  // Applies the new setting at once if the placeholder is already showing.
  reloadEmptyState();
}

void EmptyListPlaceholder::setAllowsTouch(bool allows) {
  allowsTouch_ = allows;
  setUserInteractionEnabled(allows);
}

bool EmptyListPlaceholder::listIsEmpty() const {
  auto list = list_.lock();
  if (auto table = std::dynamic_pointer_cast<TableView>(list)) {
    for (long s = 0; s < table->numberOfSections(); ++s) {
      if (table->numberOfRowsInSection(s) > 0) return false;
    }
    return true;
  }
  if (auto grid = std::dynamic_pointer_cast<CollectionView>(list)) {
    for (long s = 0; s < grid->numberOfSections(); ++s) {
      if (grid->numberOfItemsInSection(s) > 0) return false;
    }
    return true;
  }
  // A list that is gone, or is neither a table nor a grid, does not count as empty, so the
  // placeholder stays hidden.
  return false;
}

void EmptyListPlaceholder::reloadEmptyState() {
  auto list = list_.lock();
  const bool show = list && listIsEmpty();
  setHidden(!show);
  if (list) {
    const bool lockScroll = show && !allowsScroll_;
    // disabledScrolling_ records that the lock was set here. The list is touched only when that
    // changes, so scrolling switched off elsewhere is not switched on by a reload that finds rows.
    if (lockScroll != disabledScrolling_) {
      list->setScrollEnabled(!lockScroll);
      disabledScrolling_ = lockScroll;
    }
    if (show) list->bringSubviewToFront(shared_from_this());
  }
  setNeedsLayout();
}

bool EmptyListPlaceholder::handleTap(Point) {
  if (auto action = tapAction_) action();
  return true;
}

void EmptyListPlaceholder::didMoveToSuperview() {
  View::didMoveToSuperview();
  auto list = std::dynamic_pointer_cast<ScrollView>(superview());
  // Being added again to the same list must not register a second observer.
  if (list == list_.lock()) return;
  stopObserving();
  if (!list) return;
  list_ = list;
  std::weak_ptr<View> weak = weak_from_this();
  // The list holds this closure, so it takes a weak pointer: a strong one would keep the
  // placeholder alive through its own list.
  token_ = list->addReloadObserver([weak](ScrollView&) {
    if (auto self = std::static_pointer_cast<EmptyListPlaceholder>(weak.lock())) self->reloadEmptyState();
  });
  list->setNeedsLayout();
}

void EmptyListPlaceholder::stopObserving() {
  // The observer and the scroll lock belong to the old list, so both are undone before list_ is
  // cleared. Calling this again finds no list and only resets the fields.
  if (auto list = list_.lock()) {
    list->removeReloadObserver(token_);
    if (disabledScrolling_) list->setScrollEnabled(true);
  }
  disabledScrolling_ = false;
  list_.reset();
  token_ = 0;
}

void EmptyListPlaceholder::layoutSubviews() {
  View::layoutSubviews();
  if (auto list = list_.lock()) {
    const Rect place(0, 0, list->bounds().width(), list->bounds().height());
    if (place != frame()) setFrame(place);
  }
  const Rect b = bounds();
  // Leaves 20 points on either side; the maximum stops a list narrower than 40 from giving a
  // negative width.
  const double width = std::max(0.0, b.width() - 40);
  const Size image = imageView_->image() ? imageView_->intrinsicContentSize() : Size{};
  titleLabel_->setPreferredMaxLayoutWidth(width);
  const Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits(Size{width, 0});
  Size button = button_->isHidden() ? Size{} : button_->intrinsicContentSize();
  if (button.height > 0) button = Size{button.width + 20, button.height + 10};  // room around the title
  // Counts the parts that have a height, since gaps lie only between those; with no parts the
  // maximum below avoids a negative gap.
  const double parts = (image.height > 0) + (title.height > 0) + (button.height > 0);
  const double total = image.height + title.height + button.height + kSpacing * std::max(0.0, parts - 1);
  // With parts 60, 20 and 30 high the total is 110 + 2 * 11 = 132. In bounds 500 high with an
  // offset of -64, y starts at 250 - 66 - 64 = 120, and the parts go to 120, 191 and 222.
  double y = b.midY() - total / 2 + verticalOffset_;
  auto place = [&](View& view, Size size) {
    // An absent part takes neither height nor gap, and keeps its former frame.
    if (size.height <= 0) return;
    view.setFrame(Rect(b.midX() - size.width / 2, y, size.width, size.height));
    y += size.height + kSpacing;
  };
  place(*imageView_, image);
  place(*titleLabel_, Size{width, title.height});
  place(*button_, button);
}

}  // namespace kit
