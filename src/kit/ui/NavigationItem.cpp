/*
 * Holds what a bar shows for one screen and reports edits through changed(), which raises the
 * version and calls the handler. Except for a title equal to the old one, a setter call reports
 * even when nothing differs.
 */
#include "kit/ui/NavigationItem.h"

#include <utility>

namespace kit {

void NavigationItem::changed() {
  // Raised first, so a handler reading version() already sees the new count.
  ++version_;
  if (onChange_) onChange_();
}

void NavigationItem::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item, bool) {
  // A null item leaves the list empty, never holding a null.
  left_.clear();
  if (item) left_.push_back(std::move(item));
  changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
  left_ = std::move(items);
  changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item, bool) {
  right_.clear();
  if (item) right_.push_back(std::move(item));
  changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
  right_ = std::move(items);
  changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItemPtr item) {
  back_ = std::move(item);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
  hidesBackButton_ = hides;
  changed();
}

}  // namespace kit
