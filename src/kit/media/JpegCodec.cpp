#include "kit/media/JpegCodec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace kit {

namespace {

// libjpeg reports fatal errors through error_exit, which by default ends the process;
// ours jumps back to the caller instead, and prints nothing.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void jumpBack(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(manager->jump, 1);
}

void stayQuiet(j_common_ptr, int) {}

// Damage in the coded data is only a warning to libjpeg, which then fills the rest of the
// picture with grey and goes on: a file cut short would decode as a half-grey picture. These
// warnings end the decode as errors do. The others (stray bytes between markers, an unknown
// JFIF revision or Adobe transform, a bad colour profile) lose no pixels and are let pass.
bool isDamage(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION: return true;
    default: return false;
  }
}

void refuseDamage(j_common_ptr info, int level) {
  const bool warning = level < 0;
  if (warning && isDamage(info->err->msg_code)) jumpBack(info);
}

void installErrorManager(ErrorManager& manager, jpeg_common_struct& info, void (*onMessage)(j_common_ptr, int)) {
  info.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = jumpBack;
  manager.base.emit_message = onMessage;
}

// libjpeg calls the progress monitor while it reads the scans, right after each scan header:
// the decode ends there once the scans or their block visits go past JpegCodec's bounds.
struct ScanBudget {
  jpeg_progress_mgr base;  // first, so that libjpeg's pointer to it is one to the budget
  int scansCounted = 0;
  std::uint64_t blockVisits = 0;
};

void countScan(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  auto* budget = reinterpret_cast<ScanBudget*>(info->progress);
  if (info->input_scan_number == budget->scansCounted) return;
  budget->scansCounted = info->input_scan_number;
  budget->blockVisits += std::uint64_t{info->MCUs_per_row} * info->MCU_rows_in_scan * info->blocks_in_MCU;
  if (budget->scansCounted > JpegCodec::kMaxScans || budget->blockVisits > JpegCodec::kMaxBlockVisits) {
    jumpBack(common);
  }
}

// The setjmp frames below hold only libjpeg's own structures; what must survive an error
// (pixels, the output buffer) lives in the caller's frame, which the jump never crosses.
// With `atLeastSide` above 0, libjpeg decodes at 1/2, 1/4 or 1/8 of the size, the smallest
// whose shorter side keeps at least that many pixels (a thumbnail costs a fraction of a photo).
bool readJpeg(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& pixels, int& width,
              int& height, int atLeastSide) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  ScanBudget budget{};
  budget.base.progress_monitor = countScan;
  installErrorManager(errors, *reinterpret_cast<jpeg_common_struct*>(&info), refuseDamage);
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &budget.base;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBA;
  if (atLeastSide > 0) {
    const JDIMENSION shorter = std::min(info.image_width, info.image_height);
    unsigned denominator = 8;
    while (denominator > 1 && shorter / denominator < static_cast<JDIMENSION>(atLeastSide)) denominator /= 2;
    info.scale_num = 1;
    info.scale_denom = denominator;
  }
  jpeg_start_decompress(&info);
  const std::size_t pixelCount = static_cast<std::size_t>(info.output_width) * info.output_height;
  if (pixelCount == 0 || pixelCount > JpegCodec::kMaxPixels || info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  pixels.resize(pixelCount * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  jpeg_destroy_decompress(&info);
  return true;
}

bool writeJpeg(const Image& image, int quality, unsigned char** buffer, unsigned long* length) {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  installErrorManager(errors, *reinterpret_cast<jpeg_common_struct*>(&info), stayQuiet);
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, length);
  info.image_width = static_cast<JDIMENSION>(image.pixelWidth());
  info.image_height = static_cast<JDIMENSION>(image.pixelHeight());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::uint8_t* pixels = image.rgba().data();
  const std::size_t stride = static_cast<std::size_t>(image.pixelWidth()) * 4;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool JpegCodec::looksLikeJpeg(const std::uint8_t* data, std::size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

int JpegCodec::libjpegQuality(double quality) {
  if (!std::isfinite(quality)) return 100;
  const long scaled = std::lround(quality * 100.0);
  return static_cast<int>(std::clamp(scaled, 1L, 100L));
}

ImagePtr JpegCodec::decode(const std::uint8_t* data, std::size_t size) { return decodeAtLeast(data, size, 0); }

ImagePtr JpegCodec::decodeReduced(const std::uint8_t* data, std::size_t size, int atLeastSide) {
  return decodeAtLeast(data, size, std::max(1, atLeastSide));
}

ImagePtr JpegCodec::decodeAtLeast(const std::uint8_t* data, std::size_t size, int atLeastSide) {
  if (data == nullptr || !looksLikeJpeg(data, size)) return nullptr;
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  if (!readJpeg(data, size, pixels, width, height, atLeastSide)) return nullptr;
  return std::make_shared<Image>(width, height, std::move(pixels));
}

std::vector<std::uint8_t> JpegCodec::encode(const Image& image, double quality) {
  if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return {};
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  std::vector<std::uint8_t> out;
  if (writeJpeg(image, libjpegQuality(quality), &buffer, &length)) out.assign(buffer, buffer + length);
  std::free(buffer);
  return out;
}

}  // namespace kit
