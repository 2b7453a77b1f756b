/*
 * Owns a Cairo image surface and its context, and turns the premultiplied pixels drawn there into
 * straight colours, an image or a PNG. The context is scaled once at construction, so callers draw
 * in points while the reading methods work in pixels. Reads go through pixels(), which flushes
 * first so that pending drawing reaches memory. Moving hands over both Cairo handles and leaves
 * null ones behind.
 */
#include "kit/render/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace kit {

namespace {

// Rounds to the nearest pixel but never below one, so an empty size still gets a real surface:
// 10.3 points at scale 2 give 21 pixels, 0 points give 1.
int pixelsFor(double points, double scale) { return std::max(1, static_cast<int>(std::lround(points * scale))); }

// One premultiplied ARGB32 pixel as straight RGBA bytes.
void unpremultiply(std::uint32_t argb, std::uint8_t out[4]) {
  const std::uint32_t a = argb >> 24;
  auto channel = [a](std::uint32_t c) -> std::uint8_t {
    if (a == 0) return 0;
    // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128. The cap
    // covers a channel larger than its alpha.
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
  };
  out[0] = channel((argb >> 16) & 0xFF);
  out[1] = channel((argb >> 8) & 0xFF);
  out[2] = channel(argb & 0xFF);
  out[3] = static_cast<std::uint8_t>(a);
}

}  // namespace

Canvas::Canvas(Size points, double scale)
    : size_(points),
      scale_(scale > 0 ? scale : 1),
      pixelWidth_(pixelsFor(points.width, scale_)),
      pixelHeight_(pixelsFor(points.height, scale_)) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
  context_ = cairo_create(surface_);
  cairo_scale(context_, scale_, scale_);
}

Canvas::~Canvas() { release(); }

Canvas::Canvas(Canvas&& other) noexcept
    : size_(other.size_),
      scale_(other.scale_),
      pixelWidth_(other.pixelWidth_),
      pixelHeight_(other.pixelHeight_),
      surface_(std::exchange(other.surface_, nullptr)),
      context_(std::exchange(other.context_, nullptr)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
  if (this != &other) {
    release();
    size_ = other.size_;
    scale_ = other.scale_;
    pixelWidth_ = other.pixelWidth_;
    pixelHeight_ = other.pixelHeight_;
    surface_ = std::exchange(other.surface_, nullptr);
    context_ = std::exchange(other.context_, nullptr);
  }
  return *this;
}

void Canvas::release() {
  if (context_) cairo_destroy(context_);
  if (surface_) cairo_surface_destroy(surface_);
  // Null handles make a second release harmless, and the destructor of a moved-from canvas does
  // nothing.
  context_ = nullptr;
  surface_ = nullptr;
}

const unsigned char* Canvas::pixels() const {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

int Canvas::stride() const { return cairo_image_surface_get_stride(surface_); }

void Canvas::fill(Color color) {
  cairo_save(context_);
  // SOURCE replaces what is there, alpha included; the default operator would blend a translucent
  // colour over the old pixels.
  cairo_set_operator(context_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(context_, color.red(), color.green(), color.blue(), color.alpha());
  cairo_paint(context_);
  cairo_restore(context_);
}

Color Canvas::colorAt(Point point) const {
  // Floor, not a plain cast, which would truncate -0.5 to 0 and take a point just outside for the
  // first pixel.
  const int x = static_cast<int>(std::floor(point.x * scale_));
  const int y = static_cast<int>(std::floor(point.y * scale_));
  if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return Color::clearColor();
  const unsigned char* row = pixels() + static_cast<std::ptrdiff_t>(y) * stride();
  std::uint32_t argb;
  std::memcpy(&argb, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof argb);
  std::uint8_t rgba[4];
  unpremultiply(argb, rgba);
  return Color::rgb(rgba[0], rgba[1], rgba[2], rgba[3] / 255.0);
}

ImagePtr Canvas::toImage() const {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4);
  const unsigned char* data = pixels();
  for (int y = 0; y < pixelHeight_; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride();
    for (int x = 0; x < pixelWidth_; ++x) {
      std::uint32_t argb;
      std::memcpy(&argb, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof argb);
      // The output rows are packed without padding, so they are indexed by width while the source
      // rows step by stride().
      unpremultiply(argb, &rgba[(static_cast<std::size_t>(y) * pixelWidth_ + x) * 4]);
    }
  }
  return std::make_shared<Image>(pixelWidth_, pixelHeight_, std::move(rgba), scale_);
}

bool Canvas::writePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace kit
