#pragma once
// An input event of the desktop, in the phone's points: what the host hands to the input
// translator after reading it from SDL.
#include "kit/foundation/Geometry.h"

#include <string>

namespace kit {

struct HostEvent {
  enum class Kind {
    None,
    Quit,
    Exposed,      // the desktop window needs drawing again
    PointerDown,  // left button pressed
    PointerMove,  // moved with the left button held
    PointerUp,
    Wheel,        // `amount` points, positive towards the top of the content
    Text,         // typed characters in `text`
    Backspace,
    Return,
    Escape,
    Paste,        // `text` holds the desktop clipboard's text
  };

  Kind kind = Kind::None;
  Point point;
  double amount = 0;
  std::string text;
};

}  // namespace kit
