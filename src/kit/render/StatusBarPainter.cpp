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

// Columns of the bar, from `from` to `to`.
struct Span {
  double from = 0;
  double to = 0;
};

// The luminance (0..1) of the pixels drawn so far under the bar's content, row by row, and
// where their columns lie in the context's units.
struct Backdrop {
  int columns = 0;
  int rows = 0;
  std::vector<double> luminance;  // rows * columns
  double left = 0;                // the first column's left edge
  double columnWidth = 1;
};

// Nothing when the context does not draw into pixels it can read.
std::optional<Backdrop> backdropUnderContent(cairo_t* cr, double width) {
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
  const int firstColumn = std::max(0, static_cast<int>(std::lround(x0)));
  const int endColumn = std::min(cairo_image_surface_get_width(surface), static_cast<int>(std::lround(x1)));
  const int firstRow = std::max(0, static_cast<int>(y0));
  const int endRow = std::min(cairo_image_surface_get_height(surface), static_cast<int>(y1));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (!data || endColumn <= firstColumn || endRow <= firstRow) return std::nullopt;
  Backdrop backdrop;
  backdrop.columns = endColumn - firstColumn;
  backdrop.rows = endRow - firstRow;
  backdrop.luminance.reserve(static_cast<std::size_t>(backdrop.columns) * static_cast<std::size_t>(backdrop.rows));
  for (int y = firstRow; y < endRow; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = firstColumn; x < endColumn; ++x) {
      const std::uint32_t pixel = row[x];
      // Premultiplied; what is not covered shows the window's white.
      const double alpha = format == CAIRO_FORMAT_ARGB32 ? ((pixel >> 24) & 0xff) / 255.0 : 1.0;
      const double red = ((pixel >> 16) & 0xff) / 255.0 + (1 - alpha);
      const double green = ((pixel >> 8) & 0xff) / 255.0 + (1 - alpha);
      const double blue = (pixel & 0xff) / 255.0 + (1 - alpha);
      backdrop.luminance.push_back(0.299 * red + 0.587 * green + 0.114 * blue);
    }
  }
  double left = firstColumn;
  double top = firstRow;
  double right = firstColumn + 1;
  cairo_device_to_user(cr, &left, &top);
  cairo_device_to_user(cr, &right, &top);
  backdrop.left = left;
  backdrop.columnWidth = right - left;
  return backdrop;
}

// A column of the backdrop goes to the other colour when most of the pixels under it and its
// `neighbours` columns either side would not read in the preferred one: a thin dark stroke of
// a light picture beneath does not turn the content there, while the edge of a screen sliding
// under the bar turns it within a few pixels of the edge, and the edge of a screen rising under
// it turns it once it lies under most of the content's height. Spans in columns.
std::vector<Span> spansForTheOtherColour(const Backdrop& backdrop, int neighbours, const Color& preferred) {
  const auto columns = static_cast<std::size_t>(backdrop.columns);
  std::vector<int> unreadableBefore(columns + 1, 0);  // unreadable pixels left of each column
  for (std::size_t x = 0; x < columns; ++x) {
    int unreadable = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(backdrop.rows); ++y) {
      const double luminance = backdrop.luminance[y * columns + x];
      if (StatusBarPainter::readableOn(luminance, preferred) != preferred) ++unreadable;
    }
    unreadableBefore[x + 1] = unreadableBefore[x] + unreadable;
  }
  std::vector<Span> spans;
  bool open = false;
  for (int x = 0; x < backdrop.columns; ++x) {
    const int from = std::max(0, x - neighbours);
    const int to = std::min(backdrop.columns, x + neighbours + 1);
    const int unreadable = unreadableBefore[static_cast<std::size_t>(to)] - unreadableBefore[static_cast<std::size_t>(from)];
    const bool other = 2 * unreadable > (to - from) * backdrop.rows;
    if (other && !open) spans.push_back(Span{static_cast<double>(x), static_cast<double>(backdrop.columns)});
    if (!other && open) spans.back().to = x;
    open = other;
  }
  return spans;
}

// Clips to the bar outside the spans (even-odd: the bar's rectangle less each span's).
void clipOutside(cairo_t* cr, double width, const std::vector<Span>& spans) {
  cairo_rectangle(cr, 0, 0, width, StatusBarPainter::kHeight);
  for (const auto& span : spans) cairo_rectangle(cr, span.from, 0, span.to - span.from, StatusBarPainter::kHeight);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
}

void clipInside(cairo_t* cr, const std::vector<Span>& spans) {
  for (const auto& span : spans) cairo_rectangle(cr, span.from, 0, span.to - span.from, StatusBarPainter::kHeight);
  cairo_clip(cr);
}

void drawContent(PaintContext& context, double width, const Color& color) {
  cairo_t* cr = context.cairo;
  for (int i = 0; i < 5; ++i) {
    Shapes::fill(cr, Rect(6 + i * 6.5, 7, 5.5, 5.5), color, 2.75);
  }
  TextStyle style;
  style.font = Font::systemFontOfSize(12, FontWeight::Semibold);
  style.color = color;
  style.alignment = TextAlignment::Center;
  context.text.draw(cr, StatusBarPainter::timeText(context.now()), style, Rect(0, 0, width, StatusBarPainter::kHeight));
  const Rect battery(width - 31, 6, 24, 10.5);
  Shapes::strokeInside(cr, battery, color, 1, 2.5);
  Shapes::fill(cr, Rect(battery.x() + 2, battery.y() + 2, battery.width() - 4, battery.height() - 4), color, 1);
  Shapes::fill(cr, Rect(battery.maxX() + 1, battery.midY() - 2, 1.5, 4), color, 0.5);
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
  const Color preferred = contentColor(window);
  std::vector<Span> spans;
  if (const auto backdrop = backdropUnderContent(cr, width)) {
    // Two points either side.
    const int neighbours = std::max(1, static_cast<int>(std::lround(2 / backdrop->columnWidth)));
    spans = spansForTheOtherColour(*backdrop, neighbours, preferred);
    for (auto& span : spans) {
      span.from = backdrop->left + span.from * backdrop->columnWidth;
      span.to = backdrop->left + span.to * backdrop->columnWidth;
    }
  }
  if (spans.empty()) {
    drawContent(context, width, preferred);
    return;
  }
  cairo_save(cr);
  clipOutside(cr, width, spans);
  drawContent(context, width, preferred);
  cairo_restore(cr);
  cairo_save(cr);
  clipInside(cr, spans);
  drawContent(context, width, preferred.red() > 0.5 ? Color::blackColor() : Color::whiteColor());
  cairo_restore(cr);
}

}  // namespace kit
