#pragma once
// What opens the URLs the app hands out (a phone number to dial, a chat in another app, a
// web page): the desktop program installs one in the application; without one (tests) URLs
// are only recorded and the configured schemes "can be opened".
#include <string>

namespace kit {

class URLOpener {
 public:
  virtual ~URLOpener() = default;
  // Opens the URL, or says why it cannot; answers whether something opened it.
  virtual bool openURL(const std::string& url) = 0;
  virtual bool canOpenURL(const std::string& url) const = 0;
};

}  // namespace kit
