#include "kit/render/ImagePainter.h"

#include "kit/media/ImageScaling.h"
#include "kit/media/PremultipliedPixels.h"
#include "kit/render/TextPainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

constexpr double kSmallestNameSize = 5;
constexpr int kLargestScaledSide = 8192;
// A picture of more pixels than this, drawn at a quarter of its size or less, is reduced
// straight from its own pixels instead of being made a surface of its full size first: the
// first draw of a photo of 4000 x 3000 pixels as an avatar cost 50 ms that way (40-50 ms of
// the main loop in the window, its 48 MB surface filled and faulted in), reduced 8-10 ms.
constexpr long long kReducedAbovePixels = 1 << 20;

cairo_surface_t* surfaceFrom(const Image& image) {
  const int w = image.pixelWidth();
  const int h = image.pixelHeight();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h));
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    PremultipliedPixels::convertRow(image, y, reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// A surface over pixels made ready beforehand, which it keeps alive until it is destroyed;
// nullptr when Cairo cannot take them as they are.
cairo_surface_t* surfaceOver(std::shared_ptr<PremultipliedPixels> pixels) {
  static cairo_user_data_key_t heldPixels;
  const int w = pixels->width();
  const int h = pixels->height();
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w) != w * 4) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels->data()),
                                                                 CAIRO_FORMAT_ARGB32, w, h, w * 4);
  auto* held = new std::shared_ptr<PremultipliedPixels>(std::move(pixels));
  const auto release = [](void* p) { delete static_cast<std::shared_ptr<PremultipliedPixels>*>(p); };
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &heldPixels, held, release) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    delete held;
    return nullptr;
  }
  return surface;
}

// The average of a factor x factor block of the picture's pixels (fewer at its right and
// bottom edges), premultiplied, from their straight sums; a block with any transparency is
// summed again weighted by alpha, so a transparent pixel's colour counts for nothing.
std::uint32_t reducedPixel(const Image& image, const std::uint64_t* sums, int x0, int x1, int y0, int y1) {
  const std::uint64_t count = static_cast<std::uint64_t>(x1 - x0) * (y1 - y0);
  std::uint64_t channels[4] = {sums[0], sums[1], sums[2], sums[3]};
  if (channels[3] != 255 * count) {
    std::uint64_t weighted[3] = {0, 0, 0};
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* p = &image.rgba()[(static_cast<std::size_t>(y) * image.pixelWidth() + x0) * 4];
      for (int x = x0; x < x1; ++x, p += 4) {
        for (int c = 0; c < 3; ++c) weighted[c] += std::uint32_t{p[c]} * p[3];
      }
    }
    for (int c = 0; c < 3; ++c) channels[c] = (weighted[c] + 127) / 255;
  }
  auto average = [count](std::uint64_t sum) { return static_cast<std::uint32_t>((sum + count / 2) / count); };
  return (average(channels[3]) << 24) | (average(channels[0]) << 16) | (average(channels[1]) << 8) |
         average(channels[2]);
}

// The picture box-reduced by `factor` straight into a premultiplied surface. A block's rows
// are summed down first, byte by byte into 16 bits (one pass over the picture's pixels, which
// the compiler vectorises, its sums within the fastest cache), then each block's columns
// across; 257 rows of bytes at most fit 16 bits, so taller blocks are summed in parts.
cairo_surface_t* reducedSurfaceFrom(const Image& image, int factor) {
  constexpr int kRowsIn16Bits = 257;
  const int w = image.pixelWidth();
  const int h = image.pixelHeight();
  const int width = (w + factor - 1) / factor;
  const int height = (h + factor - 1) / factor;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint16_t> columnSums(rowBytes);  // some rows of a block summed, per byte of a row
  std::vector<std::uint64_t> blockSums(static_cast<std::size_t>(width) * 4);
  for (int ry = 0; ry < height; ++ry) {
    const int y0 = ry * factor;
    const int y1 = std::min(h, y0 + factor);
    std::fill(blockSums.begin(), blockSums.end(), 0);
    for (int part = y0; part < y1; part += kRowsIn16Bits) {
      std::fill(columnSums.begin(), columnSums.end(), 0);
      std::uint16_t* sums = columnSums.data();
      for (int y = part; y < std::min(y1, part + kRowsIn16Bits); ++y) {
        const std::uint8_t* row = image.rgba().data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::size_t i = 0; i < rowBytes; ++i) sums[i] = static_cast<std::uint16_t>(sums[i] + row[i]);
      }
      for (int rx = 0; rx < width; ++rx) {
        std::uint64_t block[4] = {0, 0, 0, 0};
        for (int x = rx * factor; x < std::min(w, (rx + 1) * factor); ++x) {
          for (int c = 0; c < 4; ++c) block[c] += sums[static_cast<std::size_t>(x) * 4 + c];
        }
        for (int c = 0; c < 4; ++c) blockSums[static_cast<std::size_t>(rx) * 4 + c] += block[c];
      }
    }
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(ry) * stride);
    for (int rx = 0; rx < width; ++rx) {
      const int x0 = rx * factor;
      out[rx] = reducedPixel(image, &blockSums[static_cast<std::size_t>(rx) * 4], x0, std::min(w, x0 + factor), y0, y1);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// The whole factor by which a picture of sourceWidth x sourceHeight pixels, drawn at width x
// height, is box-reduced before it is filtered to that size; 1 for none. The reduction keeps
// at least twice the drawn size, so the filter still makes the last step.
int reductionFactor(int sourceWidth, int sourceHeight, int width, int height) {
  if (static_cast<long long>(sourceWidth) * sourceHeight <= kReducedAbovePixels) return 1;
  return std::max(1, std::min(sourceWidth / (2 * width), sourceHeight / (2 * height)));
}

// The source's pixels filtered once into a surface of `width` x `height` pixels, as a frame
// would filter them when drawing the picture at that size.
cairo_surface_t* scaledCopy(cairo_surface_t* source, int sourceWidth, int sourceHeight, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, static_cast<double>(width) / sourceWidth, static_cast<double>(height) / sourceHeight);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  return surface;
}

