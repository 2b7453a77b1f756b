#pragma once
// A colour with straight alpha; components 0..1. Made from 0-255 components the way the
// screens give them ("RGB 41, 151, 236"), from a white level, or by name.
#include <compare>

namespace kit {

class Color {
 public:
  constexpr Color() = default;  // clear
  constexpr Color(double red, double green, double blue, double alpha = 1.0)
      : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

  // Components 0-255, alpha 0..1.
  static constexpr Color rgb(int red, int green, int blue, double alpha = 1.0) {
    return Color(red / 255.0, green / 255.0, blue / 255.0, alpha);
  }
  // A grey: 0 black, 1 white.
  static constexpr Color white(double level, double alpha = 1.0) { return Color(level, level, level, alpha); }

  static constexpr Color clearColor() { return Color(0, 0, 0, 0); }
  static constexpr Color blackColor() { return Color(0, 0, 0); }
  static constexpr Color whiteColor() { return Color(1, 1, 1); }
  static constexpr Color darkGrayColor() { return white(1.0 / 3); }
  static constexpr Color grayColor() { return white(0.5); }
  static constexpr Color lightGrayColor() { return white(2.0 / 3); }
  static constexpr Color redColor() { return Color(1, 0, 0); }
  static constexpr Color greenColor() { return Color(0, 1, 0); }
  static constexpr Color blueColor() { return Color(0, 0, 1); }
  static constexpr Color yellowColor() { return Color(1, 1, 0); }
  static constexpr Color orangeColor() { return Color(1, 0.5, 0); }
  static constexpr Color groupTableViewBackgroundColor() { return rgb(239, 239, 244); }
  // The platform's default tint (system buttons, bar items, selected tab).
  static constexpr Color systemBlueColor() { return rgb(0, 122, 255); }

  constexpr double red() const { return red_; }
  constexpr double green() const { return green_; }
  constexpr double blue() const { return blue_; }
  constexpr double alpha() const { return alpha_; }
  constexpr Color withAlpha(double alpha) const { return Color(red_, green_, blue_, alpha); }
  constexpr bool isClear() const { return alpha_ <= 0; }

  // Components as 0-255 integers (rounded), for comparisons in tests and drawing.
  int red255() const;
  int green255() const;
  int blue255() const;

  constexpr bool operator==(const Color&) const = default;

 private:
  double red_ = 0;
  double green_ = 0;
  double blue_ = 0;
  double alpha_ = 0;
};

}  // namespace kit
