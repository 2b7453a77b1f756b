// A picture file of any bytes, read as the photo picker and the camera picture read one.
// Whatever the file, the answer is a picture or a reason, never both and never neither; a
// file without a PNG or JPEG signature is no picture; a header that names more than the
// largest side is refused before anything is decoded; and what is decoded is the size its
// header named (so the limits judged the picture that is shown), with all its pixels.
#include "fuzz/FuzzCheck.h"

#include "kit/media/ImageCodec.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PictureFile.h"
#include "kit/media/PngCodec.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

using kit::PictureFile;
using Problem = PictureFile::Problem;

constexpr int kThumbnailSide = 60;

// The bytes as a file that lives in memory only.
class MemoryFile {
 public:
  MemoryFile(const std::uint8_t* data, std::size_t size) : fd_(memfd_create("picture", MFD_CLOEXEC)) {
    if (fd_ < 0) fuzz::propertyBroken("a file in memory can be made", __FILE__, __LINE__);
    for (std::size_t written = 0; written < size;) {
      const ssize_t n = ::write(fd_, data + written, size - written);
      if (n <= 0) fuzz::propertyBroken("a file in memory can be written", __FILE__, __LINE__);
      written += static_cast<std::size_t>(n);
    }
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

bool hasSignature(const std::uint8_t* data, std::size_t size) {
  return data != nullptr && (kit::PngCodec::looksLikePng(data, size) || kit::JpegCodec::looksLikeJpeg(data, size));
}

bool namesTooManyPixels(const std::optional<PictureFile::PixelSize>& header) {
  return header && (header->width > PictureFile::kMaxSide || header->height > PictureFile::kMaxSide);
}

bool namesNoPixels(const std::optional<PictureFile::PixelSize>& header) {
  return header && (header->width <= 0 || header->height <= 0);
}

void checkWhole(const kit::Image& image) {
  FUZZ_CHECK(image.pixelWidth() > 0 && image.pixelHeight() > 0);
  FUZZ_CHECK(image.rgba().size() ==
             static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4);
}

// What every answer of the file reader holds, whatever was asked of it.
void checkAnswer(const PictureFile::Result& result, const std::uint8_t* data, std::size_t size) {
  FUZZ_CHECK((result.image != nullptr) == (result.problem == Problem::None));
  FUZZ_CHECK(result.problem != Problem::Unreadable && result.problem != Problem::TooManyBytes);
  FUZZ_CHECK((result.problem == Problem::NotAPicture) == !hasSignature(data, size));
  const auto header = PictureFile::headerSize(data, size);
  // A side of no pixels makes the picture broken, whatever the other side.
  if (namesTooManyPixels(header)) {
    FUZZ_CHECK(result.problem == (namesNoPixels(header) ? Problem::Broken : Problem::TooManyPixels));
  }
  if (result.problem == Problem::TooManyPixels) FUZZ_CHECK(namesTooManyPixels(header));
  if (result.image) checkWhole(*result.image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MemoryFile file(data, size);

  const auto whole = PictureFile::read(file.path());
  checkAnswer(whole, data, size);
  if (whole.image) {
    const auto header = PictureFile::headerSize(data, size);
    FUZZ_CHECK(header.has_value());
    FUZZ_CHECK(whole.image->pixelWidth() == header->width && whole.image->pixelHeight() == header->height);
    const auto decoded = kit::ImageCodec::decode(data, size);
    FUZZ_CHECK(decoded != nullptr);
    FUZZ_CHECK(decoded->pixelWidth() == header->width && decoded->pixelHeight() == header->height);
  }

  const auto thumbnail = PictureFile::readThumbnail(file.path(), kThumbnailSide, 2.0);
  checkAnswer(thumbnail, data, size);
  if (thumbnail.image) {
    FUZZ_CHECK(thumbnail.image->pixelWidth() == kThumbnailSide && thumbnail.image->pixelHeight() == kThumbnailSide);
    FUZZ_CHECK(thumbnail.image->scale() == 2.0);
  }
  // A file the whole read refuses as no picture or too large, the thumbnail refuses alike.
  if (whole.problem == Problem::NotAPicture || whole.problem == Problem::TooManyPixels) {
    FUZZ_CHECK(thumbnail.problem == whole.problem);
  }
  return 0;
}
