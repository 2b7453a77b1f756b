#pragma once
// A picture in memory that the renderer draws on: a Cairo image surface of a size in points
// at a scale (pixels per point). Its pixels are 32-bit native-endian ARGB with premultiplied
// alpha, which is also what the desktop window takes.
#include "kit/foundation/Geometry.h"
#include "kit/media/Image.h"
#include "kit/ui/Color.h"

#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kit {

class Canvas {
 public:
  Canvas(Size points, double scale);
  ~Canvas();
  Canvas(Canvas&& other) noexcept;
  Canvas& operator=(Canvas&& other) noexcept;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Size size() const { return size_; }
  double scale() const { return scale_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  // A drawing context whose user space is points (the scale is applied). The canvas owns it.
  cairo_t* context() const { return context_; }
  cairo_surface_t* surface() const { return surface_; }
  // Rows of premultiplied ARGB32, `stride()` bytes apart (after Cairo has finished drawing).
  const unsigned char* pixels() const;
  int stride() const;

  void fill(Color color);
  // The colour of the pixel under a point (straight alpha); clear outside the canvas.
  Color colorAt(Point point) const;
  // The picture as an RGBA image of the canvas's scale.
  ImagePtr toImage() const;
  // Writes the picture as a PNG file; answers whether it was written.
  bool writePng(const std::string& path) const;

 private:
  void release();

  Size size_;
  double scale_;
  int pixelWidth_;
  int pixelHeight_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* context_ = nullptr;
};

}  // namespace kit
