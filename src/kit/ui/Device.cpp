/*
 * Holds one process-wide device record whose system version can be overridden and put back.
 */
#include "kit/ui/Device.h"

#include <cstdlib>

namespace kit {

Device& Device::currentDevice() {
  static Device device;
  return device;
}

double Device::systemVersionNumber() const { return std::strtod(systemVersion_.c_str(), nullptr); }

void Device::reset() { systemVersion_ = "10.3"; }

}  // namespace kit
