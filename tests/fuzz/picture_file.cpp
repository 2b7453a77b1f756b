// A picture file of any bytes, read as the photo picker and the camera picture read one.
// Whatever the file, the answer is a picture or a reason, never both and never neither; a
// file without a PNG or JPEG signature is no picture; a header that names more than the
// largest side (as the decoding library reads it) is refused, and nothing else is refused as
// too large; what is decoded is the size that header named, with all its pixels, and the
// decoder of downloads agrees. No read costs more than the picture it may give is worth: its
// CPU time stays within the README's budget of the pixels the bounds let it decode (as large as
// the decoders make it in this build), and (where the sanitizer counts the heap) its peak memory
// within one of those pixels and the file's bytes.
#include "fuzz/FuzzCheck.h"

#include "kit/foundation/WriteAll.h"
#include "kit/media/Decoding.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PictureFile.h"
#include "kit/media/PngCodec.h"

#include <jpeglib.h>

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <optional>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LANZHI_FUZZ_COUNTS_HEAP 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace {

using kit::PictureFile;
using Problem = PictureFile::Problem;

constexpr int kThumbnailSide = 60;

// The bytes as a file that lives in memory only.
class MemoryFile {
 public:
  MemoryFile(const std::uint8_t* data, std::size_t size) : fd_(memfd_create("picture", MFD_CLOEXEC)) {
    if (fd_ < 0) fuzz::propertyBroken("a file in memory can be made", __FILE__, __LINE__);
    if (!kit::writeAll(fd_, data, size)) fuzz::propertyBroken("a file in memory can be written", __FILE__, __LINE__);
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

struct PixelSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// The size in a PNG's IHDR chunk, which libpng reads first.
std::optional<PixelSize> pngHeaderSize(const std::uint8_t* data, std::size_t size) {
  if (size < 24 || std::string_view(reinterpret_cast<const char*>(data + 12), 4) != "IHDR") return std::nullopt;
  const auto word = [&](std::size_t at) {
    return (std::uint64_t{data[at]} << 24) | (std::uint64_t{data[at + 1]} << 16) | (std::uint64_t{data[at + 2]} << 8) |
           data[at + 3];
  };
  return PixelSize{word(16), word(20)};
}

struct QuietErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// The frame libjpeg reads, as its own header read gives it.
std::optional<PixelSize> jpegHeaderSize(const std::uint8_t* data, std::size_t size) {
  jpeg_decompress_struct info{};
  QuietErrors errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<QuietErrors*>(common->err)->jump, 1); };
  errors.base.emit_message = [](j_common_ptr, int) {};
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  const PixelSize frame{info.image_width, info.image_height};
  jpeg_destroy_decompress(&info);
  return frame;
}

std::optional<PixelSize> headerSize(const std::uint8_t* data, std::size_t size) {
  if (kit::PngCodec::looksLikePng(data, size)) return pngHeaderSize(data, size);
  if (kit::JpegCodec::looksLikeJpeg(data, size)) return jpegHeaderSize(data, size);
  return std::nullopt;
}

bool hasSignature(const std::uint8_t* data, std::size_t size) {
  return data != nullptr && (kit::PngCodec::looksLikePng(data, size) || kit::JpegCodec::looksLikeJpeg(data, size));
}

bool namesTooManyPixels(const std::optional<PixelSize>& header) {
  return header && (header->width > PictureFile::kMaxSide || header->height > PictureFile::kMaxSide);
}

// What a read may cost: the README's promise of CPU time for the Release program, 0.25 s for
// any file and 100 ns for each pixel its header names where that is within the road's bounds,
// kit::kBuildSlowdown times as much in a sanitized build, the fuzzing one or the tests' (the
// decoders hold every road to that as they work, kit::decodeBudget). Sound files keep well
// within it: the costliest, a 16-bit interlaced PNG of 8000 x 8000 pixels, takes 56 to 81 ns a
// pixel read whole and 103 to 134 ns as a thumbnail in the fuzzing build on a busy machine,
// more than the Release budget, against the sanitized build's 300. Besides, 5 ns a pixel for
// what a road does once its budget has ended: it hands the decoded picture's memory back
// (256 MB at the largest, up to 0.13 s in the fuzzing build). And memory for the pixels and
// the file's bytes.
struct Budget {
  double seconds = 0;
  std::uint64_t bytes = 0;
};

Budget budgetOf(std::uint64_t pixels, std::size_t size) {
  const auto count = static_cast<double>(pixels);
  const double read = kit::kBuildSlowdown * (0.25 + 100e-9 * count);
  return Budget{read + 5e-9 * count, 64u * 1024u * 1024u + 16 * pixels + 4 * std::uint64_t{size}};
}

// The pixels each road may decode: the picker's files of at most kMaxSide a side, the
// downloads' pictures of at most ImageCodec::kMaxPixels in all.
std::uint64_t pickerPixels(const std::optional<PixelSize>& header) {
  return header && !namesTooManyPixels(header) ? header->width * header->height : 0;
}

std::uint64_t downloadPixels(const std::optional<PixelSize>& header) {
  if (!header) return 0;
  const std::uint64_t pixels = header->width * header->height;
  return pixels <= kit::ImageCodec::kMaxPixels ? pixels : 0;
}

#ifdef LANZHI_FUZZ_COUNTS_HEAP
// The heap's live bytes while a read runs and the most they reached.
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> peakBytes{0};

void countMalloc(const volatile void*, std::size_t size) {
  const std::int64_t now = liveBytes.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
  std::int64_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

void countFree(const volatile void* pointer) {
  if (pointer == nullptr) return;
  liveBytes.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer))));
}

