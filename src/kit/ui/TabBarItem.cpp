/*
 * Holds a tab's content and works out its title look by layering the item's own attributes over
 * those of the shared appearance() item. Setters that alter what is shown call the change handler.
 */
#include "kit/ui/TabBarItem.h"

#include <utility>

namespace kit {

TabBarItem::TabBarItem(std::string title, ImagePtr image, ImagePtr selectedImage)
    : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

TabBarItem& TabBarItem::appearance() {
  static TabBarItem look;
  return look;
}

void TabBarItem::setTitleTextAttributes(TextAttributes attributes, ControlState state) {
  titleAttributes_[state] = std::move(attributes);
  changed();
}

TextAttributes TabBarItem::titleTextAttributesForState(ControlState state) const {
  auto pick = [](const TabBarItem& item, ControlState s) -> TextAttributes {
    auto it = item.titleAttributes_.find(s);
    return it == item.titleAttributes_.end() ? TextAttributes{} : it->second;
  };
  const TabBarItem& look = appearance();
  // Font and colour are layered separately, later ones winning: shared normal, own normal, shared
  // state, own state. A shared selected colour therefore beats the item's own normal colour while
  // selected, and a font set only in the shared normal look still comes through.
  TextAttributes result = pick(look, ControlState::Normal);
  auto overlay = [&](const TextAttributes& a) {
    if (a.font) result.font = a.font;
    if (a.color) result.color = a.color;
  };
  overlay(pick(*this, ControlState::Normal));
  if (state != ControlState::Normal) {
    overlay(pick(look, state));
    overlay(pick(*this, state));
  }
  return result;
}

}  // namespace kit
