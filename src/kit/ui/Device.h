#pragma once
// The device the app runs on, as the screens ask about it. Settable so tests can play an
// older system.
#include <string>

namespace kit {

class Device {
 public:
  static Device& currentDevice();

  // "10.3" unless set; screens read it as a number to choose an interface.
  const std::string& systemVersion() const { return systemVersion_; }
  void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
  // The version's leading number ("10.3" -> 10.3), as screens compare it.
  double systemVersionNumber() const;
  const std::string& model() const { return model_; }
  void reset();

 private:
  std::string systemVersion_ = "10.3";
  std::string model_ = "iPhone";
};

}  // namespace kit
