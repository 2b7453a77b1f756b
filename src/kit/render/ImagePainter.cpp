#include "kit/render/ImagePainter.h"

#include "kit/render/TextPainter.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace kit {

namespace {

constexpr std::size_t kPruneAbove = 256;
constexpr double kSmallestNameSize = 5;

cairo_surface_t* surfaceFrom(const Image& image) {
  const int w = image.pixelWidth();
  const int h = image.pixelHeight();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h));
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto& rgba = image.rgba();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      const std::uint32_t a = p[3];
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }

}  // namespace

struct ImagePainter::Cache {
  struct Entry {
    std::weak_ptr<Image> image;
    cairo_surface_t* surface = nullptr;
  };
  std::unordered_map<const Image*, Entry> entries;

  ~Cache() {
    for (auto& [key, entry] : entries) cairo_surface_destroy(entry.surface);
  }

  cairo_surface_t* surfaceFor(const ImagePtr& image) {
    auto it = entries.find(image.get());
    if (it != entries.end() && it->second.image.lock() == image) return it->second.surface;
    if (it != entries.end()) {
      cairo_surface_destroy(it->second.surface);
      entries.erase(it);
    }
    if (entries.size() > kPruneAbove) prune();
    Entry entry{image, surfaceFrom(*image)};
    entries.emplace(image.get(), entry);
    return entry.surface;
  }

  void prune() {
    for (auto it = entries.begin(); it != entries.end();) {
      if (it->second.image.expired()) {
        cairo_surface_destroy(it->second.surface);
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  }
};

ImagePainter::ImagePainter(TextPainter& text) : text_(text), cache_(std::make_unique<Cache>()) {}

ImagePainter::~ImagePainter() = default;

std::size_t ImagePainter::cachedSurfaceCount() const { return cache_->entries.size(); }

Rect ImagePainter::fittedRect(Size image, Rect b, ContentMode mode) {
  auto scaled = [&](double s) {
    Size size{image.width * s, image.height * s};
    return Rect(b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height);
  };
  auto placed = [&](double x, double y) { return Rect(x, y, image.width, image.height); };
  const double left = b.minX();
  const double right = b.maxX() - image.width;
  const double top = b.minY();
  const double bottom = b.maxY() - image.height;
  const double midX = b.midX() - image.width / 2;
  const double midY = b.midY() - image.height / 2;
  const bool empty = image.width <= 0 || image.height <= 0;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
      return empty ? b : scaled(std::min(b.width() / image.width, b.height() / image.height));
    case ContentMode::ScaleAspectFill:
      return empty ? b : scaled(std::max(b.width() / image.width, b.height() / image.height));
    case ContentMode::Center: return placed(midX, midY);
    case ContentMode::Top: return placed(midX, top);
    case ContentMode::Bottom: return placed(midX, bottom);
    case ContentMode::Left: return placed(left, midY);
    case ContentMode::Right: return placed(right, midY);
    case ContentMode::TopLeft: return placed(left, top);
    case ContentMode::TopRight: return placed(right, top);
    case ContentMode::BottomLeft: return placed(left, bottom);
    case ContentMode::BottomRight: return placed(right, bottom);
  }
  return b;
}

void ImagePainter::draw(cairo_t* cr, const ImagePtr& image, Rect bounds, ContentMode mode, std::optional<Color> tint) {
  if (!image) return;
  const Rect r = fittedRect(image->size(), bounds, mode);
  if (r.isEmpty()) return;
  if (image->isPlaceholder()) {
    drawPlaceholder(cr, image->name(), r);
    return;
  }
  if (image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return;
  cairo_surface_t* surface = cache_->surfaceFor(image);
  cairo_save(cr);
  cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
  cairo_clip(cr);
  cairo_translate(cr, r.x(), r.y());
  cairo_scale(cr, r.width() / image->pixelWidth(), r.height() / image->pixelHeight());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  if (tint) {
    setColor(cr, *tint);
    cairo_mask(cr, pattern);
  } else {
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
  }
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
}

void ImagePainter::drawPlaceholder(cairo_t* cr, const std::string& name, Rect r) {
  cairo_save(cr);
  cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
  cairo_clip_preserve(cr);
  setColor(cr, kPlaceholderFill);
  cairo_fill(cr);
  setColor(cr, kPlaceholderLines);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, r.minX(), r.minY());
  cairo_line_to(cr, r.maxX(), r.maxY());
  cairo_move_to(cr, r.maxX(), r.minY());
  cairo_line_to(cr, r.minX(), r.maxY());
  cairo_rectangle(cr, r.x() + 0.5, r.y() + 0.5, std::max(0.0, r.width() - 1), std::max(0.0, r.height() - 1));
  cairo_stroke(cr);
  if (!name.empty()) {
    // Small pictures get a small name; a strip as wide as a bar keeps it at its right end,
    // clear of the title in the middle.
    const double size = std::clamp(std::min(r.height() * 0.4, 12.0), 6.0, 12.0);
    TextStyle style;
    style.font = Font::systemFontOfSize(size);
    style.color = kPlaceholderText;
    style.alignment = TextAlignment::Center;
    Rect textRect(r.x() + 2, r.y(), std::max(0.0, r.width() - 4), r.height());
    if (r.width() > 4 * r.height() && r.width() > 160) {
      style.alignment = TextAlignment::Right;
      textRect = Rect(r.x(), r.maxY() - size * 1.6, std::max(0.0, r.width() - 4), size * 1.5);
    }
    const Font fitting = text_.fittingFont(name, style.font, textRect.width());
    style.font = fitting.pointSize() < kSmallestNameSize ? style.font.withSize(kSmallestNameSize) : fitting;
    text_.draw(cr, name, style, textRect);
  }
  cairo_restore(cr);
}

}  // namespace kit
