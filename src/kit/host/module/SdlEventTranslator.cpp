/*
 * Turns one SDL event into one HostEvent, keeping nothing between calls. The result starts as None
 * and stays so unless a case below recognises the event; pixel positions are divided by the scale,
 * so 300 pixels at scale 2 become 150 points.
 */
#include "kit/host/module/SdlEventTranslator.h"

#include <SDL.h>

namespace kit {

namespace {

Point sdlPointOf(int x, int y, double scale) { return {x / scale, y / scale}; }

HostEvent sdlKeyEvent(const SDL_KeyboardEvent& key) {
  HostEvent event;
  const bool command = (key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
  switch (key.keysym.sym) {
    case SDLK_BACKSPACE: event.kind = HostEvent::Kind::Backspace; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: event.kind = HostEvent::Kind::Return; break;
    case SDLK_ESCAPE: event.kind = HostEvent::Kind::Escape; break;
    // A plain v stays None here, as its letter comes separately as SDL_TEXTINPUT. The paste event
    // leaves without text, which SdlWindow::nextEvent fills in from the clipboard.
    case SDLK_v:
      if (command) event.kind = HostEvent::Kind::Paste;
      break;
    default: break;
  }
  return event;
}

}  // namespace

HostEvent SdlEventTranslator::translate(const SDL_Event& e, double scale) {
  HostEvent event;
  switch (e.type) {
    case SDL_QUIT: event.kind = HostEvent::Kind::Quit; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) event.kind = HostEvent::Kind::Quit;
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) event.kind = HostEvent::Kind::Exposed;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      event.kind = e.type == SDL_MOUSEBUTTONDOWN ? HostEvent::Kind::PointerDown : HostEvent::Kind::PointerUp;
      event.point = sdlPointOf(e.button.x, e.button.y, scale);
      break;
    case SDL_MOUSEMOTION:
      // Motion without the left button held is dropped, so hovering is no input.
      if ((e.motion.state & SDL_BUTTON_LMASK) == 0) break;
      event.kind = HostEvent::Kind::PointerMove;
      event.point = sdlPointOf(e.motion.x, e.motion.y, scale);
      break;
    case SDL_MOUSEWHEEL: {
      int x = 0;
      int y = 0;
      // The place is the pointer's current one, asked from SDL.
      SDL_GetMouseState(&x, &y);
      event.kind = HostEvent::Kind::Wheel;
      event.point = sdlPointOf(x, y, scale);
      // A flipped wheel reports the opposite sign: y of -2 flipped and y of 2 normal both give 80
      // points towards the top.
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      event.amount = notches * kWheelStep;
      break;
    }
    case SDL_TEXTINPUT:
      event.kind = HostEvent::Kind::Text;
      event.text = e.text.text;
      break;
    case SDL_KEYDOWN: event = sdlKeyEvent(e.key); break;
    default: break;
  }
  return event;
}

}  // namespace kit
