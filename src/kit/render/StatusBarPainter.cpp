#include "kit/render/StatusBarPainter.h"

#include "kit/render/Shapes.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace kit {

Color StatusBarPainter::contentColor(const Window& window) {
  return window.preferredStatusBarStyle() == StatusBarStyle::LightContent ? Color::whiteColor() : Color::blackColor();
}

std::string StatusBarPainter::timeText(double now) {
  const auto seconds = static_cast<std::time_t>(std::floor(now));
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour % 100, local.tm_min % 100);
  return text;
}

void StatusBarPainter::draw(PaintContext& context, const Window& window) {
  if (Application::sharedApplication().isStatusBarHidden()) return;
  cairo_t* cr = context.cairo;
  const Color color = contentColor(window);
  const double width = window.bounds().width();
  for (int i = 0; i < 5; ++i) {
    Shapes::fill(cr, Rect(6 + i * 6.5, 7, 5.5, 5.5), color, 2.75);
  }
  TextStyle style;
  style.font = Font::systemFontOfSize(12, FontWeight::Semibold);
  style.color = color;
  style.alignment = TextAlignment::Center;
  context.text.draw(cr, timeText(context.now()), style, Rect(0, 0, width, kHeight));
  const Rect battery(width - 31, 6, 24, 10.5);
  Shapes::strokeInside(cr, battery, color, 1, 2.5);
  Shapes::fill(cr, Rect(battery.x() + 2, battery.y() + 2, battery.width() - 4, battery.height() - 4), color, 1);
  Shapes::fill(cr, Rect(battery.maxX() + 1, battery.midY() - 2, 1.5, 4), color, 0.5);
}

}  // namespace kit
