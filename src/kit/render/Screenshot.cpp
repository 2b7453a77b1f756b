/*
 * Gives the main loop one turn, the wait if it is positive, then one more turn, before drawing at
 * the clock time reached by then.
 */
#include "kit/render/Screenshot.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/render/Renderer.h"
#include "kit/ui/Window.h"

namespace kit {

bool Screenshot::capture(Window& window, const std::string& path, double afterSeconds, double scale) {
  auto& loop = RunLoop::main();
  loop.runOnce();
  if (afterSeconds > 0) loop.runFor(afterSeconds);
  loop.runOnce();
  Renderer renderer(scale);
  return renderer.render(window, Clock::now()).writePng(path);
}

}  // namespace kit
