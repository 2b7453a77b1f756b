/*
 * Picks a decoder by the data's signature and hands it the request, then fits the result to the
 * caller's scale or need. Every entry point here except the bare read makes one WorkBudget on its
 * own stack and passes it down by pointer, so decoding and any scaling after it draw on the same
 * allowance. The plain decodes and the file road meet in decodeWithin, while decodeFor adds the
 * step that shrinks the picture.
 */
#include "kit/media/ImageCodec.h"

#include "kit/media/ImageScaling.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"

#include <fstream>
#include <iterator>

namespace kit {

DecodeOutcome ImageCodec::read(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  // An empty vector may give a null pointer, so it is checked before either signature test. With
  // no match, the default outcome carries the refusal Damaged.
  if (data != nullptr && JpegCodec::looksLikeJpeg(data, size)) return JpegCodec::read(data, size, request);
  if (data != nullptr && PngCodec::looksLikePng(data, size)) return PngCodec::read(data, size, request);
  return {};
}

namespace {

// A download's, a cached or a page picture's road, given its budget (which it makes before a
// file is read).
ImagePtr decodeWithin(const std::uint8_t* data, std::size_t size, double scale, WorkBudget& budget) {
  DecodeRequest request;
  request.stop = budget.stopToken();
  request.budget = &budget;
  ImagePtr image = ImageCodec::read(data, size, request).image;
  if (image && scale != 1.0) {
    // An Image's scale is set only at construction, so a new one is made around the same pixels,
    // moved rather than copied.
    image = std::make_shared<Image>(image->pixelWidth(), image->pixelHeight(), std::move(image->mutableRgba()), scale);
  }
  return image;
}

}  // namespace

ImagePtr ImageCodec::decode(const std::uint8_t* data, std::size_t size, double scale, const std::stop_token& stop) {
  // Zero pixels gives the base allowance alone; the decoder raises the limit once the header names
  // the size.
  WorkBudget budget(stop, decodeBudget(0));
  return decodeWithin(data, size, scale, budget);
}

ImagePtr ImageCodec::decode(const std::vector<std::uint8_t>& data, double scale, const std::stop_token& stop) {
  return decode(data.data(), data.size(), scale, stop);
}

ImagePtr ImageCodec::decode(const std::string& data, double scale, const std::stop_token& stop) {
  return decode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), scale, stop);
}

ImageCodec::Kept ImageCodec::decodeFor(const std::uint8_t* data, std::size_t size, const PictureNeed& need,
                                       const std::stop_token& stop) {
  WorkBudget budget(stop, decodeBudget(0));
  DecodeRequest request;
  request.stop = budget.stopToken();
  request.budget = &budget;
  request.atLeastSide = need.longestSide();
  const DecodeOutcome decoded = read(data, size, request);
  if (!decoded.image) return {};
  const PictureNeed::Pixels source{decoded.sourceWidth, decoded.sourceHeight};
  const PictureNeed::Pixels got{decoded.image->pixelWidth(), decoded.image->pixelHeight()};
  const PictureNeed::Pixels kept = need.keptSize(source);
  // Nothing is scaled up: if either side is already no larger than needed, the decode is returned
  // as it is. A 4000 x 3000 JPEG decoded at 1000 x 750 is not whole, since its size differs from
  // the source's.
  if (kept.width >= got.width || kept.height >= got.height) return {decoded.image, got == source};
  // Its size in points stays the whole picture's: a view that sizes itself by its picture is
  // laid out as it would be with every pixel.
  const double scale = static_cast<double>(kept.width) / source.width;
  // Keeping 1000 of 4000 pixels across gives scale 0.25, and 1000 / 0.25 is again 4000 points.
  ImagePtr smaller = ImageScaling::resized(*decoded.image, kept.width, kept.height, scale, &budget);
  // A failed scaling gives no picture, not the larger decode.
  if (!smaller) return {};
  return {std::move(smaller), false};
}

ImageCodec::Kept ImageCodec::decodeFor(std::string_view data, const PictureNeed& need, const std::stop_token& stop) {
  return decodeFor(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), need, stop);
}

ImagePtr ImageCodec::decodeFile(const std::string& path, double scale, const std::stop_token& stop) {
  WorkBudget budget(stop, decodeBudget(0));
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return decodeWithin(bytes.data(), bytes.size(), scale, budget);
}

}  // namespace kit
