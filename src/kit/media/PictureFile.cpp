#include "kit/media/PictureFile.h"

#include "kit/foundation/Folders.h"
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

PictureFile::Problem problemOf(DecodeRefusal refusal) {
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

PictureFile::Problem problemOf(folders::FileRead outcome) {
  switch (outcome) {
    case folders::FileRead::TooLarge: return PictureFile::Problem::TooManyBytes;
    case folders::FileRead::TooSlow: return PictureFile::Problem::TooSlow;
    case folders::FileRead::BehindAStall: return PictureFile::Problem::BehindAStall;
    case folders::FileRead::Stopped: return PictureFile::Problem::Stopped;
    case folders::FileRead::Done:
    case folders::FileRead::Unreadable:
    case folders::FileRead::NotARegularFile: break;
  }
  return PictureFile::Problem::Unreadable;
}

// The file's bytes when it is a regular file within the bound; `problem` says why not.
std::optional<std::string> readBounded(const std::string& path, const std::stop_token& stop,
                                       PictureFile::Problem& problem) {
  folders::FileRead outcome = folders::FileRead::Done;
  auto bytes = folders::readBoundedFile(path, PictureFile::kMaxBytes, outcome, stop);
  if (!bytes) problem = problemOf(outcome);
  return bytes;
}

}  // namespace

bool PictureFile::hasPictureName(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension = text::toLowerAscii(name.substr(dot + 1));
  return extension == "png" || extension == "jpg" || extension == "jpeg";
}

PictureFile::Result PictureFile::read(const std::string& path, const std::stop_token& stop) {
  return load(path, 0, 1.0, stop);
}

PictureFile::Result PictureFile::readThumbnail(const std::string& path, int side, double scale,
                                               const std::stop_token& stop) {
  return load(path, std::max(1, side), scale, stop);
}

PictureFile::Result PictureFile::load(const std::string& path, int thumbnailSide, double scale,
                                      const std::stop_token& stop) {
  Result result;
  const auto bytes = readBounded(path, stop, result.problem);
  if (!bytes) return result;
  // One budget for the decode and a thumbnail's scaling, begun once the bytes are in.
  WorkBudget budget(stop, decodeBudget(0));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
  const std::size_t size = bytes->size();
  if (!PngCodec::looksLikePng(data, size) && !JpegCodec::looksLikeJpeg(data, size)) {
    result.problem = Problem::NotAPicture;
    return result;
  }
  DecodeRequest request;
  request.maxSide = kMaxSide;
  request.maxPixels = std::size_t{kMaxSide} * kMaxSide;
  request.atLeastSide = thumbnailSide;
  request.stop = stop;
  request.budget = &budget;
  const DecodeOutcome decoded = ImageCodec::read(data, size, request);
  result.problem = problemOf(decoded.refusal);
  if (!decoded.image) return result;
  result.image = thumbnailSide > 0 ? ImageScaling::squareFill(*decoded.image, thumbnailSide, scale, &budget) : decoded.image;
  if (!result.image) result.problem = problemOf(refusalOf(budget.look()));
  return result;
}

}  // namespace kit
