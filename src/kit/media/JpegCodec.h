#pragma once
// JPEG through libjpeg(-turbo).
#include "kit/media/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

class JpegCodec {
 public:
  // Decodes a JPEG into an RGBA image of scale 1; nullptr when the data is not a whole,
  // readable JPEG: cut short or damaged in its coded data, larger than kMaxPixels, or costing
  // more to decode than kMaxScans and kMaxBlockVisits allow.
  static ImagePtr decode(const std::uint8_t* data, std::size_t size);
  // Decodes at a half, a quarter or an eighth of the size where the shorter side keeps at
  // least `atLeastSide` pixels (at full size otherwise): a thumbnail's source, fast.
  static ImagePtr decodeReduced(const std::uint8_t* data, std::size_t size, int atLeastSide);

  // Encodes the image (alpha dropped) at a compression quality from 0 (smallest) to 1 (best),
  // the scale callers use. Empty when the image is empty.
  static std::vector<std::uint8_t> encode(const Image& image, double quality);

  // libjpeg's quality runs from 1 to 100: the caller's 0..1 maps onto it as quality x 100,
  // rounded, then held within 1..100. So the 0.0005 of the photo uploads gives 1, the
  // nearest value libjpeg allows (the smallest file).
  static int libjpegQuality(double quality);

  static bool looksLikeJpeg(const std::uint8_t* data, std::size_t size);

  static constexpr std::size_t kMaxPixels = 64u * 1024u * 1024u;
  // A progressive file is sent in scans, and the decoder visits every block (8 x 8 pixels) of
  // a scan's components in each, however few bytes the scan takes: a small file of thousands
  // of scans could keep it busy for minutes. A usual progressive file has about ten scans,
  // which for an 8000 x 8000 picture visit 8 to 14 million blocks in all; these bounds leave
  // twice that and more, and refuse a hostile file well within a second.
  static constexpr int kMaxScans = 500;
  static constexpr std::uint64_t kMaxBlockVisits = 32u * 1024u * 1024u;

 private:
  // Reduced while the shorter side keeps `atLeastSide` pixels; 0 for full size.
  static ImagePtr decodeAtLeast(const std::uint8_t* data, std::size_t size, int atLeastSide);
};

}  // namespace kit
