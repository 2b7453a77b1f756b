#pragma once
// Stand-in for the analytics and crash-report collector. It records its configuration and
// whether it was started; it collects nothing, sends nothing and writes no log, whatever
// the logging switch says.
#include <string>

namespace sdk {

class AnalyticsCollector {
 public:
  struct Configuration {
    std::string appKey;
    std::string channelId;
  };

  static AnalyticsCollector& shared();
  // Back to the state of a fresh process (tests).
  void reset();

  void setCrashReportEnabled(bool enabled) { crashReportEnabled_ = enabled; }
  void setEncryptEnabled(bool enabled) { encryptEnabled_ = enabled; }
  void setAppVersion(const std::string& version) { appVersion_ = version; }
  void setLogEnabled(bool enabled) { logEnabled_ = enabled; }
  void startWithConfigure(const Configuration& configuration);

  bool crashReportEnabled() const { return crashReportEnabled_; }
  bool encryptEnabled() const { return encryptEnabled_; }
  const std::string& appVersion() const { return appVersion_; }
  bool logEnabled() const { return logEnabled_; }
  const Configuration& configuration() const { return configuration_; }
  int startCount() const { return startCount_; }
  // Started with an application key; without one it stays idle.
  bool isConfigured() const { return startCount_ > 0 && !configuration_.appKey.empty(); }

 private:
  bool crashReportEnabled_ = false;
  bool encryptEnabled_ = false;
  bool logEnabled_ = false;
  std::string appVersion_;
  Configuration configuration_;
  int startCount_ = 0;
};

}  // namespace sdk