std::size_t bytesOf(cairo_surface_t* surface) {
  return static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
         static_cast<std::size_t>(cairo_image_surface_get_height(surface));
}

// Where `rect` (user space) lands in device pixels, when user space is only scaled and moved.
std::optional<Rect> deviceRectOf(cairo_t* cr, Rect rect) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return std::nullopt;
  return Rect(m.xx * rect.x() + m.x0, m.yy * rect.y() + m.y0, m.xx * rect.width(), m.yy * rect.height());
}

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }

// Fills the current clip with the pattern, or with the tint through the pattern's alpha.
void paintPattern(cairo_t* cr, cairo_pattern_t* pattern, const std::optional<Color>& tint) {
  if (tint) {
    setColor(cr, *tint);
    cairo_mask(cr, pattern);
  } else {
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
  }
}

}  // namespace

struct ImagePainter::Cache {
  struct Kept {
    int width = 0;
    int height = 0;
    cairo_surface_t* surface = nullptr;
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;
  };
  // An image's surfaces: its own pixels first (while kept), then its scaled copies.
  struct Entry {
    std::weak_ptr<Image> image;
    std::vector<Kept> kept;
  };
  std::unordered_map<const Image*, Entry> entries;
  std::size_t limit = kDefaultMemoryLimit;
  std::size_t bytes = 0;
  std::size_t surfaces = 0;
  std::size_t copiesMade = 0;
  std::size_t converted = 0;
  std::size_t readyTaken = 0;
  std::uint64_t clock = 0;

  Cache() = default;
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;
  ~Cache() {
    for (auto& [key, entry] : entries) {
      for (auto& kept : entry.kept) cairo_surface_destroy(kept.surface);
    }
  }

  // The image's surface of `width` x `height` pixels, made (from its own pixels) if need be.
  cairo_surface_t* surfaceFor(const ImagePtr& image, int width, int height) {
    Entry& entry = entryFor(image);
    if (Kept* kept = find(entry, width, height)) {
      kept->lastUse = ++clock;
      return kept->surface;
    }
    const int fullWidth = image->pixelWidth();
    const int fullHeight = image->pixelHeight();
    if (width == fullWidth && height == fullHeight) return keep(image, width, height, ownPixelsSurface(image));
    const int factor = reductionFactor(fullWidth, fullHeight, width, height);
    const int sourceWidth = (fullWidth + factor - 1) / factor;
    const int sourceHeight = (fullHeight + factor - 1) / factor;
    cairo_surface_t* source = factor > 1 ? reducedSurfaceFor(image, factor) : surfaceFor(image, fullWidth, fullHeight);
    ++copiesMade;
    return keep(image, width, height, scaledCopy(source, sourceWidth, sourceHeight, width, height));
  }

  // The image reduced by `factor`, made if need be; kept as a picture of its size.
  cairo_surface_t* reducedSurfaceFor(const ImagePtr& image, int factor) {
    const int width = (image->pixelWidth() + factor - 1) / factor;
    const int height = (image->pixelHeight() + factor - 1) / factor;
    if (Kept* kept = find(entryFor(image), width, height)) {
      kept->lastUse = ++clock;
      return kept->surface;
    }
    return keep(image, width, height, reducedSurfaceFrom(*image, factor));
  }

  // A surface of the image's own pixels: over those made ready beforehand when it has them,
  // else filled from them here.
  cairo_surface_t* ownPixelsSurface(const ImagePtr& image) {
    std::shared_ptr<PremultipliedPixels> ready = image->takeDrawable();
    if (ready && ready->width() == image->pixelWidth() && ready->height() == image->pixelHeight()) {
      if (cairo_surface_t* surface = surfaceOver(std::move(ready))) {
        ++readyTaken;
        return surface;
      }
    }
    ++converted;
    return surfaceFrom(*image);
  }

