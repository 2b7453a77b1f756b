#include "kit/ui/Device.h"

namespace kit {

Device& Device::currentDevice() {
  static Device device;
  return device;
}

void Device::reset() { systemVersion_ = "10.3"; }

}  // namespace kit
