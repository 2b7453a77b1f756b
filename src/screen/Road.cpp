/*
 * Connects the Road template's default progress and messages to the app-wide overlay and message
 * view.
 */
#include "screen/Road.h"

#include "screen/MessageShowView.h"
#include "screen/ProgressHUD.h"

namespace lz {

void RoadSupport::showProgress(const std::shared_ptr<kit::View>& view, const std::string& text) {
  ProgressHUD::sharedInstance().showInView(view, text);
}

void RoadSupport::hideProgress() { ProgressHUD::sharedInstance().dismiss(); }

// A missing message still reaches the message view as empty text, whereas `showFailure` skips
// empty text.
void RoadSupport::showRefusal(const std::optional<std::string>& message) {
  MessageShowView::showMessage(message.value_or(""));
}

void RoadSupport::showFailure(const std::string& text) {
  if (!text.empty()) MessageShowView::showMessage(text);
}

}  // namespace lz
