#pragma once
// An SDL event as the phone's input, in points at a number of pixels per point: the left
// button is the finger, a drag with it held moves, the wheel scrolls, typed text, backspace,
// return, escape and control- (or command-) V are the keyboard. Everything else is None.
#include "kit/host/HostEvent.h"
#include "kit/host/InputTranslator.h"

union SDL_Event;

namespace kit {

class SdlEventTranslator {
 public:
  // How far one notch of the wheel scrolls, in points: the translator turns a picker one row
  // for each such step.
  static constexpr double kWheelStep = InputTranslator::kWheelNotch;

  static HostEvent translate(const SDL_Event& event, double scale);
};

}  // namespace kit
