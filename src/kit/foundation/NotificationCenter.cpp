#include "kit/foundation/NotificationCenter.h"

#include <vector>

namespace kit {

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed: observations held by objects that outlive static destruction (a screen
  // kept by the application at exit) still end safely.
  static NotificationCenter* center = new NotificationCenter;
  return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name, Handler handler,
                                                          const void* object, const void* observer) {
  Token token = next_++;
  entries_.emplace(token, Entry{name, object, observer, std::make_shared<Handler>(std::move(handler))});
  return token;
}

void NotificationCenter::removeObserver(Token token) { entries_.erase(token); }

void NotificationCenter::removeObserver(const void* observer) {
  if (observer == nullptr) return;  // would otherwise drop every observer added without an owner
  std::erase_if(entries_, [observer](const auto& e) { return e.second.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
  if (observer == nullptr) return;
  std::erase_if(entries_, [&](const auto& e) { return e.second.observer == observer && e.second.name == name; });
}

void NotificationCenter::post(const std::string& name, const void* object, const Json& userInfo) {
  Notification note{name, object, userInfo};
  // Take the matching observers first: a handler may add or remove observers.
  std::vector<std::pair<Token, std::shared_ptr<Handler>>> targets;
  for (const auto& [token, entry] : entries_) {
    if (entry.name != name) continue;
    if (entry.object != nullptr && entry.object != object) continue;
    targets.emplace_back(token, entry.handler);
  }
  for (auto& [token, handler] : targets) {
    if (entries_.count(token) == 0) continue;  // removed by an earlier handler
    (*handler)(note);
  }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
  std::size_t n = 0;
  for (const auto& [token, entry] : entries_) n += entry.name == name;
  return n;
}

void NotificationCenter::reset() {
  auto old = std::move(entries_);
  entries_.clear();
}

}  // namespace kit
