/*
 * Passes show and hide requests to a single overlay created on first use; a null view is ignored,
 * leaving the overlay as it was.
 */
#include "screen/ProgressHUD.h"

namespace lz {

ProgressHUD::ProgressHUD() : overlay_(std::make_shared<kit::ProgressOverlay>()) {}

ProgressHUD& ProgressHUD::sharedInstance() {
  static ProgressHUD* instance = new ProgressHUD();  // never released, like the overlay it holds
  return *instance;
}

void ProgressHUD::showInView(const std::shared_ptr<kit::View>& view, const std::string& text) {
  if (view) overlay_->showInView(view, text);
}

void ProgressHUD::dismiss() { overlay_->hide(true); }

}  // namespace lz
