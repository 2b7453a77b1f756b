/*
 * Takes a picture file from its path to a decoded image, or to the Problem that explains why there
 * is none. The way has two halves: readInTurns yields the bytes a step at a time, and decodeAt
 * turns them into a whole picture or a square thumbnail. decode and decodeThumbnail differ only in
 * the side and scale they hand to decodeAt, where a side of 0 means the whole picture. Refusals
 * from the reader and from the decoders are both mapped to Problem here, so callers see a single
 * set of reasons.
 */
#include "kit/media/PictureFile.h"

#include "kit/foundation/Folders.h"
#include "kit/foundation/MemoryPages.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageScaling.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace kit {

namespace {

PictureFile::Problem problemOfDecode(DecodeRefusal refusal) {
  switch (refusal) {
    case DecodeRefusal::None: return PictureFile::Problem::None;
    case DecodeRefusal::TooManyPixels: return PictureFile::Problem::TooManyPixels;
    case DecodeRefusal::TooCostly: return PictureFile::Problem::TooCostly;
    case DecodeRefusal::Stopped: return PictureFile::Problem::Stopped;
    case DecodeRefusal::Unavailable: return PictureFile::Problem::Unreadable;
    case DecodeRefusal::Unsupported: return PictureFile::Problem::Unsupported;
    case DecodeRefusal::Damaged: break;
  }
  return PictureFile::Problem::Broken;
}

}  // namespace

bool PictureFile::hasPictureName(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  // The text after the last dot decides: "a.png.txt" is no picture, and a name ending in a dot has
  // an empty extension, which matches none.
  const std::string extension = text::toLowerAscii(name.substr(dot + 1));
  return extension == "png" || extension == "jpg" || extension == "jpeg";
}

PictureFile::Problem PictureFile::problemOf(folders::FileRead outcome) {
  switch (outcome) {
    case folders::FileRead::TooLarge: return Problem::TooManyBytes;
    case folders::FileRead::Stopped: return Problem::Stopped;
    case folders::FileRead::CannotOpen:
    case folders::FileRead::NotARegularFile: return Problem::CannotOpen;
    case folders::FileRead::Done:
    case folders::FileRead::Unreadable: break;
  }
  return Problem::Unreadable;
}

PictureFile::Turn PictureFile::readInTurns(const std::string& path) {
  // std::function needs a target it can copy, so the read sits behind a shared pointer and copies
  // of a Turn continue the same read. An empty answer asks for another turn.
  return [read = std::make_shared<folders::BoundedRead>(path, kMaxBytes)](DriveCalls::Call& call) -> std::optional<Bytes> {
    if (!read->step(call)) return std::nullopt;
    if (read->outcome() != folders::FileRead::Done) return Bytes{nullptr, problemOf(read->outcome())};
    return Bytes{MemoryPages::shareGivingBack(read->takeBytes()), Problem::None};
  };
}

PictureFile::Result PictureFile::decode(std::string_view bytes, const std::stop_token& stop) {
  return decodeAt(bytes, 0, 1.0, stop);
}

PictureFile::Result PictureFile::decodeThumbnail(std::string_view bytes, int side, double scale,
                                                 const std::stop_token& stop) {
  // Held to at least 1, since a side of 0 would make decodeAt return the whole picture.
  return decodeAt(bytes, std::max(1, side), scale, stop);
}

PictureFile::Result PictureFile::readHere(const std::string& path, int thumbnailSide, double scale,
                                          const std::stop_token& stop) {
  DriveCalls::Call call(stop);
  const Turn turn = readInTurns(path);
  std::optional<Bytes> read;
  while (!(read = turn(call))) {
  }
  if (!read->bytes) return Result{nullptr, read->problem};
  return thumbnailSide > 0 ? decodeThumbnail(*read->bytes, thumbnailSide, scale, stop) : decode(*read->bytes, stop);
}

PictureFile::Result PictureFile::decodeAt(std::string_view bytes, int thumbnailSide, double scale,
                                          const std::stop_token& stop) {
  Result result;
  // One budget for the decode and a thumbnail's scaling.
  WorkBudget budget(stop, decodeBudget(0));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  if (!PngCodec::looksLikePng(data, size) && !JpegCodec::looksLikeJpeg(data, size)) {
    result.problem = Problem::NotAPicture;
    return result;
  }
  DecodeRequest request;
  request.maxSide = kMaxSide;
  // 8000 x 8000 is 64 million, so a picture within kMaxSide on both sides is within this bound
  // too.
  request.maxPixels = std::size_t{kMaxSide} * kMaxSide;
  request.atLeastSide = thumbnailSide;
  request.stop = stop;
  request.budget = &budget;
  const DecodeOutcome decoded = ImageCodec::read(data, size, request);
  result.problem = problemOfDecode(decoded.refusal);
  if (!decoded.image) return result;
  result.image = thumbnailSide > 0 ? ImageScaling::squareFill(*decoded.image, thumbnailSide, scale, &budget) : decoded.image;
  // decoded.image was checked above, so only squareFill can leave nothing here; it works under the
  // same budget, which is asked for the reason.
  if (!result.image) result.problem = problemOfDecode(refusalOf(budget.look()));
  return result;
}

}  // namespace kit
