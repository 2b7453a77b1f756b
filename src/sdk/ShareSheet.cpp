#include "sdk/ShareSheet.h"

#include <utility>

namespace sdk {

ShareSheet& ShareSheet::shared() {
  static ShareSheet sheet;
  return sheet;
}

void ShareSheet::reset() { *this = ShareSheet(); }

void ShareSheet::setWeChatAppId(const std::string& appId, const std::string& appSecret,
                                const std::string& redirectUrl) {
  weChatAppId_ = appId;
  weChatAppSecret_ = appSecret;
  weChatRedirectUrl_ = redirectUrl;
}

void ShareSheet::presentShareSheet(const std::string& appKey, const std::string& shareText, kit::ImagePtr image,
                                   const std::vector<Target>& targets, FinishedCallback finished) {
  presentations_.push_back({appKey, shareText, std::move(image), weChatSessionUrl_, targets});
  finished_ = std::move(finished);
  open_ = true;
}

bool ShareSheet::simulateShareFinished(Outcome outcome) {
  if (!open_) return false;
  // Closed first: the callback runs once, and may open another sheet.
  open_ = false;
  auto finished = std::exchange(finished_, nullptr);
  if (finished) finished(outcome);
  return true;
}

}  // namespace sdk
