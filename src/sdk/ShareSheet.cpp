/*
 * Records each share request, lets the presenter ask about it, and maps the answer to an Outcome
 * for the caller's callback. Both a presenter's answer and simulateShareFinished end in finish,
 * which closes the sheet before calling back.
 */
#include "sdk/ShareSheet.h"

#include <utility>

namespace sdk {

namespace {

// Numbers sheets across resets, so an answer never reaches a later sheet.
unsigned long long nextSheetNumber = 0;

}  // namespace

ShareSheet& ShareSheet::shared() {
  static ShareSheet sheet;
  return sheet;
}

// Drops the presenter and a waiting callback too. nextSheetNumber lives outside the object and
// keeps counting, so a late answer for sheet 3 can't match the first sheet after the reset, number
// 4.
void ShareSheet::reset() { *this = ShareSheet(); }

void ShareSheet::setWeChatAppId(const std::string& appId, const std::string& appSecret,
                                const std::string& redirectUrl) {
  weChatAppId_ = appId;
  weChatAppSecret_ = appSecret;
  weChatRedirectUrl_ = redirectUrl;
}

void ShareSheet::presentShareSheet(const std::string& appKey, const std::string& shareText, kit::ImagePtr image,
                                   const std::vector<Target>& targets, FinishedCallback finished) {
  // The session link is copied now; a later setWeChatSessionUrl leaves this presentation as it
  // was.
  presentations_.push_back({appKey, shareText, std::move(image), weChatSessionUrl_, targets});
  finished_ = std::move(finished);
  open_ = true;
  const unsigned long long sheet = openSheet_ = ++nextSheetNumber;
  if (!presenter_) return;
  presenter_(promptFor(presentations_.back()), [this, sheet](ServiceAnswer answer) {
    // With sheet 2 open, an answer for sheet 1 stops at the number check; open_ stops one for a
    // sheet already finished by simulateShareFinished.
    if (sheet != openSheet_ || !open_) return;
    finish(answer == ServiceAnswer::Confirmed ? Outcome::Succeeded
           : answer == ServiceAnswer::Failed  ? Outcome::Failed
                                              : Outcome::Cancelled);
  });
}

ServicePrompt ShareSheet::promptFor(const Presentation& presentation) {
  ServicePrompt prompt;
  prompt.service = "分享到微信";
  prompt.subject = presentation.text;
  prompt.detail = presentation.weChatSessionUrl;
  prompt.image = presentation.image;
  prompt.confirmTitle = "分享";
  prompt.accent = kWeChatGreen;
  return prompt;
}

bool ShareSheet::simulateShareFinished(Outcome outcome) {
  if (!open_) return false;
  finish(outcome);
  return true;
}

void ShareSheet::finish(Outcome outcome) {
  // Closed first: the callback runs once, and may open another sheet.
  open_ = false;
  auto finished = std::exchange(finished_, nullptr);
  if (finished) finished(outcome);
}

}  // namespace sdk
