#pragma once
// Stand-in for the social share sheet. It keeps its configuration and records every sheet it
// is asked to open (text, image, the WeChat-session link, targets).
//
// With a presenter (the program installs ServiceSheet) an open sheet shows "分享到微信" with
// the text, the picture and the link shared, "分享" and "取消", and finishes as the person
// answers (Succeeded or Cancelled). Without one (tests) it shows nothing, and when an open
// sheet finishes, and how, is decided through simulateShareFinished, which the app itself
// never calls.
#include "kit/media/Image.h"
#include "sdk/ServicePrompt.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

class ShareSheet {
 public:
  enum class Target { WeChatSession };
  enum class Outcome { Succeeded, Cancelled, Failed };
  using FinishedCallback = std::function<void(Outcome)>;

  struct Presentation {
    std::string appKey;
    std::string text;
    kit::ImagePtr image;  // null: shared without an image
    std::string weChatSessionUrl;
    std::vector<Target> targets;
  };

  static ShareSheet& shared();
  // Back to the state of a fresh process (tests).
  void reset();
  // Who asks the person about a share; none: a sheet stays open until simulateShareFinished.
  void setPresenter(ServicePresenter presenter) { presenter_ = std::move(presenter); }
  static ServicePrompt promptFor(const Presentation& presentation);

  void setAppKey(const std::string& appKey) { appKey_ = appKey; }
  void setWeChatAppId(const std::string& appId, const std::string& appSecret, const std::string& redirectUrl);
  // The link a share to a WeChat session carries.
  void setWeChatSessionUrl(const std::string& url) { weChatSessionUrl_ = url; }

  // Opens the sheet; `finished` runs once when the share ends. Opening another sheet drops
  // the callback of one still open.
  void presentShareSheet(const std::string& appKey, const std::string& shareText, kit::ImagePtr image,
                         const std::vector<Target>& targets, FinishedCallback finished);

  // An application key and a WeChat application id are set; without them sharing cannot
  // reach WeChat, but the sheet still opens.
  bool isConfigured() const { return !appKey_.empty() && !weChatAppId_.empty(); }
  const std::string& appKey() const { return appKey_; }
  const std::string& weChatAppId() const { return weChatAppId_; }
  const std::string& weChatAppSecret() const { return weChatAppSecret_; }
  const std::string& weChatRedirectUrl() const { return weChatRedirectUrl_; }
  const std::string& weChatSessionUrl() const { return weChatSessionUrl_; }

  const std::vector<Presentation>& presentations() const { return presentations_; }
  bool isOpen() const { return open_; }

  // Tests only: ends the open sheet with `outcome`. False when no sheet is open.
  bool simulateShareFinished(Outcome outcome = Outcome::Succeeded);

 private:
  void finish(Outcome outcome);

  ServicePresenter presenter_;
  // Which sheet is open: an answer for one that a later sheet replaced is dropped.
  unsigned long long openSheet_ = 0;
  std::string appKey_;
  std::string weChatAppId_;
  std::string weChatAppSecret_;
  std::string weChatRedirectUrl_;
  std::string weChatSessionUrl_;
  std::vector<Presentation> presentations_;
  FinishedCallback finished_;
  bool open_ = false;
};

}  // namespace sdk
