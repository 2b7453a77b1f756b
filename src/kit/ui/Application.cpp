/*
 * Holds application-wide state in one shared object: weakly held windows, status settings and URL
 * handling. An installed opener decides about URLs; otherwise a table of schemes answers.
 */
#include "kit/ui/Application.h"

#include "kit/foundation/Text.h"
#include "kit/ui/Window.h"

#include <vector>

namespace kit {

namespace {

std::map<std::string, bool> defaultSchemes() { return {{"http", true}, {"https", true}}; }

}  // namespace

Application& Application::sharedApplication() {
  static Application application;
  static bool initialised = [] {
    application.openableSchemes_ = defaultSchemes();
    return true;
  }();
  (void)initialised;
  return application;
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::shared_ptr<Window>> live;
  for (const auto& w : windows_) {
    if (auto window = w.lock()) live.push_back(window);
  }
  return live;
}

void Application::registerWindow(const std::shared_ptr<Window>& window) {
  // Expired entries are dropped first, then a window already listed is not added again.
  std::erase_if(windows_, [](const std::weak_ptr<Window>& w) { return w.expired(); });
  for (const auto& w : windows_) {
    if (w.lock() == window) return;
  }
  windows_.push_back(window);
}

bool Application::openURL(const std::string& url) {
  // Recorded before any attempt, so URLs that fail to open are listed too.
  openedURLs_.push_back(url);
  // The local copy keeps the opener alive even if the call replaces it.
  if (auto opener = opener_) return opener->openURL(url);
  return canOpenURL(url);
}

bool Application::canOpenURL(const std::string& url) const {
  if (opener_) return opener_->canOpenURL(url);
  auto it = openableSchemes_.find(text::schemeOf(url));
  return it != openableSchemes_.end() && it->second;
}

void Application::setCanOpenScheme(const std::string& scheme, bool canOpen) {
  // Keys are stored in lower case, so "HTTP" and "http" set the same entry. The table is not
  // consulted while an opener is installed.
  openableSchemes_[text::toLowerAscii(scheme)] = canOpen;
}

void Application::reset() {
  keyWindow_.reset();
  windows_.clear();
  badgeNumber_ = 0;
  statusBarStyle_ = StatusBarStyle::Default;
  statusBarHidden_ = false;
  shortVersion_ = "1.0.0";
  openableSchemes_ = defaultSchemes();
  openedURLs_.clear();
  opener_.reset();
  delegate_.reset();
}

}  // namespace kit
