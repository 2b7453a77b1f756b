/*
 * Keeps one process-wide switch between the system clock and a manual time that stands still until
 * set; now() consults it on every call, monotonic() never does.
 */
#include "kit/foundation/Clock.h"

#include <chrono>

namespace kit {

namespace {
bool manual = false;
double manualTime = 0;
}  // namespace

double Clock::now() {
  if (manual) return manualTime;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool Clock::isManual() { return manual; }

void Clock::useManual(double start) {
  manual = true;
  manualTime = start;
}

void Clock::useReal() { manual = false; }

// Does not change the mode: while the clock is real, now() ignores this value, and useManual()
// overwrites it.
void Clock::setManualTime(double seconds) { manualTime = seconds; }

double Clock::monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kit
