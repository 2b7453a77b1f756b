#include "kit/ui/Application.h"

#include "kit/ui/Window.h"

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

std::map<std::string, bool> defaultSchemes() { return {{"http", true}, {"https", true}}; }

std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos) return {};
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}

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
  std::erase_if(windows_, [](const std::weak_ptr<Window>& w) { return w.expired(); });
  for (const auto& w : windows_) {
    if (w.lock() == window) return;
  }
  windows_.push_back(window);
}

bool Application::openURL(const std::string& url) {
  openedURLs_.push_back(url);
  if (auto opener = opener_) return opener->openURL(url);
  return canOpenURL(url);
}

bool Application::canOpenURL(const std::string& url) const {
  if (opener_) return opener_->canOpenURL(url);
  auto it = openableSchemes_.find(schemeOf(url));
  return it != openableSchemes_.end() && it->second;
}

void Application::setCanOpenScheme(const std::string& scheme, bool canOpen) {
  std::string lower = scheme;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  openableSchemes_[lower] = canOpen;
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
