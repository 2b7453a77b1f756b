#include "kit/ui/KeyboardManager.h"

#include <algorithm>

namespace kit {

KeyboardManager& KeyboardManager::shared() {
  static KeyboardManager manager;
  return manager;
}

double KeyboardManager::liftFor(Rect fieldInWindow, double windowHeight, double keyboardHeight) const {
  if (!enabled_) return 0;
  const double covered = windowHeight - keyboardHeight - (autoToolbar_ ? kToolbarHeight : 0);
  return std::max(0.0, fieldInWindow.maxY() + distance_ - covered);
}

void KeyboardManager::reset() { *this = KeyboardManager(); }

}  // namespace kit
