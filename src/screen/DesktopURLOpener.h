#pragma once
// How the desktop program opens the URLs the app hands out. A web page (http, https) opens in
// the desktop's browser; a computer has no phone dialler, QQ, WeChat or application store,
// so for those a notice says what a phone would do ("拨打 021-…", "打开 QQ 与 … 会话") and
// nothing opens. Only web pages "can be opened", and only while the desktop has xdg-open,
// so a screen that asks first takes its own way (QQ chat: "跳转失败，请加手动加QQ：…").
//
//   kit::Application::sharedApplication().setURLOpener(std::make_shared<lz::DesktopURLOpener>());
#include "kit/net/BrowserLauncher.h"
#include "kit/ui/URLOpener.h"

#include <functional>
#include <string>

namespace lz {

class DesktopURLOpener : public kit::URLOpener {
 public:
  using Launch = std::function<kit::BrowserLauncher::Outcome(const std::string& url)>;
  using BrowserPresent = std::function<bool()>;

  struct Notice {
    std::string title;
    std::string message;
    bool operator==(const Notice&) const = default;
  };

  // Through xdg-open on $PATH.
  DesktopURLOpener();
  DesktopURLOpener(Launch launch, BrowserPresent browserPresent);

  bool openURL(const std::string& url) override;
  bool canOpenURL(const std::string& url) const override;

  // What a notice says for a URL of another app: what a phone would do with it, and why
  // nothing happens here.
  static Notice noticeFor(const std::string& url);
  // The notice when a web page could not be opened in the browser.
  static Notice browserNotice(kit::BrowserLauncher::Outcome outcome, const std::string& url);

 private:
  Launch launch_;
  BrowserPresent browserPresent_;
};

}  // namespace lz
