/*
 * Compares the window's fingerprint with the previous one and stores it, so a caller told to draw
 * must draw.
 */
#include "kit/render/RedrawGate.h"

namespace kit {

bool RedrawGate::shouldDraw(Renderer& renderer, Window& window, double now) {
  const std::uint64_t fingerprint = renderer.fingerprint(window, now);
  const bool draw = !last_ || *last_ != fingerprint || renderer.lastFrameMoved();
  last_ = fingerprint;
  return draw;
}

}  // namespace kit
