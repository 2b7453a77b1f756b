#include "kit/media/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace kit {

namespace {

// Where each Adam7 pass's pixels begin and how far apart they lie.
struct Adam7Pass {
  png_uint_32 x0, y0, dx, dy;
};
constexpr Adam7Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// What the reader's callbacks fill in. libpng leaves them by a jump (its error path) when the
// picture is complete, refused or stopped; they hold nothing that needs destroying then.
struct PngReading {
  const DecodeRequest* request = nullptr;
  std::vector<std::uint8_t> pixels;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool interlaced = false;
  std::size_t rowsToCome = 0;  // rows that carry pixels, of every pass
  bool complete = false;
  DecodeRefusal refusal = DecodeRefusal::Damaged;
};

PngReading& readingOf(png_structp png) { return *static_cast<PngReading*>(png_get_progressive_ptr(png)); }

void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void warnQuietly(png_structp, png_const_charp) {}

[[noreturn]] void leave(png_structp png, DecodeRefusal refusal) {
  readingOf(png).refusal = refusal;
  png_error(png, "left");
}

bool passHasPixels(const Adam7Pass& pass, png_uint_32 width, png_uint_32 height) {
  return pass.x0 < width && pass.y0 < height;
}

std::size_t rowsWithPixels(const PngReading& reading) {
  if (!reading.interlaced) return reading.height;
  std::size_t rows = 0;
  for (const Adam7Pass& pass : kAdam7) {
    if (passHasPixels(pass, reading.width, reading.height)) rows += (reading.height - pass.y0 + pass.dy - 1) / pass.dy;
  }
  return rows;
}

// With interlace handling libpng hands every row of the picture in every pass, also those the
// pass has no pixels of (for a display that shows a coarse picture early); only the pass's own
// rows are combined into the picture, each pixel of which belongs to exactly one pass.
bool carriesPixels(const PngReading& reading, int pass, png_uint_32 row) {
  if (!reading.interlaced) return true;
  const Adam7Pass& p = kAdam7[pass];
  return passHasPixels(p, reading.width, reading.height) && row >= p.y0 && (row - p.y0) % p.dy == 0;
}

// The chunks that change pixels (besides PLTE and tRNS, which are always read); every other
// one is skipped unread, as the simplified reader skips them.
void readOnlyChunksThatShapePixels(png_structp png) {
  static const png_byte chunks[] = {'b', 'K', 'G', 'D', '\0', 'c', 'H', 'R', 'M', '\0', 'g', 'A', 'M', 'A', '\0',
                                    'i', 'C', 'C', 'P', '\0', 's', 'B', 'I', 'T', '\0', 's', 'R', 'G', 'B', '\0'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, chunks, static_cast<int>(sizeof chunks / 5));
}

// The transformations of libpng's simplified reader for 8-bit RGBA: palette and low depths
// expanded, tRNS to alpha, grey to RGB, 16-bit input taken as linear (unless its gAMA says
// otherwise) and scaled to 8-bit sRGB, an opaque alpha added where there is none.
void askForRgba(png_structp png, png_infop info, int depth, int colourType) {
  png_set_expand(png);
  const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  // The first call sets the gamma the file is taken in when it names none, the second the
  // gamma of the output.
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, depth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
  if (depth == 16) png_set_scale_16(png);
  if (!alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
}

// Called once the chunks before the picture's data are read: the bounds are checked on the
// header libpng read, before any row is inflated.
void infoReady(png_structp png, png_infop info) {
  PngReading& reading = readingOf(png);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colourType = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  const auto maxSide = static_cast<png_uint_32>(std::max(0, reading.request->maxSide));
  if (width > maxSide || height > maxSide || std::uint64_t{width} * height > reading.request->maxPixels) {
    leave(png, DecodeRefusal::TooManyPixels);
  }
  askForRgba(png, info, depth, colourType);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) leave(png, DecodeRefusal::Damaged);
  reading.width = width;
  reading.height = height;
  reading.interlaced = interlace != PNG_INTERLACE_NONE;
  reading.rowsToCome = rowsWithPixels(reading);
  // Rows are added as they come (see rowReady).
  bool allocated = true;
  try {
    reading.pixels.reserve(std::size_t{width} * height * 4);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) leave(png, DecodeRefusal::TooCostly);
}

void rowReady(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  PngReading& reading = readingOf(png);
  if (reading.request->stop.stop_requested()) leave(png, DecodeRefusal::Stopped);
  if (row == nullptr || number >= reading.height || !carriesPixels(reading, pass, number)) return;
  // The picture grows to the rows that have come, each cleared as it is added rather than all
  // at once beforehand, which for the largest picture would hold off a stop for tens of
  // milliseconds. An interlaced picture's first pass reaches its last rows early.
  const std::size_t stride = std::size_t{reading.width} * 4;
  if (reading.pixels.size() < (std::size_t{number} + 1) * stride) reading.pixels.resize((std::size_t{number} + 1) * stride);
  png_progressive_combine_row(png, reading.pixels.data() + std::size_t{number} * stride, row);
  if (--reading.rowsToCome == 0) {
    reading.complete = true;
    leave(png, DecodeRefusal::None);  // nothing after the last row is inflated
  }
}

// The data in pieces that double in size, so that the stop is looked at often while a
// chunk libpng must hold whole is copied only a few times.
void feed(png_structp png, png_infop info, const std::uint8_t* data, std::size_t size, PngReading& reading) {
  std::size_t piece = 64 * 1024;
  for (std::size_t at = 0; at < size;) {
    if (reading.request->stop.stop_requested()) leave(png, DecodeRefusal::Stopped);
    const std::size_t length = std::min(piece, size - at);
    png_process_data(png, info, const_cast<png_bytep>(data + at), length);
    at += length;
    piece = std::max(piece, at);
  }
}

// The setjmp frame holds only libpng's structures; the pixels live in the caller's.
DecodeRefusal readPng(const std::uint8_t* data, std::size_t size, PngReading& reading) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnQuietly);
  if (png == nullptr) return DecodeRefusal::TooCostly;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return DecodeRefusal::TooCostly;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return reading.complete ? DecodeRefusal::None : reading.refusal;
  }
  png_set_benign_errors(png, 1);
  readOnlyChunksThatShapePixels(png);
  png_set_progressive_read_fn(png, &reading, infoReady, rowReady, nullptr);
  feed(png, info, data, size, reading);
  png_destroy_read_struct(&png, &info, nullptr);
  return DecodeRefusal::Damaged;  // the data ended before the picture did
}

}  // namespace

bool PngCodec::looksLikePng(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

ImagePtr PngCodec::decode(const std::uint8_t* data, std::size_t size, const std::stop_token& stop) {
  DecodeRequest request;
  request.stop = stop;
  return read(data, size, request).image;
}

DecodeOutcome PngCodec::read(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  DecodeOutcome outcome;
  if (data == nullptr || !looksLikePng(data, size)) return outcome;
  PngReading reading;
  reading.request = &request;
  outcome.refusal = readPng(data, size, reading);
  if (outcome.refusal == DecodeRefusal::None && reading.pixels.size() != std::size_t{reading.width} * reading.height * 4) {
    outcome.refusal = DecodeRefusal::Damaged;
  }
  if (outcome.refusal == DecodeRefusal::None) {
    outcome.image = std::make_shared<Image>(static_cast<int>(reading.width), static_cast<int>(reading.height),
                                            std::move(reading.pixels));
  }
  return outcome;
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
