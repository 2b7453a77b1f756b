/*
 * Builds a bar item around an image, a title or a custom view and runs its action when the item is
 * performed; a disabled item, or one without an action, ignores the call.
 */
#include "kit/ui/BarButtonItem.h"

#include "kit/ui/View.h"

#include <utility>

namespace kit {

BarButtonItem::BarButtonItem(ImagePtr image, BarButtonItemStyle style, Action action)
    : image_(std::move(image)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

void BarButtonItem::perform() {
  if (!enabled_ || !action_) return;
  auto action = action_;  // the action may replace the item's action
  action();
}

}  // namespace kit
