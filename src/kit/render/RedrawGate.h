#pragma once
// Decides when the host draws a frame: the first one, then only when what the window shows
// has changed (its fingerprint differs from the last frame's) or while something moves by
// itself (animations in flight, the progress spinner). Idle screens cost a fingerprint per
// turn of the loop, not a frame.
#include "kit/render/Renderer.h"

#include <cstdint>
#include <optional>

namespace kit {

class RedrawGate {
 public:
  // Whether to draw at clock time `now`; remembers what it saw.
  bool shouldDraw(Renderer& renderer, Window& window, double now);
  // The next call answers true (the desktop window was uncovered).
  void invalidate() { last_.reset(); }

 private:
  std::optional<std::uint64_t> last_;
};

}  // namespace kit
