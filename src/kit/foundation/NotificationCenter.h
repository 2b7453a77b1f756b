#pragma once
// Synchronous in-process notifications by name, delivered on the main thread in the order
// the observers were added. Names are the system's own strings ("refreshOrderData", ...).
#include "kit/foundation/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kit {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the poster, if it gave one
  Json userInfo;
};

// Names the platform layer posts.
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

class NotificationCenter {
 public:
  using Token = std::uint64_t;
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // Observes `name`; when `object` is given, only notifications posted with that object.
  // `observer` is an optional owner key for removeObserver(observer).
  Token addObserver(const std::string& name, Handler handler, const void* object = nullptr,
                    const void* observer = nullptr);
  void removeObserver(Token token);
  void removeObserver(const void* observer);  // a null observer removes nothing
  void removeObserver(const void* observer, const std::string& name);

  void post(const std::string& name, const void* object = nullptr, const Json& userInfo = Json());

  std::size_t observerCount(const std::string& name) const;
  void reset();

 private:
  struct Entry {
    std::string name;
    const void* object;
    const void* observer;
    std::shared_ptr<Handler> handler;
  };
  std::map<Token, Entry> entries_;
  Token next_ = 1;
};

}  // namespace kit
