#include "kit/media/PngCodec.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace kit {

namespace {

// Where each Adam7 pass's pixels begin and how far apart they lie.
struct Adam7Pass {
  png_uint_32 x0, y0, dx, dy;
};
constexpr Adam7Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Where a chunk lies, as libpng reads them one after the other from the end of the signature:
// a length, a type, the data and a checksum. `end` may lie past the data when it is cut short.
struct ChunkPlace {
  std::size_t start = 0;
  std::uint64_t end = 0;
  std::uint32_t type = 0;
};

constexpr std::uint32_t chunkType(const char (&name)[5]) {
  return (std::uint32_t{static_cast<unsigned char>(name[0])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(name[1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(name[2])} << 8) | std::uint32_t{static_cast<unsigned char>(name[3])};
}
constexpr std::uint32_t kIdat = chunkType("IDAT");
constexpr std::uint32_t kIccp = chunkType("iCCP");
constexpr std::size_t kSignatureBytes = 8;

std::uint32_t wordAt(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

ChunkPlace chunkAt(const std::uint8_t* data, std::size_t size, std::size_t at) {
  ChunkPlace place;
  place.start = at;
  if (at + 8 > size) {
    place.end = size;
    return place;
  }
  place.end = std::uint64_t{at} + 12 + wordAt(data + at);
  place.type = wordAt(data + at + 4);
  return place;
}

// What the reader's callbacks fill in. libpng leaves them by a jump (its error path) when the
// picture is complete, refused or stopped; they hold nothing that needs destroying then.
struct PngReading {
  const DecodeRequest* request = nullptr;
  WorkBudget* work = nullptr;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  Pixels pixels;
  std::size_t rowsReached = 0;  // one past the last row that came
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool interlaced = false;
  std::size_t rowsToCome = 0;  // rows that carry pixels, of every pass
  bool rowsDone = false;       // the last of them came
  // The compressed data the rows may need at most (known once the header is read), and the
  // data of IDAT chunks handed to libpng so far.
  std::uint64_t dataAllowed = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t dataFed = 0;
  ChunkPlace feeding;  // the chunk of the piece libpng is handed
  DecodeRefusal refusal = DecodeRefusal::Damaged;
};

PngReading& readingOf(png_structp png) { return *static_cast<PngReading*>(png_get_progressive_ptr(png)); }

void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void warnQuietly(png_structp, png_const_charp) {}

[[noreturn]] void leave(png_structp png, DecodeRefusal refusal) {
  readingOf(png).refusal = refusal;
  png_error(png, "left");
}

void lookAtTheBudget(png_structp png, PngReading& reading) {
  const WorkBudget::Verdict verdict = reading.work->look();
  if (verdict != WorkBudget::Verdict::Go) leave(png, refusalOf(verdict));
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

// The bytes the rows take before compression (each with its filter byte), pass by pass.
std::uint64_t rawBytes(png_uint_32 width, png_uint_32 height, bool interlaced, int bitsPerPixel) {
  const auto rowBytes = [&](std::uint64_t pixels) { return 1 + (pixels * static_cast<std::uint64_t>(bitsPerPixel) + 7) / 8; };
  if (!interlaced) return std::uint64_t{height} * rowBytes(width);
  std::uint64_t bytes = 0;
  for (const Adam7Pass& pass : kAdam7) {
    if (!passHasPixels(pass, width, height)) continue;
    const std::uint64_t columns = (width - pass.x0 + pass.dx - 1) / pass.dx;
    const std::uint64_t rows = (height - pass.y0 + pass.dy - 1) / pass.dy;
    bytes += rows * rowBytes(columns);
  }
  return bytes;
}

// The compressed data that rows of `raw` bytes may need: deflate never needs much more than
// the bytes it carries (stored blocks add 5 bytes to each 64 KiB, fixed codes at most a bit
// to a byte), and an encoder that flushes at every row adds a few bytes to each; what is
// beyond is no part of a picture, only work.
std::uint64_t dataAllowedFor(std::uint64_t raw, std::uint64_t rows) { return raw + raw / 8 + 16 * rows + 64 * 1024; }

// With interlace handling libpng hands every row of the picture in every pass, also those the
// pass has no pixels of (for a display that shows a coarse picture early); only the pass's own
// rows are combined into the picture, each pixel of which belongs to exactly one pass.
bool carriesPixels(const PngReading& reading, int pass, png_uint_32 row) {
  if (!reading.interlaced) return true;
  const Adam7Pass& p = kAdam7[pass];
  return passHasPixels(p, reading.width, reading.height) && row >= p.y0 && (row - p.y0) % p.dy == 0;
}

// The chunks that change pixels (besides PLTE and tRNS, which are always read); every other
// one is skipped unread, as the simplified reader skips them. Of iCCP chunks only the first is
// read (see feed).
void readOnlyChunksThatShapePixels(png_structp png) {
  static const png_byte chunks[] = {'b', 'K', 'G', 'D', '\0', 'c', 'H', 'R', 'M', '\0', 'g', 'A', 'M', 'A', '\0',
                                    'i', 'C', 'C', 'P', '\0', 's', 'B', 'I', 'T', '\0', 's', 'R', 'G', 'B', '\0'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, chunks, static_cast<int>(sizeof chunks / 5));
}

void skipFurtherProfiles(png_structp png) {
  static const png_byte iccp[] = {'i', 'C', 'C', 'P', '\0'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, iccp, 1);
}

// The transformations of libpng's simplified reader for 8-bit RGBA: palette and low depths
// expanded, tRNS to alpha, grey to RGB, 16-bit input scaled to 8-bit sRGB, an opaque alpha
// added where there is none. The file is taken in the gamma libpng read from it (its gAMA, or
// its sRGB chunk's) and, when it names none, as sRGB, at either depth: chromaticities say
// nothing of the transfer, and a profile is not applied, so a gAMA beside one stands in for
// it. The simplified reader would take a 16-bit file that names no gamma as linear light.
void askForRgba(png_structp png, png_infop info, int depth, int colourType) {
  png_set_expand(png);
  const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  // Sets the output's gamma, and the file's to the output's inverse where the file named none.
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  if (depth == 16) png_set_scale_16(png);
  if (!alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
}

// Called once the chunks before the picture's data are read: the bounds are checked on the
// header libpng read, before any row is inflated, and the budget is set by its pixels.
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
  reading.work->setLimit(reading.request->budgetFor(std::uint64_t{width} * height));
  const int bitsPerPixel = depth * png_get_channels(png, info);
  askForRgba(png, info, depth, colourType);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) leave(png, DecodeRefusal::Damaged);
  reading.width = width;
  reading.height = height;
  reading.interlaced = interlace != PNG_INTERLACE_NONE;
  reading.rowsToCome = rowsWithPixels(reading);
  reading.dataAllowed = dataAllowedFor(rawBytes(width, height, reading.interlaced, bitsPerPixel), reading.rowsToCome);
  // A large picture's pixels are a mapping of their own, made ready a step ahead of the rows
  // (see rowReady): nothing clears or makes ready them all beforehand, which for the largest
  // picture would hold off a stop for tens of milliseconds.
  bool allocated = true;
  try {
    reading.pixels = Pixels(std::size_t{width} * height * 4);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) leave(png, DecodeRefusal::TooCostly);
}

void rowReady(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  PngReading& reading = readingOf(png);
  lookAtTheBudget(png, reading);
  if (row == nullptr || number >= reading.height || !carriesPixels(reading, pass, number)) return;
  // An interlaced picture's first pass reaches its last rows early.
  const std::size_t stride = std::size_t{reading.width} * 4;
  reading.rowsReached = std::max(reading.rowsReached, std::size_t{number} + 1);
  reading.pixels.prepareUpTo((std::size_t{number} + 1) * stride);
  png_progressive_combine_row(png, reading.pixels.data() + std::size_t{number} * stride, row);
  if (--reading.rowsToCome == 0) {
    reading.rowsDone = true;
    leave(png, DecodeRefusal::None);  // nothing after the last row is inflated
  }
}

// Before the picture's data the reader is handed whole chunks, at least kHeaderPiece bytes at
// a time: libpng keeps every chunk but IDAT whole before it reads it, and grows what it keeps
// by each piece handed, so a large chunk in small pieces would be copied over and over. A piece
// ends after an iCCP chunk: the format allows one, and libpng inflates every one it reads
// (a few kilobytes can hold megabytes of profile), so only the first is read. From the first
// IDAT chunk on the pieces are of kDataPiece bytes at most, each within one chunk, so that no
// piece costs more than a millisecond or so to inflate and the budget is looked at between
// them; the data the rows may need is counted as it is handed.
constexpr std::size_t kHeaderPiece = 64 * 1024;
constexpr std::size_t kDataPiece = 16 * 1024;

void process(png_structp png, png_infop info, PngReading& reading, std::size_t at, std::size_t length) {
  png_process_data(png, info, const_cast<png_bytep>(reading.data + at), length);
}

std::size_t idatDataWithin(const ChunkPlace& chunk, std::size_t from, std::size_t to) {
  if (chunk.type != kIdat) return 0;
  const std::uint64_t first = std::max<std::uint64_t>(from, chunk.start + 8);
  const std::uint64_t last = std::min<std::uint64_t>(to, chunk.end - 4);
  return last > first ? static_cast<std::size_t>(last - first) : 0;
}

void feed(png_structp png, png_infop info, PngReading& reading) {
  const std::uint8_t* data = reading.data;
  const std::size_t size = reading.size;
  std::size_t at = 0;
  for (;;) {
    lookAtTheBudget(png, reading);
    std::size_t end = std::min(size, std::max(at, kSignatureBytes));
    bool profile = false;
    while (end < size && end - at < kHeaderPiece) {
      const ChunkPlace chunk = chunkAt(data, size, end);
      if (chunk.type == kIdat) break;
      end = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.end, size));
      if (chunk.type == kIccp) {
        profile = true;
        break;
      }
    }
    if (end == at) break;
    process(png, info, reading, at, end - at);
    at = end;
    if (profile) skipFurtherProfiles(png);
  }
  while (at < size) {
    reading.feeding = chunkAt(data, size, at);
    const auto chunkEnd = static_cast<std::size_t>(std::min<std::uint64_t>(reading.feeding.end, size));
    while (at < chunkEnd) {
      lookAtTheBudget(png, reading);
      const std::size_t length = std::min(kDataPiece, chunkEnd - at);
      reading.dataFed += idatDataWithin(reading.feeding, at, at + length);
      if (reading.dataFed > reading.dataAllowed) leave(png, DecodeRefusal::TooCostly);
      process(png, info, reading, at, length);
      at += length;
    }
  }
}

// The chunk that held the last row was read only as far as that row: its checksum is summed
// over the rest of it, without inflating it, as libpng checked every chunk before it.
bool lastChunkIntact(const PngReading& reading) {
  const ChunkPlace& chunk = reading.feeding;
  if (chunk.end > reading.size) return false;
  const auto dataEnd = static_cast<std::size_t>(chunk.end - 4);
  const std::uint8_t* typeAt = reading.data + chunk.start + 4;
  uLong sum = crc32(0, nullptr, 0);
  for (std::size_t at = 0, length = dataEnd - chunk.start - 4; at < length;) {
    const auto part = static_cast<uInt>(std::min<std::size_t>(length - at, std::size_t{1} << 30));
    sum = crc32(sum, typeAt + at, part);
    at += part;
  }
  return sum == wordAt(reading.data + dataEnd);
}

// The setjmp frame holds only libpng's structures; the pixels live in the caller's.
DecodeRefusal readPng(PngReading& reading) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnQuietly);
  if (png == nullptr) return DecodeRefusal::Unavailable;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return DecodeRefusal::Unavailable;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (!reading.rowsDone) return reading.refusal;
    return lastChunkIntact(reading) ? DecodeRefusal::None : DecodeRefusal::Damaged;
  }
  png_set_benign_errors(png, 1);
  readOnlyChunksThatShapePixels(png);
  png_set_progressive_read_fn(png, &reading, infoReady, rowReady, nullptr);
  feed(png, info, reading);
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
  WorkBudget own(request.stop, request.budgetFor(0));
  PngReading reading;
  reading.request = &request;
  reading.work = request.budget != nullptr ? request.budget : &own;
  reading.data = data;
  reading.size = size;
  outcome.refusal = readPng(reading);
  outcome.sourceWidth = static_cast<int>(reading.width);
  outcome.sourceHeight = static_cast<int>(reading.height);
  if (outcome.refusal == DecodeRefusal::None && reading.rowsReached != reading.height) {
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
