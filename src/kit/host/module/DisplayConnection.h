#pragma once
// Where the window module waits for a window's input: the display connection's descriptor.
// Kept apart from the rest of the module, as the display system's headers define names
// (None, Status, Bool) that the phone's input uses.
struct SDL_Window;

namespace kit {

// The descriptor of the connection `window` reads its input from, a LanzhiWindowFunctions
// inputDescriptor answer for the drivers that have none.
int displayConnectionDescriptor(SDL_Window* window);

}  // namespace kit
