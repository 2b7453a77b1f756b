#include "kit/media/PngCodec.h"

#include <png.h>

#include <cstring>

namespace kit {

bool PngCodec::looksLikePng(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

ImagePtr PngCodec::decode(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || !looksLikePng(data, size)) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  const std::size_t pixelCount = static_cast<std::size_t>(image.width) * image.height;
  if (pixelCount == 0 || pixelCount > kMaxPixels) {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  return std::make_shared<Image>(static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels));
}

std::vector<std::uint8_t> PngCodec::encode(const Image& source) {
  if (source.pixelWidth() <= 0 || source.pixelHeight() <= 0) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(source.pixelWidth());
  image.height = static_cast<png_uint_32>(source.pixelHeight());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t length = 0;
  if (!png_image_write_get_memory_size(image, length, 0, source.rgba().data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> out(length);
  if (!png_image_write_to_memory(&image, out.data(), &length, 0, source.rgba().data(), 0, nullptr)) return {};
  out.resize(length);
  return out;
}

}  // namespace kit
