#pragma once
// The application as the screens see it: its windows and the key window, the icon badge,
// the status-bar style, its version, and opening URLs. Every opened URL is recorded; an
// installed URLOpener (the desktop program's) then opens it and answers what can be opened.
// Without one nothing opens, and which schemes "can be opened" is configurable (http and
// https by default).
#include "kit/ui/URLOpener.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class Window;

enum class StatusBarStyle { Default, LightContent };

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  // A URL handed to the app from outside (a payment app returning); answer whether it was taken.
  virtual bool applicationOpenURL(const std::string& url) {
    (void)url;
    return false;
  }
};

class Application {
 public:
  static Application& sharedApplication();

  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
  std::vector<std::shared_ptr<Window>> windows() const;

  long applicationIconBadgeNumber() const { return badgeNumber_; }
  void setApplicationIconBadgeNumber(long number) { badgeNumber_ = number; }

  // The style set for the whole app; a shown screen may ask for its own (see
  // Window::preferredStatusBarStyle).
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }

  // The app's short version ("CFBundleShortVersionString"), "1.0.0" unless set.
  const std::string& shortVersionString() const { return shortVersion_; }
  void setShortVersionString(std::string version) { shortVersion_ = std::move(version); }

  // Records the URL and hands it to the opener; answers whether something opened it (without
  // an opener, whether something could).
  bool openURL(const std::string& url);
  bool canOpenURL(const std::string& url) const;
  void setURLOpener(std::shared_ptr<URLOpener> opener) { opener_ = std::move(opener); }
  const std::shared_ptr<URLOpener>& urlOpener() const { return opener_; }
  void setCanOpenScheme(const std::string& scheme, bool canOpen);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }

  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

  // Back to a fresh application: no windows, no badge, default style and schemes, no opener
  // (tests).
  void reset();

 private:
  friend class Window;
  void registerWindow(const std::shared_ptr<Window>& window);
  void setKeyWindow(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

  std::weak_ptr<Window> keyWindow_;
  std::vector<std::weak_ptr<Window>> windows_;
  long badgeNumber_ = 0;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool statusBarHidden_ = false;
  std::string shortVersion_ = "1.0.0";
  std::map<std::string, bool> openableSchemes_;
  std::vector<std::string> openedURLs_;
  std::shared_ptr<URLOpener> opener_;
  std::shared_ptr<ApplicationDelegate> delegate_;
};

}  // namespace kit
