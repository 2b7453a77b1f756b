#include "kit/media/JpegCodec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace kit {

namespace {

// libjpeg reports fatal errors through error_exit, which by default ends the process;
// ours jumps back to the caller instead, and prints nothing. What made it jump is kept for
// the answer: damage unless a bound or a stop says otherwise.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  DecodeRefusal refusal = DecodeRefusal::Damaged;
};

[[noreturn]] void refuse(j_common_ptr info, DecodeRefusal refusal) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  manager->refusal = refusal;
  std::longjmp(manager->jump, 1);
}

// Out of memory here means past kMaxLibraryMemory: the file asks for more than any
// picture within the bounds needs. A precision or a coding process the installed library was
// not built for (12-bit samples, lossless or hierarchical files) is no damage of the file.
DecodeRefusal refusalOfError(int code) {
  switch (code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE: return DecodeRefusal::TooCostly;
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED: return DecodeRefusal::Unsupported;
    default: return DecodeRefusal::Damaged;
  }
}

void jumpBack(j_common_ptr info) { refuse(info, refusalOfError(info->err->msg_code)); }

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
  if (warning && isDamage(info->err->msg_code)) refuse(info, DecodeRefusal::Damaged);
}

void installErrorManager(ErrorManager& manager, jpeg_common_struct& info, void (*onMessage)(j_common_ptr, int)) {
  info.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = jumpBack;
  manager.base.emit_message = onMessage;
}

// libjpeg calls the progress monitor for every row of blocks it reads and every row it
// gives: the decode ends there once it is asked to stop, or once the scans or what they cost
// go past JpegCodec's bounds (counted as each scan begins).
struct ScanBudget {
  jpeg_progress_mgr base;  // first, so that libjpeg's pointer to it is one to the budget
  WorkBudget* work = nullptr;
  int scansCounted = 0;
  std::uint64_t cost = 0;
  std::uint64_t bound = JpegCodec::kMaxScanCost;  // lowered to the picture's once its frame is read
};

// What the scan libjpeg has just begun costs (see JpegCodec::kMaxScanCost).
std::uint64_t costOfScan(const jpeg_decompress_struct& info) {
  const std::uint64_t blocks = std::uint64_t{info.MCUs_per_row} * info.MCU_rows_in_scan * info.blocks_in_MCU;
  if (!info.progressive_mode) return blocks * JpegCodec::kSequentialCost;
  const bool dc = info.Ss == 0;
  const bool refinement = info.Ah > 0;
  if (dc) return blocks * (refinement ? JpegCodec::kDcRefinementCost : JpegCodec::kDcFirstCost);
  return blocks * (refinement ? JpegCodec::acRefinementCost(info.Se - info.Ss + 1) : JpegCodec::kAcFirstCost);
}

void watch(j_common_ptr common) {
  auto* budget = reinterpret_cast<ScanBudget*>(common->progress);
  const WorkBudget::Verdict verdict = budget->work->look();
  if (verdict != WorkBudget::Verdict::Go) refuse(common, refusalOf(verdict));
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number == budget->scansCounted) return;
  budget->scansCounted = info->input_scan_number;
  budget->cost += costOfScan(*info);
  if (budget->scansCounted > JpegCodec::kMaxScans || budget->cost > budget->bound) {
    refuse(common, DecodeRefusal::TooCostly);
  }
}

// The data handed to libjpeg in pieces of kPiece bytes, the budget looked at before each: a
// long run of tables, segments or fill bytes is read in one call of libjpeg's (reading the
// header, or consuming the markers between scans), and a piece of entropy-coded data costs
// at most a millisecond or so to decode. Leaving by a jump from here is as safe as from
// error_exit, which libjpeg calls from the same places.
struct PieceSource {
  jpeg_source_mgr base;  // first, so that libjpeg's pointer to it is one to the source
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;  // the first byte not yet handed
  WorkBudget* work = nullptr;
};

