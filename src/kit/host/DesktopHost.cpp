#include "kit/host/DesktopHost.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Window.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

namespace kit {

namespace {

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

Point pointOf(int x, int y, double scale) { return {x / scale, y / scale}; }

HostEvent keyEvent(const SDL_KeyboardEvent& key) {
  HostEvent event;
  const bool command = (key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
  switch (key.keysym.sym) {
    case SDLK_BACKSPACE: event.kind = HostEvent::Kind::Backspace; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: event.kind = HostEvent::Kind::Return; break;
    case SDLK_ESCAPE: event.kind = HostEvent::Kind::Escape; break;
    case SDLK_v:
      if (command) event.kind = HostEvent::Kind::Paste;
      break;
    default: break;
  }
  return event;
}

}  // namespace

DesktopHost::DesktopHost(std::shared_ptr<Window> window, double scale)
    : window_(std::move(window)), renderer_(scale), input_(window_) {}

DesktopHost::~DesktopHost() {
  canvas_.reset();
  if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopHost::displayAvailable() { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

HostEvent DesktopHost::translate(const SDL_Event& e, double scale) {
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
      event.point = pointOf(e.button.x, e.button.y, scale);
      break;
    case SDL_MOUSEMOTION:
      if ((e.motion.state & SDL_BUTTON_LMASK) == 0) break;
      event.kind = HostEvent::Kind::PointerMove;
      event.point = pointOf(e.motion.x, e.motion.y, scale);
      break;
    case SDL_MOUSEWHEEL: {
      int x = 0;
      int y = 0;
      SDL_GetMouseState(&x, &y);
      event.kind = HostEvent::Kind::Wheel;
      event.point = pointOf(x, y, scale);
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      event.amount = notches * InputTranslator::kWheelNotch;
      break;
    }
    case SDL_TEXTINPUT:
      event.kind = HostEvent::Kind::Text;
      event.text = e.text.text;
      break;
    case SDL_KEYDOWN: event = keyEvent(e.key); break;
    default: break;
  }
  return event;
}

bool DesktopHost::open(std::string& problem) {
  if (sdlWindow_) return true;
  if (!initialised_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      problem = SDL_GetError();
      return false;
    }
    initialised_ = true;
  }
  const Size size = window_->bounds().size;
  const int width = static_cast<int>(std::lround(size.width * renderer_.scale()));
  const int height = static_cast<int>(std::lround(size.height * renderer_.scale()));
  sdlWindow_ = SDL_CreateWindow("岚芷云集", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
  if (!sdlWindow_) {
    problem = SDL_GetError();
    return false;
  }
  canvas_.emplace(size, renderer_.scale());
  SDL_StartTextInput();
  gate_.invalidate();
  return true;
}

bool DesktopHost::turn(double maxWaitSeconds) {
  if (closed_ || !sdlWindow_) return false;
  bool busy = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    HostEvent event = translate(e, renderer_.scale());
    if (event.kind == HostEvent::Kind::Quit) {
      closed_ = true;
      return false;
    }
    if (event.kind == HostEvent::Kind::Exposed) gate_.invalidate();
    if (event.kind == HostEvent::Kind::Paste) {
      if (char* clipboard = SDL_GetClipboardText()) {
        event.text = clipboard;
        SDL_free(clipboard);
      }
    }
    busy = input_.apply(event) || busy;
  }
  RunLoop::main().runOnce(busy ? 0 : maxWaitSeconds);
  if (gate_.shouldDraw(renderer_, *window_, Clock::now())) present();
  return true;
}

void DesktopHost::run(const std::function<bool()>& stop) {
  while (!(stop && stop()) && turn()) {
  }
}

void DesktopHost::present() {
  renderer_.renderInto(*canvas_, *window_, Clock::now());
  ++frames_;
  SDL_Surface* target = SDL_GetWindowSurface(sdlWindow_);
  if (!target) return;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(canvas_->pixels()), canvas_->pixelWidth(), canvas_->pixelHeight(), 32,
      canvas_->stride(), SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return;
  SDL_BlitSurface(picture, nullptr, target, nullptr);
  SDL_FreeSurface(picture);
  SDL_UpdateWindowSurface(sdlWindow_);
}

}  // namespace kit
