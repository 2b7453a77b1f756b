#pragma once
// The button of one tab bar item: its picture centred above its title, the title held to the
// bottom of the bar, as a phone's tab bar shows its items in portrait.
#include "kit/ui/Button.h"

namespace kit {

class TabBarButton : public Button {
 public:
  // Space under the title, and between the picture and the title.
  static constexpr double kTitleBottom = 2;
  static constexpr double kPictureGap = 2;

  void layoutSubviews() override;
};

}  // namespace kit
