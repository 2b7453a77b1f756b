#pragma once
// A bitmap in memory: RGBA, 8 bits a channel, straight alpha, rows top to bottom.
// Its size in points is its pixel size divided by its scale.
#include "kit/foundation/Geometry.h"
#include "kit/media/Pixels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kit {

class PremultipliedPixels;

class Image {
 public:
  // `rgba` is cut or padded with zeros to the size's pixels.
  Image(int pixelWidth, int pixelHeight, Pixels rgba, double scale = 1.0);

  // An image from the assets folder by name (with or without extension, "@2x" variants
  // looked up first and given scale 2, as is a name that ends in "@2x"; PNG and JPEG). A
  // missing asset gives a placeholder of kPlaceholderSize points, never a failure. Results
  // are cached per name and shared, so callers must not change their pixels.
  static std::shared_ptr<Image> named(const std::string& name);
  // $LANZHI_ASSETS, else the first folder found of: "assets" beside the program, "assets" one
  // folder up (the build tree), "share/lanzhi/assets" one folder up (an installed program).
  static std::string assetsFolder();
  static std::shared_ptr<Image> placeholder(const std::string& name);
  static constexpr double kPlaceholderSize = 24;

  // A solid colour image (premultiplication is not used anywhere).
  static std::shared_ptr<Image> filled(int pixelWidth, int pixelHeight, std::uint8_t r, std::uint8_t g,
                                       std::uint8_t b, std::uint8_t a = 255);

  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  double scale() const { return scale_; }
  Size size() const { return {width_ / scale_, height_ / scale_}; }
  const Pixels& rgba() const { return rgba_; }
  // Whether every pixel is fully opaque.
  bool isOpaque() const;
  // Lets go of its drawable form, which no longer matches pixels changed through this.
  Pixels& mutableRgba() {
    drawable_.reset();
    return rgba_;
  }

  // Its pixels made ready for drawing ahead of the frame that first draws it (on a worker,
  // before the image reaches the main loop): the first painter to draw it at its own size
  // takes them, and no other holds them after.
  void setDrawable(std::shared_ptr<PremultipliedPixels> pixels) { drawable_ = std::move(pixels); }
  std::shared_ptr<PremultipliedPixels> takeDrawable() { return std::move(drawable_); }
  bool hasDrawable() const { return drawable_ != nullptr; }

  // The asset name it was loaded by, if any, and whether it stands in for a missing asset.
  const std::string& name() const { return name_; }
  bool isPlaceholder() const { return placeholder_; }

 private:
  int width_;
  int height_;
  Pixels rgba_;
  double scale_;
  std::string name_;
  bool placeholder_ = false;
  std::shared_ptr<PremultipliedPixels> drawable_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace kit
