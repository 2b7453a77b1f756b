#pragma once
// Flicks a picker wheel as a person does, through the window's input path (a press on the
// wheel, moves a few milliseconds apart, the release where the last move ended), then plays the
// frames the window would draw after the release: one each sixtieth of a second on the manual
// clock, for as long as the window asks for another (RedrawGate, as the host asks). Notes
// where each wheel of the picker shows in every frame, from the release to rest.
//
//   test::WheelFlick flick(driver);
//   const auto frames = flick.flick(*picker, 0, -12);   // 1,500 points a second upwards
//   test::expectMovedToRest(frames, *picker, 0);
//
// Header only: the programs that use it link the host (kit_host) and the renderer; the test
// support library does not.
#include "kit/foundation/Clock.h"
#include "kit/host/InputTranslator.h"
#include "kit/render/RedrawGate.h"
#include "kit/render/Renderer.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace test {

// What a person saw of a picker's wheels from the release of a flick to rest.
struct WheelFrames {
  // Where each wheel showed at the release (the row at the middle, with the fraction of a row
  // it was between two).
  std::vector<double> released;
  // Where each wheel showed in each frame drawn after the release: shown[frame][component].
  std::vector<std::vector<double>> shown;
  // Whether the window still asked for frames when the flick gave up waiting.
  bool stillMoving = false;

  int frames() const { return static_cast<int>(shown.size()); }
  double at(int frame, int component) const {
    return frame < 0 ? released[static_cast<std::size_t>(component)]
                     : shown[static_cast<std::size_t>(frame)][static_cast<std::size_t>(component)];
  }
  // The largest move of a wheel from one frame to the next (the first from the release), in rows.
  double largestStep(int component) const {
    double largest = 0;
    for (int frame = 0; frame < frames(); ++frame) {
      largest = std::max(largest, std::abs(at(frame, component) - at(frame - 1, component)));
    }
    return largest;
  }
  // The frames in which the wheel showed somewhere else than in the frame before.
  int movingFrames(int component) const {
    int moving = 0;
    for (int frame = 0; frame < frames(); ++frame) {
      if (at(frame, component) != at(frame - 1, component)) ++moving;
    }
    return moving;
  }
  double rest(int component) const { return at(frames() - 1, component); }
};

// A wheel's motion from the release to rest as a person should see it: frame by frame (in at
// least `leastFrames` frames), never more than `mostRows` rows from one frame to the next, and
// resting on its selected row. A flick at 1,500 points a second coasts about 5.6 rows over 15
// frames, at most about the pointer's own pace (0.78 rows a frame).
inline void expectMovedToRest(const WheelFrames& frames, const kit::PickerView& picker, int component,
                              int leastFrames = 12, double mostRows = 1.0) {
  EXPECT_FALSE(frames.stillMoving);
  EXPECT_GE(frames.movingFrames(component), leastFrames) << "frames of motion, wheel " << component;
  EXPECT_LE(frames.largestStep(component), mostRows) << "rows in one frame, wheel " << component;
  EXPECT_EQ(frames.rest(component), picker.selectedRowInComponent(component))
      << "rests on its row, wheel " << component;
  EXPECT_FALSE(picker.isSettling(component, kit::Clock::now()));
}

class WheelFlick {
 public:
  static constexpr double kFrame = 1.0 / 60;
  // Frames played at most before giving up on rest.
  static constexpr int kMostFrames = 180;

  explicit WheelFlick(ScreenDriver& driver)
      : driver_(driver), input_(std::static_pointer_cast<kit::Window>(driver.window().shared_from_this())) {}

  // Presses the middle of wheel `component`, moves the pointer `moves` times by `step` points
  // (downwards positive), `every` seconds apart, lets go at once and plays the frames to rest.
  // Whatever moved before is played to rest first and the drag is drawn as it goes, so the
  // frames noted show only what the release set moving.
  WheelFrames flick(kit::PickerView& picker, int component, double step, int moves = 4, double every = 0.008) {
    playFrames();
    const kit::Rect place = picker.convertRectToView(picker.bounds(), nullptr);
    const int count = std::max(1, picker.numberOfComponents());
    const kit::Point from{place.minX() + place.width() / count * (component + 0.5), place.midY()};
    input_.apply(pointer(kit::HostEvent::Kind::PointerDown, from.x, from.y));
    double y = from.y;
    for (int i = 0; i < moves; ++i) {
      driver_.advance(every);
      y += step;
      input_.apply(pointer(kit::HostEvent::Kind::PointerMove, from.x, y));
      draw();  // the drag is drawn as it goes
    }
    WheelFrames frames;
    frames.released = positions(picker);
    input_.apply(pointer(kit::HostEvent::Kind::PointerUp, from.x, y));
    for (int frame = 0; frame < kMostFrames; ++frame) {
      if (!draw()) return frames;
      frames.shown.push_back(positions(picker));
      driver_.advance(kFrame);
    }
    frames.stillMoving = true;
    return frames;
  }

  // Draws frames a sixtieth of a second apart until the window asks for none.
  void playFrames() {
    for (int frame = 0; frame < kMostFrames && draw(); ++frame) driver_.advance(kFrame);
  }

 private:
  static kit::HostEvent pointer(kit::HostEvent::Kind kind, double x, double y) {
    kit::HostEvent event;
    event.kind = kind;
    event.point = kit::Point{x, y};
    return event;
  }

  static std::vector<double> positions(const kit::PickerView& picker) {
    std::vector<double> shown;
    for (int c = 0; c < picker.numberOfComponents(); ++c) shown.push_back(picker.shownPosition(c, kit::Clock::now()));
    return shown;
  }

  bool draw() {
    driver_.pump();
    if (!gate_.shouldDraw(renderer_, driver_.window(), kit::Clock::now())) return false;
    renderer_.render(driver_.window(), kit::Clock::now());
    return true;
  }

  ScreenDriver& driver_;
  kit::InputTranslator input_;
  kit::Renderer renderer_{1};
  kit::RedrawGate gate_;
};

}  // namespace test
