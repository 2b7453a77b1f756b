#pragma once
// A text view that shows a light grey placeholder while it has no text: the platform's
// placeholder text area with its own grey, a 16-point font and the placeholder 8 points in
// from the top left.
#include "kit/ui/Label.h"
#include "kit/ui/PlaceholderTextArea.h"

namespace lz {

class PlaceholderTextView : public kit::PlaceholderTextArea {
 public:
  static constexpr kit::Color kPlaceholderColor = kit::Color::rgb(213, 213, 213);

  PlaceholderTextView();
  explicit PlaceholderTextView(kit::Rect frame);

 protected:
  kit::Rect placeholderSlot() const override;
};

}  // namespace lz