[[maybe_unused]] const bool hooksInstalled = [] {
  __sanitizer_install_malloc_and_free_hooks(countMalloc, countFree);
  return true;
}();
#endif

// Runs the read and checks what it cost against the budget. A read over its time is run once
// more, and fails only if it is over again: a busy machine may hold up one run, not two alike.
template <typename Read>
auto withinBudget(const Budget& budget, Read read) {
#ifdef LANZHI_FUZZ_COUNTS_HEAP
  const std::int64_t before = liveBytes.load();
  peakBytes.store(before);
#endif
  double start = fuzz::threadCpuSeconds();
  auto result = read();
  double spent = fuzz::threadCpuSeconds() - start;
#ifdef LANZHI_FUZZ_COUNTS_HEAP
  const auto grew = static_cast<std::uint64_t>(std::max<std::int64_t>(0, peakBytes.load() - before));
  if (grew > budget.bytes) {
    std::fprintf(stderr, "the read held %llu bytes, more than its budget of %llu\n", static_cast<unsigned long long>(grew),
                 static_cast<unsigned long long>(budget.bytes));
    fuzz::propertyBroken("a read holds no more memory than its budget", __FILE__, __LINE__);
  }
#endif
  if (spent > budget.seconds) {
    start = fuzz::threadCpuSeconds();
    result = read();
    spent = fuzz::threadCpuSeconds() - start;
  }
  if (spent > budget.seconds) {
    std::fprintf(stderr, "the read took %.3f s of CPU, more than its budget of %.3f s\n", spent, budget.seconds);
    fuzz::propertyBroken("a read costs no more CPU than its budget", __FILE__, __LINE__);
  }
  return result;
}

void checkWhole(const kit::Image& image) {
  FUZZ_CHECK(image.pixelWidth() > 0 && image.pixelHeight() > 0);
  FUZZ_CHECK(image.rgba().size() ==
             static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4);
}

// What every answer of the file reader holds, whatever was asked of it.
void checkAnswer(const PictureFile::Result& result, const std::uint8_t* data, std::size_t size,
                 const std::optional<PixelSize>& header) {
  FUZZ_CHECK((result.image != nullptr) == (result.problem == Problem::None));
  FUZZ_CHECK(result.problem != Problem::Unreadable && result.problem != Problem::TooManyBytes &&
             result.problem != Problem::Stopped);
  FUZZ_CHECK((result.problem == Problem::NotAPicture) == !hasSignature(data, size));
  // Refused before its size is judged, it may be as damaged, too costly (by its scan markers) or
  // of a kind not read (an arithmetic-coded frame, judged in the same header).
  if (namesTooManyPixels(header)) {
    FUZZ_CHECK(result.problem == Problem::TooManyPixels || result.problem == Problem::Broken ||
               result.problem == Problem::TooCostly || result.problem == Problem::Unsupported);
  }
  if (result.problem == Problem::TooManyPixels) FUZZ_CHECK(namesTooManyPixels(header));
  if (result.image) checkWhole(*result.image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MemoryFile file(data, size);
  const auto header = headerSize(data, size);
  const Budget pickerBudget = budgetOf(pickerPixels(header), size);

  const auto whole = withinBudget(pickerBudget, [&] { return PictureFile::readHere(file.path()); });
  checkAnswer(whole, data, size, header);
  const auto decoded = withinBudget(budgetOf(downloadPixels(header), size),
                                    [&] { return kit::ImageCodec::read(data, size, kit::DecodeRequest{}); });
  FUZZ_CHECK((decoded.image != nullptr) == (decoded.refusal == kit::DecodeRefusal::None));
  if (whole.image) {
    FUZZ_CHECK(header.has_value());
    FUZZ_CHECK(whole.image->pixelWidth() == static_cast<int>(header->width) &&
               whole.image->pixelHeight() == static_cast<int>(header->height));
    // The same file on the other road: the same picture, unless its cost came to the budget.
    FUZZ_CHECK(decoded.image != nullptr || decoded.refusal == kit::DecodeRefusal::TooCostly);
    if (decoded.image) {
      FUZZ_CHECK(decoded.image->pixelWidth() == whole.image->pixelWidth() &&
                 decoded.image->pixelHeight() == whole.image->pixelHeight());
    }
  }

  const auto thumbnail =
      withinBudget(pickerBudget, [&] { return PictureFile::readHere(file.path(), kThumbnailSide, 2.0); });
  checkAnswer(thumbnail, data, size, header);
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
