#include "kit/media/Image.h"

#include <utility>

namespace kit {

Image::Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale)
    : width_(pixelWidth), height_(pixelHeight), rgba_(std::move(rgba)), scale_(scale > 0 ? scale : 1.0) {
  rgba_.resize(static_cast<std::size_t>(width_) * height_ * 4);
}

std::shared_ptr<Image> Image::placeholder(const std::string& name) {
  auto image = filled(static_cast<int>(kPlaceholderSize), static_cast<int>(kPlaceholderSize), 0xE0, 0xE0, 0xE0);
  image->name_ = name;
  image->placeholder_ = true;
  return image;
}

std::shared_ptr<Image> Image::filled(int pixelWidth, int pixelHeight, std::uint8_t r, std::uint8_t g,
                                     std::uint8_t b, std::uint8_t a) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pixelWidth) * pixelHeight * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = a;
  }
  return std::make_shared<Image>(pixelWidth, pixelHeight, std::move(pixels));
}

std::shared_ptr<Image> Image::named(const std::string& name) {
  // Decoding assets from the assets folder is added with the codecs; until then every
  // name is a placeholder.
  return placeholder(name);
}

}  // namespace kit
