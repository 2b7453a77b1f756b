#pragma once
// The screen transitions playing now, one change of screen per container at most (a new one
// takes the place of one still playing there) and one per alert. Navigation stacks and presentations record them; the renderer
// reads them for each frame. A transition keeps its views until it ends: a timer at its end
// lets them go even when nothing draws. The keyboard's slides (one per window) are kept here
// too, so that skipping past what moves skips them as well.
#include "kit/ui/KeyboardMotion.h"
#include "kit/ui/ScreenTransition.h"

#include <vector>

namespace kit {

class View;

class ScreenTransitions {
 public:
  static ScreenTransitions& shared();

  // Records `transition`, starting now on the clock.
  void begin(ScreenTransition transition);
  // The change of screen in `container` still playing or followed by a finger, if any.
  ScreenTransition* of(const View& container);
  // Ends the change of screen in `container` at once.
  void drop(const View& container);
  // Ends the coming or going of the alert or sheet `alert` at once.
  void dropAlert(const View& alert);
  // The transitions playing at clock time `now`; ended ones are let go.
  std::vector<ScreenTransition> playing(double now);
  // Whether a change of screen, or an alert or sheet coming or going, plays inside `window`
  // at clock time `now` (a press that begins meanwhile goes to nothing).
  bool playsIn(const View& window, double now);

  // Records the keyboard's slide in its window, starting now on the clock, in place of one
  // still playing there.
  void beginKeyboard(KeyboardMotion motion);
  // The keyboard's slide in `window` still playing at clock time `now`, if any.
  const KeyboardMotion* keyboardOf(const View& window, double now) const;
  // Ends the keyboard's slide in `window` at once.
  void dropKeyboard(const View& window);

  // Ends every timed transition and the keyboard's slides at once (a picture taken right
  // after a push shows the new screen); one a finger follows stays.
  void finishAll();
  // Drops everything (between tests).
  void reset() {
    transitions_.clear();
    keyboards_.clear();
  }

 private:
  void letGoOfEnded(double now);

  std::vector<ScreenTransition> transitions_;
  std::vector<KeyboardMotion> keyboards_;
};

}  // namespace kit
