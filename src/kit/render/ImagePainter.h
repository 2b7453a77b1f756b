#pragma once
// Draws images: fitted into a rectangle by a content mode, optionally as a template filled
// with a tint colour. An image standing in for a missing asset draws as a neutral grey box
// with a cross and the asset's name, so a screen whose pictures are missing stays readable.
//
// The Cairo surface made from an image's pixels is kept while the image lives.
#include "kit/media/Image.h"
#include "kit/ui/Color.h"
#include "kit/ui/View.h"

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

  std::size_t cachedSurfaceCount() const;

 private:
  struct Cache;
  TextPainter& text_;
  std::unique_ptr<Cache> cache_;
};

}  // namespace kit
