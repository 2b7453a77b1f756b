#pragma once
// Draws images: fitted into a rectangle by a content mode, optionally as a template filled
// with a tint colour. An image standing in for a missing asset draws as a neutral grey box
// with a cross and the asset's name, so a screen whose pictures are missing stays readable.
//
// Pictures are kept as Cairo surfaces while their images live: the image's own pixels and, for
// each size in device pixels it is drawn at, a copy scaled once, so that a frame copies pixels
// instead of filtering them. A large picture drawn at a quarter of its size or less is first
// averaged down straight from its pixels, never made a surface of its full size. The surfaces
// of images that are gone are dropped with the next surface made, and past a memory limit the
// least recently drawn surfaces go first. An image that comes with its pixels already in the
// drawn form (made on a worker) gives them to the first surface of its own size, so the frame
// that first draws it converts nothing.
#include "kit/media/Image.h"
#include "kit/ui/Color.h"
#include "kit/ui/View.h"

#include <cstddef>
#include <memory>
#include <optional>

typedef struct _cairo cairo_t;

namespace kit {

class TextPainter;

class ImagePainter {
 public:
  static constexpr Color kPlaceholderFill = Color::rgb(150, 150, 150);
  static constexpr Color kPlaceholderLines = Color::rgb(128, 128, 128);
  static constexpr Color kPlaceholderText = Color::rgb(245, 245, 245);

  explicit ImagePainter(TextPainter& text);
  ~ImagePainter();
  ImagePainter(const ImagePainter&) = delete;
  ImagePainter& operator=(const ImagePainter&) = delete;

  // Where an image of `imageSize` goes in `bounds` under `mode` (not clipped to the bounds).
  static Rect fittedRect(Size imageSize, Rect bounds, ContentMode mode);

  void draw(cairo_t* context, const ImagePtr& image, Rect bounds, ContentMode mode,
            std::optional<Color> tint = std::nullopt);
  void drawPlaceholder(cairo_t* context, const std::string& name, Rect rect);

  static constexpr std::size_t kDefaultMemoryLimit = std::size_t{64} << 20;
  void setMemoryLimit(std::size_t bytes);
  std::size_t cachedSurfaceCount() const;
  std::size_t cachedBytes() const;
  // How many scaled copies have been made (each picture once per size while it is kept).
  std::size_t scaledCopiesMade() const;
  // How many surfaces of an image's own pixels it filled from them as it drew (none for an
  // image that came with its drawable form), and how many it made over such a form instead.
  std::size_t surfacesConverted() const;
  std::size_t readySurfacesTaken() const;

 private:
  struct Cache;
  void drawPixels(cairo_t* context, const ImagePtr& image, Rect deviceRect, std::optional<Color> tint);
  void drawFiltered(cairo_t* context, const ImagePtr& image, Rect rect, std::optional<Color> tint);

  TextPainter& text_;
  std::unique_ptr<Cache> cache_;
};

}  // namespace kit
