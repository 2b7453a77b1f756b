#include "kit/ui/PhotoAlbum.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/PrivateFile.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/PngCodec.h"
#include "kit/ui/PhotoLibrary.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

namespace kit {

namespace {

struct Album {
  std::vector<ImagePtr> saved;
  std::vector<std::string> files;
  std::optional<std::string> refusal;
};

Album& album() {
  static Album instance;
  return instance;
}

// Names tried before giving up: far more saves than a second can hold.
constexpr int kNameAttempts = 1000;

std::string baseName() {
  const auto now = static_cast<std::time_t>(Clock::now());
  std::tm parts{};
  char stamp[32] = "picture";
  if (::localtime_r(&now, &parts)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
  return std::string("lanzhi-") + stamp;
}

std::string nameForAttempt(const std::string& base, int attempt) {
  return attempt == 1 ? base + ".png" : format("%s-%d.png", base.c_str(), attempt);
}

}  // namespace

bool PhotoAlbum::writeFile(const Image& image, std::string& pathOrError) {
  const std::string folder = PhotoLibrary::albumFolder();
  // The folder itself, never where a link by its name leads: the file lands where the message says.
  const folders::Descriptor albumFolder =
      folders::openPrivateFolderIn(PhotoLibrary::folder(), PhotoLibrary::kAlbumFolderName);
  if (!albumFolder.valid()) {
    pathOrError = format("The photo album folder %s cannot be used: %s", folder.c_str(), std::strerror(errno));
    return false;
  }
  const std::vector<std::uint8_t> png = PngCodec::encode(image);
  if (png.empty()) {
    pathOrError = "The image cannot be written as PNG.";
    return false;
  }
  const std::string base = baseName();
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  const auto name = PrivateFile::writeNew(albumFolder.get(), bytes, kNameAttempts,
                                          [&](int attempt) { return nameForAttempt(base, attempt); });
  if (!name) {
    pathOrError = format("The picture could not be written in %s: %s", folder.c_str(), std::strerror(errno));
    return false;
  }
  pathOrError = folder + "/" + *name;
  return true;
}

void PhotoAlbum::writeImageToSavedPhotosAlbum(ImagePtr image, Completion completion) {
  std::optional<std::string> error;
  if (!image) {
    error = kNoImageError;
  } else if (album().refusal) {
    error = album().refusal;
  } else if (std::string pathOrError; writeFile(*image, pathOrError)) {
    album().saved.push_back(image);
    album().files.push_back(pathOrError);
  } else {
    error = pathOrError;
  }
  RunLoop::main().post([completion = std::move(completion), image = std::move(image), error = std::move(error)] {
    if (completion) completion(image, error);
  });
}

void PhotoAlbum::setRefusal(std::optional<std::string> error) { album().refusal = std::move(error); }

const std::vector<ImagePtr>& PhotoAlbum::savedImages() { return album().saved; }

const std::vector<std::string>& PhotoAlbum::savedFiles() { return album().files; }

void PhotoAlbum::reset() { album() = Album{}; }

}  // namespace kit
