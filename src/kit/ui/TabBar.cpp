/*
 * Keeps one button per item and copies the item's title, images and look into it. setItems() makes
 * the buttons and points each item's change handler at refresh(), so a later change to an item
 * reaches its button. A tap does not move the selection here: it hands the index to the tap
 * handler, and the selection changes through setSelectedIndex().
 */
#include "kit/ui/TabBar.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TabBarButton.h"

#include <utility>

namespace kit {

TabBar::TabBar() { setBackgroundColor(Color::white(0.97)); }

void TabBar::setItems(std::vector<TabBarItemPtr> items) {
  for (auto& b : buttons_) b->removeFromSuperview();
  // Must come before the new handlers are set: an item in both the old and the new list would
  // otherwise lose its handler.
  for (auto& item : items_) item->setChangeHandler(nullptr);
  buttons_.clear();
  items_ = std::move(items);
  for (auto& item : items_) {
    // An item can outlive the bar, so the handler checks the weak pointer before it uses this.
    std::weak_ptr<View> weak = weak_from_this();
    item->setChangeHandler([this, weak] {
      if (weak.lock()) refresh();
    });
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto button = std::make_shared<TabBarButton>();
    const long index = static_cast<long>(i);
    std::weak_ptr<View> weak = weak_from_this();
    button->addAction([this, weak, index] {
      if (weak.lock() && onTap_) onTap_(index);
    }, ControlEvent::TouchUpInside);
    buttons_.push_back(button);
    addSubview(button);
  }
  refresh();
}

void TabBar::setSelectedIndex(long index) {
  // Kept unchecked: an index out of range leaves every button unselected and makes selectedItem()
  // return null.
  selected_ = index;
  refresh();
}

TabBarItemPtr TabBar::selectedItem() const {
  if (selected_ < 0 || static_cast<std::size_t>(selected_) >= items_.size()) return nullptr;
  return items_[static_cast<std::size_t>(selected_)];
}

void TabBar::refresh() {
  for (std::size_t i = 0; i < items_.size() && i < buttons_.size(); ++i) {
    const auto& item = items_[i];
    auto& button = buttons_[i];
    const bool selected = static_cast<long>(i) == selected_;
    button->setSelected(selected);
    button->setTitle(item->title());
    button->setImage(item->image());
    button->setImage(item->selectedImage() ? item->selectedImage() : item->image(), ControlState::Selected);
    for (auto state : {ControlState::Normal, ControlState::Selected}) {
      TextAttributes look = item->titleTextAttributesForState(state);
      Color fallback = state == ControlState::Selected ? selectedImageTintColor() : Color::grayColor();
      button->setTitleColor(look.color.value_or(fallback), state);
    }
    // The font goes on the label itself, not on a state, so it has to be picked again whenever the
    // selection changes.
    TextAttributes current = item->titleTextAttributesForState(selected ? ControlState::Selected : ControlState::Normal);
    button->titleLabel()->setFont(current.font.value_or(Font::systemFontOfSize(10)));
    button->setEnabled(item->isEnabled());
  }
}

void TabBar::layoutSubviews() {
  View::layoutSubviews();
  if (buttons_.empty()) return;
  const Rect b = bounds();
  const double width = b.width() / static_cast<double>(buttons_.size());
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setFrame(Rect(width * static_cast<double>(i), 0, width, b.height()));
  }
}

}  // namespace kit