  void setLimit(std::size_t bytesLimit) {
    limit = bytesLimit;
    makeRoom(0);
  }

 private:
  Entry& entryFor(const ImagePtr& image) {
    auto it = entries.find(image.get());
    // The same address may be a new image once the old one is gone.
    if (it != entries.end() && it->second.image.lock() != image) {
      drop(it->second);
      entries.erase(it);
      it = entries.end();
    }
    if (it == entries.end()) it = entries.emplace(image.get(), Entry{image, {}}).first;
    return it->second;
  }

  static Kept* find(Entry& entry, int width, int height) {
    for (auto& kept : entry.kept) {
      if (kept.width == width && kept.height == height) return &kept;
    }
    return nullptr;
  }

  cairo_surface_t* keep(const ImagePtr& image, int width, int height, cairo_surface_t* surface) {
    const std::size_t size = bytesOf(surface);
    makeRoom(size);
    // Making room may have let the image's entry go (its surfaces were the oldest).
    Entry& entry = entryFor(image);
    entry.kept.push_back(Kept{width, height, surface, size, ++clock});
    bytes += size;
    ++surfaces;
    return surface;
  }

  // Drops the surfaces of images that are gone, then the least recently drawn until `needed`
  // more bytes fit under the limit.
  void makeRoom(std::size_t needed) {
    for (auto it = entries.begin(); it != entries.end();) {
      if (it->second.image.expired() || it->second.kept.empty()) {
        drop(it->second);
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
    while (bytes + needed > limit && surfaces > 0) dropOldest();
  }

  void dropOldest() {
    auto oldestEntry = entries.end();
    std::size_t oldestIndex = 0;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      for (std::size_t i = 0; i < it->second.kept.size(); ++i) {
        if (oldestEntry == entries.end() ||
            it->second.kept[i].lastUse < oldestEntry->second.kept[oldestIndex].lastUse) {
          oldestEntry = it;
          oldestIndex = i;
        }
      }
    }
    if (oldestEntry == entries.end()) return;
    auto& kept = oldestEntry->second.kept;
    release(kept[oldestIndex]);
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
    if (kept.empty()) entries.erase(oldestEntry);
  }

  void drop(Entry& entry) {
    for (auto& kept : entry.kept) release(kept);
    entry.kept.clear();
  }

  void release(Kept& kept) {
    cairo_surface_destroy(kept.surface);
    bytes -= kept.bytes;
    --surfaces;
  }
};

ImagePainter::ImagePainter(TextPainter& text) : text_(text), cache_(std::make_unique<Cache>()) {}

ImagePainter::~ImagePainter() = default;

void ImagePainter::setMemoryLimit(std::size_t bytes) { cache_->setLimit(bytes); }

std::size_t ImagePainter::cachedSurfaceCount() const { return cache_->surfaces; }

std::size_t ImagePainter::cachedBytes() const { return cache_->bytes; }

std::size_t ImagePainter::scaledCopiesMade() const { return cache_->copiesMade; }

std::size_t ImagePainter::surfacesConverted() const { return cache_->converted; }

std::size_t ImagePainter::readySurfacesTaken() const { return cache_->readyTaken; }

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
      return empty ? b : ImageScaling::fitted(image, b);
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
  const std::optional<Rect> device = deviceRectOf(cr, r);
  if (device && device->width() >= 1 && device->height() >= 1 && device->width() <= kLargestScaledSide &&
      device->height() <= kLargestScaledSide) {
    drawPixels(cr, image, *device, tint);
  } else {
    drawFiltered(cr, image, r, tint);
  }
}

// The picture lands on whole device pixels (moved by less than half a pixel), so its kept
// pixels are copied as they are.
void ImagePainter::drawPixels(cairo_t* cr, const ImagePtr& image, Rect d, std::optional<Color> tint) {
  const int width = static_cast<int>(std::lround(d.width()));
  const int height = static_cast<int>(std::lround(d.height()));
  cairo_surface_t* surface = cache_->surfaceFor(image, width, height);
  const double x = std::round(d.x());
  const double y = std::round(d.y());
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_matrix_t placed;
  cairo_matrix_init_translate(&placed, -x, -y);
  cairo_pattern_set_matrix(pattern, &placed);
  paintPattern(cr, pattern, tint);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
}

// A picture drawn turned or skewed (an animation in flight) is filtered from its own pixels.
void ImagePainter::drawFiltered(cairo_t* cr, const ImagePtr& image, Rect r, std::optional<Color> tint) {
  cairo_surface_t* surface = cache_->surfaceFor(image, image->pixelWidth(), image->pixelHeight());
  cairo_save(cr);
  cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
  cairo_clip(cr);
  cairo_translate(cr, r.x(), r.y());
  cairo_scale(cr, r.width() / image->pixelWidth(), r.height() / image->pixelHeight());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  paintPattern(cr, pattern, tint);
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
