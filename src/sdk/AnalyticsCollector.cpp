/*
 * Keeps one process-wide record of settings; each start overwrites the configuration and raises
 * the count, and reset replaces everything.
 */
#include "sdk/AnalyticsCollector.h"

namespace sdk {

AnalyticsCollector& AnalyticsCollector::shared() {
  static AnalyticsCollector collector;
  return collector;
}

void AnalyticsCollector::reset() { *this = AnalyticsCollector(); }

void AnalyticsCollector::startWithConfigure(const Configuration& configuration) {
  configuration_ = configuration;
  ++startCount_;
}

}  // namespace sdk
