#pragma once
// Reading a drawn picture the way the tests check it: colours with a tolerance, and counts
// of the pixels of a colour inside an area given in points (a view's place in the window).
#include "kit/render/Canvas.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace kit::testing {

inline bool near(const Color& a, const Color& b, int tolerance = 6) {
  return std::abs(a.red255() - b.red255()) <= tolerance && std::abs(a.green255() - b.green255()) <= tolerance &&
         std::abs(a.blue255() - b.blue255()) <= tolerance &&
         std::abs(static_cast<int>(std::lround(a.alpha() * 255)) - static_cast<int>(std::lround(b.alpha() * 255))) <=
             tolerance;
}

// Where a view lies in its window, in points.
inline Rect inWindow(const View& view) { return view.convertRectToView(view.bounds(), nullptr); }

struct ColorSpot {
  int count = 0;
  double sumX = 0;
  double sumY = 0;
  double minX = 1e9;
  double minY = 1e9;
  double maxX = -1e9;
  double maxY = -1e9;
  // The mean position of the pixels, and the middle of the box around them.
  Point centre() const { return count ? Point{sumX / count, sumY / count} : Point{}; }
  Point middle() const { return count ? Point{(minX + maxX) / 2, (minY + maxY) / 2} : Point{}; }
};

// The pixels of `area` that satisfy `match`, with their centre in points.
inline ColorSpot findPixels(const Canvas& canvas, const Rect& area, const std::function<bool(const Color&)>& match) {
  ColorSpot spot;
  const double step = 1.0 / canvas.scale();
  for (double y = area.minY() + step / 2; y < area.maxY(); y += step) {
    for (double x = area.minX() + step / 2; x < area.maxX(); x += step) {
      if (!match(canvas.colorAt(Point{x, y}))) continue;
      ++spot.count;
      spot.sumX += x;
      spot.sumY += y;
      spot.minX = std::min(spot.minX, x);
      spot.minY = std::min(spot.minY, y);
      spot.maxX = std::max(spot.maxX, x);
      spot.maxY = std::max(spot.maxY, y);
    }
  }
  return spot;
}

inline ColorSpot findColor(const Canvas& canvas, const Rect& area, const Color& color, int tolerance = 6) {
  return findPixels(canvas, area, [&](const Color& c) { return near(c, color, tolerance); });
}

inline Rect inset(const Rect& r, double by) {
  return Rect(r.x() + by, r.y() + by, std::max(0.0, r.width() - 2 * by), std::max(0.0, r.height() - 2 * by));
}

}  // namespace kit::testing
