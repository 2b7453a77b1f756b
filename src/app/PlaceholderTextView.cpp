/*
 * Sets the placeholder's colour and font at construction, and works out the placeholder's slot
 * from the current frame on each call.
 */
#include "app/PlaceholderTextView.h"

#include "kit/ui/Font.h"

#include <algorithm>

namespace lz {

namespace {
constexpr double kPlaceholderTextViewInset = 8;
constexpr double kPlaceholderTextViewFontSize = 16;
}  // namespace

PlaceholderTextView::PlaceholderTextView() : PlaceholderTextView(kit::Rect()) {}

PlaceholderTextView::PlaceholderTextView(kit::Rect frame) : kit::PlaceholderTextArea(frame) {
  setPlaceholderColor(kPlaceholderColor);
  setFont(kit::Font::systemFontOfSize(kPlaceholderTextViewFontSize));
}

kit::Rect PlaceholderTextView::placeholderSlot() const {
  // Clamped so that a frame narrower than 16 points, such as the empty default, gives width 0.
  const double width = std::max(0.0, frame().width() - 2 * kPlaceholderTextViewInset);
  return kit::Rect(kPlaceholderTextViewInset, kPlaceholderTextViewInset, width, 0);
}

}  // namespace lz
