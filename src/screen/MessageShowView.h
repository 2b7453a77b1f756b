#pragma once
// A short message in a black box in the middle of the screen, above every screen, fading out
// by itself over 2.5 seconds. Each call makes its own box, so several can show at once.
//
//   MessageShowView::showMessage("网络出错了");
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace lz {

class MessageShowView : public kit::View {
 public:
  static constexpr double kFadeDuration = 2.5;

  // Shows the text on the key window (nothing without one); answers the box.
  static std::shared_ptr<MessageShowView> showMessage(const std::string& message);
};

}  // namespace lz
