#include "kit/media/PictureFile.h"

#include "kit/foundation/Folders.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageScaling.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace kit {

namespace {

std::uint32_t bigEndian16(const std::uint8_t* at) { return (std::uint32_t{at[0]} << 8) | at[1]; }

std::uint32_t bigEndian32(const std::uint8_t* at) { return (bigEndian16(at) << 16) | bigEndian16(at + 2); }

std::optional<PictureFile::PixelSize> pngSize(const std::uint8_t* data, std::size_t size) {
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (size < 24 || std::string_view(reinterpret_cast<const char*>(data + 12), 4) != "IHDR") return std::nullopt;
  const std::uint32_t width = bigEndian32(data + 16);
  const std::uint32_t height = bigEndian32(data + 20);
  constexpr std::uint32_t kLargest = 1u << 30;
  return PictureFile::PixelSize{static_cast<int>(std::min(width, kLargest)), static_cast<int>(std::min(height, kLargest))};
}

// Start-of-frame markers: C0..CF but DHT (C4), JPG (C8) and DAC (CC).
bool isStartOfFrame(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureFile::PixelSize> jpegSize(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
    const std::uint32_t length = bigEndian16(data + at + 2);
    if (length < 2) return std::nullopt;
    if (isStartOfFrame(marker)) {
      if (at + 9 > size) return std::nullopt;
      return PictureFile::PixelSize{static_cast<int>(bigEndian16(data + at + 7)),
                                    static_cast<int>(bigEndian16(data + at + 5))};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// The file's bytes when it is a regular file within the bound; `problem` says why not.
std::optional<std::string> readBounded(const std::string& path, PictureFile::Problem& problem) {
  folders::FileRead outcome = folders::FileRead::Done;
  auto bytes = folders::readBoundedFile(path, PictureFile::kMaxBytes, outcome);
  if (!bytes) {
    problem = outcome == folders::FileRead::TooLarge ? PictureFile::Problem::TooManyBytes : PictureFile::Problem::Unreadable;
  }
  return bytes;
}

}  // namespace

bool PictureFile::hasPictureName(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension = text::toLowerAscii(name.substr(dot + 1));
  return extension == "png" || extension == "jpg" || extension == "jpeg";
}

std::optional<PictureFile::PixelSize> PictureFile::headerSize(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr) return std::nullopt;
  if (PngCodec::looksLikePng(data, size)) return pngSize(data, size);
  if (JpegCodec::looksLikeJpeg(data, size)) return jpegSize(data, size);
  return std::nullopt;
}

PictureFile::Result PictureFile::read(const std::string& path, const std::stop_token& stop) {
  return load(path, 0, 1.0, stop);
}

PictureFile::Result PictureFile::readThumbnail(const std::string& path, int side, double scale,
                                               const std::stop_token& stop) {
  return load(path, std::max(1, side), scale, stop);
}

PictureFile::Result PictureFile::load(const std::string& path, int thumbnailSide, double scale,
                                      const std::stop_token& stop) {
  Result result;
  if (stop.stop_requested()) {
    result.problem = Problem::Stopped;
    return result;
  }
  const auto bytes = readBounded(path, result.problem);
  if (!bytes) return result;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
  const std::size_t size = bytes->size();
  if (!PngCodec::looksLikePng(data, size) && !JpegCodec::looksLikeJpeg(data, size)) {
    result.problem = Problem::NotAPicture;
    return result;
  }
  const auto pixels = headerSize(data, size);
  if (!pixels || pixels->width <= 0 || pixels->height <= 0) {
    result.problem = Problem::Broken;
    return result;
  }
  if (pixels->width > kMaxSide || pixels->height > kMaxSide) {
    result.problem = Problem::TooManyPixels;
    return result;
  }
  ImagePtr image;
  if (PngCodec::looksLikePng(data, size)) {
    image = PngCodec::decode(data, size);
  } else {
    image = thumbnailSide > 0 ? JpegCodec::decodeReduced(data, size, thumbnailSide) : JpegCodec::decode(data, size);
  }
  if (!image) {
    result.problem = Problem::Broken;
    return result;
  }
  result.image = thumbnailSide > 0 ? ImageScaling::squareFill(*image, thumbnailSide, scale) : image;
  return result;
}

}  // namespace kit