constexpr std::size_t kPiece = 32 * 1024;
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

boolean handPiece(j_decompress_ptr info) {
  auto* source = reinterpret_cast<PieceSource*>(info->src);
  const WorkBudget::Verdict verdict = source->work->look();
  if (verdict != WorkBudget::Verdict::Go) refuse(reinterpret_cast<j_common_ptr>(info), refusalOf(verdict));
  if (source->at >= source->size) {
    // As libjpeg's own sources do: the data ended early (a warning that ends the decode as
    // damage, see isDamage), and an end marker so that it reads no further.
    WARNMS(info, JWRN_JPEG_EOF);
    source->base.next_input_byte = kEndOfImage;
    source->base.bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
  }
  const std::size_t length = std::min(kPiece, source->size - source->at);
  source->base.next_input_byte = source->data + source->at;
  source->base.bytes_in_buffer = length;
  source->at += length;
  return TRUE;
}

void skipBytes(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<PieceSource*>(info->src);
  if (count <= 0) return;
  const auto wanted = static_cast<std::size_t>(count);
  if (wanted <= source->base.bytes_in_buffer) {
    source->base.next_input_byte += wanted;
    source->base.bytes_in_buffer -= wanted;
    return;
  }
  const std::size_t beyond = wanted - source->base.bytes_in_buffer;
  source->base.bytes_in_buffer = 0;
  source->at = beyond < source->size - source->at ? source->at + beyond : source->size;
}

void useSource(jpeg_decompress_struct& info, PieceSource& source, const std::uint8_t* data, std::size_t size,
               WorkBudget& work) {
  source.base.init_source = startSource;
  source.base.fill_input_buffer = handPiece;
  source.base.skip_input_data = skipBytes;
  source.base.resync_to_restart = jpeg_resync_to_restart;
  source.base.term_source = endSource;
  source.data = data;
  source.size = size;
  source.work = &work;
  info.src = &source.base;
}

// Print's four inks, as CMYK or as YCCK (which libjpeg turns into CMYK).
bool inInks(const jpeg_decompress_struct& info) {
  return info.num_components == 4 && (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK);
}

// Only grey, three-component (YCbCr or RGB) and ink pictures, Huffman coded, within the
// request's bounds, as libjpeg read them from the frame header.
DecodeRefusal judgeFrame(const jpeg_decompress_struct& info, const DecodeRequest& request) {
  const bool colours = info.num_components == 1 || info.num_components == 3 || inInks(info);
  if (info.arith_code) return DecodeRefusal::Unsupported;
  if (!colours) return DecodeRefusal::Damaged;
  const std::uint64_t pixels = std::uint64_t{info.image_width} * info.image_height;
  const auto maxSide = static_cast<std::uint64_t>(std::max(0, request.maxSide));
  if (info.image_width > maxSide || info.image_height > maxSide || pixels > request.maxPixels) {
    return DecodeRefusal::TooManyPixels;
  }
  return DecodeRefusal::None;
}

// With `atLeastSide` above 0, libjpeg decodes at 1/2, 1/4 or 1/8 of the size, the smallest
// whose shorter side keeps at least that many pixels (a thumbnail costs a fraction of a photo).
void chooseScale(jpeg_decompress_struct& info, int atLeastSide) {
  if (atLeastSide <= 0) return;
  const JDIMENSION shorter = std::min(info.image_width, info.image_height);
  unsigned denominator = 8;
  while (denominator > 1 && shorter / denominator < static_cast<JDIMENSION>(atLeastSide)) denominator /= 2;
  info.scale_num = 1;
  info.scale_denom = denominator;
}

