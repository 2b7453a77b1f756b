#pragma once
// JPEG through libjpeg(-turbo).
#include "kit/media/Decoding.h"
#include "kit/media/Image.h"

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <vector>

namespace kit {

class JpegCodec {
 public:
  // Decodes a JPEG into an RGBA image of scale 1; nullptr when the data is not a whole,
  // readable JPEG (cut short or damaged in its coded data, arithmetic coded), is larger than
  // kMaxPixels, costs more to decode than kMaxScans and scanCostBound allow, or is stopped.
  static ImagePtr decode(const std::uint8_t* data, std::size_t size, const std::stop_token& stop = {});
  // Decodes at a half, a quarter or an eighth of the size where the shorter side keeps at
  // least `atLeastSide` pixels (at full size otherwise): a thumbnail's source, fast. At an
  // eighth a progressive file is read only up to its scans of the blocks' averages.
  static ImagePtr decodeReduced(const std::uint8_t* data, std::size_t size, int atLeastSide,
                                const std::stop_token& stop = {});
  // The decode as asked, or why there is none. The bounds are checked on the frame libjpeg
  // read, before anything is decoded.
  static DecodeOutcome read(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);

  // Encodes the image (alpha dropped) at a compression quality from 0 (smallest) to 1 (best),
  // the scale callers use. Empty when the image is empty.
  static std::vector<std::uint8_t> encode(const Image& image, double quality);

  // libjpeg's quality runs from 1 to 100: the caller's 0..1 maps onto it as quality x 100,
  // rounded, then held within 1..100. So the 0.0005 of the photo uploads gives 1, the
  // nearest value libjpeg allows (the smallest file).
  static int libjpegQuality(double quality);

  static bool looksLikeJpeg(const std::uint8_t* data, std::size_t size);

  // How many scans libjpeg can find in the data: the start-of-scan markers its marker reader
  // meets (segments skipped by their length, entropy-coded data read through, nothing after
  // the end of the picture), counted up to `enough`. Bytes FF DA anywhere else (in a comment, a
  // thumbnail, data appended after the end) begin no scan.
  static int scansUpTo(const std::uint8_t* data, std::size_t size, int enough);

  static constexpr std::size_t kMaxPixels = kMaxDecodedPixels;
  // A progressive file is sent in scans, and the decoder visits every block (8 x 8 pixels) of
  // a scan's components in each, however few bytes the scan takes: a small file of thousands
  // of scans could keep it busy for minutes. A file of more scans than this is refused before
  // any is decoded, by its count of scans (scansUpTo), and libjpeg's own count of the scans
  // it begins is held to it as well.
  static constexpr int kMaxScans = 500;
  // What the scans may cost in all, each block a scan visits weighed by what decoding it takes
  // (in nanoseconds, measured on an 8000 x 8000 file of flat blocks, the cheapest in bytes): a
  // DC scan reads a code for every block; a first AC scan may skip a run of blocks with one
  // code; a refinement scan of an AC band goes through every coefficient of the band in every
  // block, however few bits it reads. A usual progressive file costs about 5.5 a pixel (355
  // million at 8000 x 8000 pixels, of which the bound leaves room for 1.7 times); the bound
  // grows with the picture, so that a small one costs no more than its pixels are worth, and
  // keeps any file it lets pass within about 1.3 times the decoding time of that usual file.
  static constexpr std::uint64_t kDcFirstCost = 27;
  static constexpr std::uint64_t kDcRefinementCost = 8;
  static constexpr std::uint64_t kAcFirstCost = 6;
  static constexpr std::uint64_t acRefinementCost(int band) { return 25 + static_cast<std::uint64_t>(band) / 2; }
  static constexpr std::uint64_t kSequentialCost = 27;
  static constexpr std::uint64_t kScanCostBase = 8'000'000;
  static constexpr std::uint64_t kScanCostPerPixel = 10;
  static constexpr std::uint64_t kMaxScanCost = 600'000'000;
  static constexpr std::uint64_t scanCostBound(std::uint64_t width, std::uint64_t height) {
    const std::uint64_t grown = kScanCostBase + kScanCostPerPixel * width * height;
    return grown < kMaxScanCost ? grown : kMaxScanCost;
  }
  // What libjpeg may hold: the coefficients of every block of a three-component picture of
  // kMaxPixels (a progressive file keeps them all until its last scan), and room for its
  // buffers of the widest rows.
  static constexpr std::size_t kMaxLibraryMemory = 3 * 128 * (kMaxPixels / 64) + 32u * 1024u * 1024u;
};

}  // namespace kit
