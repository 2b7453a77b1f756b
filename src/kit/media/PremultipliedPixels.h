#pragma once
// A picture's pixels in the form a frame draws them from: 32 bits a pixel in the machine's byte
// order, alpha in the top byte and each colour multiplied by it, rows of exactly width * 4
// bytes (the layout of a Cairo ARGB32 image of that width). Made from an Image on a worker, it
// spares the frame that first draws the picture the conversion of all its pixels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

class Image;
class WorkBudget;

class PremultipliedPixels {
 public:
  // The image's pixels converted, the budget looked at before each row; nullptr when the budget
  // ended the work or the image has no pixels.
  static std::shared_ptr<PremultipliedPixels> of(const Image& image, WorkBudget* budget = nullptr);

  // Row `y` of the image converted into `out`, which holds the image's width of pixels.
  static void convertRow(const Image& image, int y, std::uint32_t* out);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t* data() { return pixels_.data(); }
  std::size_t bytes() const { return pixels_.size() * sizeof(std::uint32_t); }

 private:
  PremultipliedPixels(int width, int height);

  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace kit