// A row of inks as libjpeg gives them (C, M, Y, K) made RGBA in place, as browsers show
// them: each colour is what its ink and the black leave of the paper's white. Adobe's tools
// store every ink inverted (255 for none), and mark their files so; others store it as it is.
void inksToRgba(std::uint8_t* row, std::size_t pixels, bool inverted) {
  const auto times = [](unsigned a, unsigned b) {
    const unsigned product = a * b + 128;
    return static_cast<std::uint8_t>((product + (product >> 8)) >> 8);  // a x b / 255, rounded
  };
  for (std::uint8_t* pixel = row; pixel < row + pixels * 4; pixel += 4) {
    const unsigned flip = inverted ? 0 : 255;
    const unsigned white = pixel[3] ^ flip;
    for (int c = 0; c < 3; ++c) pixel[c] = times(pixel[c] ^ flip, white);
    pixel[3] = 0xFF;
  }
}

// At 1/8 of the size libjpeg shows each block of 8 x 8 pixels by its average (its DC
// coefficient) alone: of a progressive file only the scans that carry the averages count
// then, and the scans of detail after them (most of its cost) need not be decoded.
bool averagesAlone(const jpeg_decompress_struct& info) { return info.progressive_mode && info.scale_denom == 8; }

bool everyAverageBegun(const jpeg_decompress_struct& info) {
  for (int c = 0; c < info.num_components; ++c) {
    if (info.coef_bits[c][0] < 0) return false;
  }
  return true;
}

// Reads scans (libjpeg in buffered-image mode) until the first scan of detail begins once
// every component's averages have come, or to the end. Answers the last scan read whole.
int readAverages(jpeg_decompress_struct& info) {
  for (;;) {
    const int status = jpeg_consume_input(&info);
    watch(reinterpret_cast<j_common_ptr>(&info));
    if (status == JPEG_REACHED_EOI || status == JPEG_SUSPENDED) return info.input_scan_number;
    if (status == JPEG_REACHED_SOS && info.Ss > 0 && everyAverageBegun(info)) return info.input_scan_number - 1;
  }
}

// The setjmp frame below holds only libjpeg's own structures; what must survive an error
// (pixels, the output buffer, the refusal) lives in the caller's frame, which the jump never
// crosses.
DecodeRefusal readJpeg(const std::uint8_t* data, std::size_t size, const DecodeRequest& request, WorkBudget& work,
                       Pixels& pixels, int& width, int& height, DecodeOutcome& outcome) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  ScanBudget budget{};
  PieceSource source{};
  budget.base.progress_monitor = watch;
  budget.work = &work;
  installErrorManager(errors, *reinterpret_cast<jpeg_common_struct*>(&info), refuseDamage);
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return errors.refusal;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = static_cast<long>(JpegCodec::kMaxLibraryMemory);
  info.progress = &budget.base;
  useSource(info, source, data, size, work);
  jpeg_read_header(&info, TRUE);
  outcome.sourceWidth = static_cast<int>(info.image_width);
  outcome.sourceHeight = static_cast<int>(info.image_height);
  if (const DecodeRefusal refusal = judgeFrame(info, request); refusal != DecodeRefusal::None) {
    jpeg_destroy_decompress(&info);
    return refusal;
  }
  work.setLimit(request.budgetFor(std::uint64_t{info.image_width} * info.image_height));
  budget.bound = JpegCodec::scanCostBound(info.image_width, info.image_height);
  const bool inks = inInks(info);
  info.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
  chooseScale(info, request.atLeastSide);
  const bool fromAverages = averagesAlone(info);
  if (fromAverages) {
    info.buffered_image = TRUE;
    info.do_block_smoothing = FALSE;  // it guesses detail that 1/8 of the size never shows
  }
  jpeg_start_decompress(&info);
  if (info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    return DecodeRefusal::Damaged;
  }
  if (fromAverages) jpeg_start_output(&info, readAverages(info));
  // A large picture's pixels are a mapping of their own, made ready a step ahead of the rows:
  // nothing clears or makes ready them all beforehand, which for the largest picture would hold
  // off a stop for tens of milliseconds.
  const std::size_t stride = std::size_t{info.output_width} * 4;
  try {
    pixels = Pixels(stride * info.output_height);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&info);
    return DecodeRefusal::TooCostly;
  }
  while (info.output_scanline < info.output_height) {
    const std::size_t rowBegins = std::size_t{info.output_scanline} * stride;
    pixels.prepareUpTo(rowBegins + stride);
    JSAMPROW row = pixels.data() + rowBegins;
    jpeg_read_scanlines(&info, &row, 1);
    if (inks) inksToRgba(row, info.output_width, info.saw_Adobe_marker != FALSE);
  }
  // Read from averages alone, the rest of the file is left unread.
  if (!fromAverages) jpeg_finish_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  jpeg_destroy_decompress(&info);
  return DecodeRefusal::None;
}

