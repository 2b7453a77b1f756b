#include "kit/render/StatusBarPainter.h"

#include "kit/render/Shapes.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace kit {

Color StatusBarPainter::contentColor(const Window& window) {
  return window.preferredStatusBarStyle() == StatusBarStyle::LightContent ? Color::whiteColor() : Color::blackColor();
}

namespace {

// The rows the bar's signal, time and battery are drawn in.
constexpr double kContentTop = 4;
constexpr double kContentBottom = 17;

// The luminance (0..1) of every third pixel drawn so far under the bar's content, or nothing
// when the context does not draw into pixels it can read.
std::optional<std::vector<double>> backdropUnderContent(cairo_t* cr, double width) {
  cairo_surface_t* surface = cairo_get_target(cr);
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return std::nullopt;
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return std::nullopt;
  cairo_surface_flush(surface);
  double x0 = 0;
  double y0 = kContentTop;
  double x1 = width;
  double y1 = kContentBottom;
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  const int columns = std::min(cairo_image_surface_get_width(surface), static_cast<int>(x1));
  const int firstRow = std::max(0, static_cast<int>(y0));
  const int endRow = std::min(cairo_image_surface_get_height(surface), static_cast<int>(y1));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (!data || columns <= 0 || endRow <= firstRow) return std::nullopt;
  std::vector<double> luminances;
  constexpr int kStep = 3;
  for (int y = firstRow; y < endRow; y += kStep) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < columns; x += kStep) {
      const std::uint32_t pixel = row[x];
      // Premultiplied; what is not covered shows the window's white.
      const double alpha = format == CAIRO_FORMAT_ARGB32 ? ((pixel >> 24) & 0xff) / 255.0 : 1.0;
      const double red = ((pixel >> 16) & 0xff) / 255.0 + (1 - alpha);
      const double green = ((pixel >> 8) & 0xff) / 255.0 + (1 - alpha);
      const double blue = (pixel & 0xff) / 255.0 + (1 - alpha);
      luminances.push_back(0.299 * red + 0.587 * green + 0.114 * blue);
    }
  }
  return luminances;
}

}  // namespace

Color StatusBarPainter::readableOn(double backdrop, const Color& preferred) {
  constexpr double kTooLightForWhite = 0.75;
  constexpr double kTooDarkForBlack = 0.25;
  const bool white = preferred.red() > 0.5;
  if (white && backdrop > kTooLightForWhite) return Color::blackColor();
  if (!white && backdrop < kTooDarkForBlack) return Color::whiteColor();
  return preferred;
}

// Judged pixel by pixel, so that the edge of a screen rising under the bar turns the content
// as soon as most of it would lie on what it cannot be read on, however dark the rest is.
Color StatusBarPainter::readableOnMost(const std::vector<double>& backdrop, const Color& preferred) {
  const auto unreadable = std::count_if(backdrop.begin(), backdrop.end(),
                                        [&](double luminance) { return readableOn(luminance, preferred) != preferred; });
  if (2 * static_cast<std::size_t>(unreadable) <= backdrop.size()) return preferred;
  return preferred.red() > 0.5 ? Color::blackColor() : Color::whiteColor();
}

std::string StatusBarPainter::timeText(double now) {
  const auto seconds = static_cast<std::time_t>(std::floor(now));
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour % 100, local.tm_min % 100);
  return text;
}

double StatusBarPainter::secondsUntilTimeTextChanges(double now) {
  // Every zone in use is a whole number of minutes off UTC: its minutes turn with UTC's.
  return 60 - std::fmod(now, 60.0);
}

void StatusBarPainter::draw(PaintContext& context, const Window& window) {
  if (Application::sharedApplication().isStatusBarHidden()) return;
  cairo_t* cr = context.cairo;
  const double width = window.bounds().width();
  Color color = contentColor(window);
  if (const auto backdrop = backdropUnderContent(cr, width)) color = readableOnMost(*backdrop, color);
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
