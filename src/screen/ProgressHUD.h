#pragma once
// The one busy indicator of the app: a dark overlay with a text over a view while a request
// runs. There is one overlay for the whole app, whichever screen shows it, so a dismiss from
// any callback hides it for everyone; a screen that shows it dismisses it in every callback.
//
//   ProgressHUD::sharedInstance().showInView(view(), "加载中...");
//   ... in the success and the failure callback:
//   ProgressHUD::sharedInstance().dismiss();
#include "kit/ui/ProgressOverlay.h"

#include <memory>
#include <string>

namespace lz {

class ProgressHUD {
 public:
  static ProgressHUD& sharedInstance();

  // Sets the text and shows the overlay over `view` (moving it there if it shows elsewhere).
  void showInView(const std::shared_ptr<kit::View>& view, const std::string& text);
  // Hides the overlay, animated; nothing when it is not shown.
  void dismiss();

  const std::shared_ptr<kit::ProgressOverlay>& overlay() const { return overlay_; }

 private:
  ProgressHUD();
  std::shared_ptr<kit::ProgressOverlay> overlay_;
};

}  // namespace lz