// Every start of a scan libjpeg's marker reader can meet, as it meets them: after the start of
// the picture, bytes up to a marker are skipped (stray bytes, and in a scan its entropy-coded
// data, where "FF 00" stands for a byte and the restart markers are part of it), fill bytes
// before a marker are swallowed, a marker's segment is skipped by the length it gives, and the
// end of the picture ends the reading: whatever follows it is never read. Counted up to
// `enough`; -1 when the budget ends the count.
int countScans(const std::uint8_t* data, std::size_t size, int enough, WorkBudget& work) {
  constexpr std::size_t kLookEvery = std::size_t{1} << 20;
  int scans = 0;
  std::size_t at = 2;  // past the start of the picture, which the caller saw
  std::size_t nextLook = at + kLookEvery;
  const auto budgetEnds = [&] {
    if (at < nextLook) return false;
    nextLook = at + kLookEvery;
    return !work.ok();
  };
  while (at < size) {
    if (budgetEnds()) return -1;
    const void* mark = std::memchr(data + at, 0xFF, size - at);
    if (mark == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - data) + 1;
    while (at < size && data[at] == 0xFF) {
      if (budgetEnds()) return -1;
      ++at;
    }
    if (at >= size) break;
    const std::uint8_t code = data[at++];
    const bool parameterless = code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD7);
    if (parameterless) continue;
    if (code == JPEG_EOI || code == 0xD8) break;  // the end, or a second start libjpeg refuses
    if (code == 0xDA && ++scans >= enough) break;
    if (at + 2 > size) break;
    const std::size_t length = (std::size_t{data[at]} << 8) | data[at + 1];
    at += std::max<std::size_t>(length, 2);  // a length counts its own two bytes
  }
  return scans;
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

int JpegCodec::scansUpTo(const std::uint8_t* data, std::size_t size, int enough) {
  WorkBudget unlimited;
  return countScans(data, size, enough, unlimited);
}

ImagePtr JpegCodec::decode(const std::uint8_t* data, std::size_t size, const std::stop_token& stop) {
  DecodeRequest request;
  request.stop = stop;
  return read(data, size, request).image;
}

ImagePtr JpegCodec::decodeReduced(const std::uint8_t* data, std::size_t size, int atLeastSide,
                                  const std::stop_token& stop) {
  DecodeRequest request;
  request.atLeastSide = std::max(1, atLeastSide);
  request.stop = stop;
  return read(data, size, request).image;
}

DecodeOutcome JpegCodec::read(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  DecodeOutcome outcome;
  if (data == nullptr || !looksLikeJpeg(data, size)) return outcome;
  WorkBudget own(request.stop, request.budgetFor(0));
  WorkBudget& work = request.budget != nullptr ? *request.budget : own;
  const int scans = countScans(data, size, kMaxScans + 1, work);
  if (scans < 0 || scans > kMaxScans) {
    outcome.refusal = scans < 0 ? refusalOf(work.look()) : DecodeRefusal::TooCostly;
    return outcome;
  }
  Pixels pixels;
  int width = 0;
  int height = 0;
  outcome.refusal = readJpeg(data, size, request, work, pixels, width, height, outcome);
  if (outcome.refusal == DecodeRefusal::None) outcome.image = std::make_shared<Image>(width, height, std::move(pixels));
  return outcome;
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
