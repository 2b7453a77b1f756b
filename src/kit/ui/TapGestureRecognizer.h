#pragma once
// A tap. Attached to a view, it takes taps on the view and on subviews that do not take
// the tap themselves; a control under the finger keeps its own tap unless the recogniser
// sits on the control itself.
#include "kit/ui/GestureRecognizer.h"

namespace kit {

class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { taps_ = taps; }
  int numberOfTouchesRequired() const { return touches_; }
  void setNumberOfTouchesRequired(int touches) { touches_ = touches; }

 private:
  int taps_ = 1;
  int touches_ = 1;
};

}  // namespace kit
