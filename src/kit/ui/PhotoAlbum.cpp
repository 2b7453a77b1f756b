#include "kit/ui/PhotoAlbum.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/PngCodec.h"
#include "kit/ui/PhotoLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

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

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void syncAlbumFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Opens a file of a name not taken yet (never following or replacing what is there).
int createNew(const std::string& folder, std::string& path) {
  const std::string base = folder + "/" + baseName();
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    path = attempt == 1 ? base + ".png" : format("%s-%d.png", base.c_str(), attempt);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool PhotoAlbum::writeFile(const Image& image, std::string& pathOrError) {
  const std::string folder = PhotoLibrary::albumFolder();
  if (!folders::makePrivate(folder)) {
    pathOrError = format("The photo album folder %s cannot be made.", folder.c_str());
    return false;
  }
  const std::vector<std::uint8_t> png = PngCodec::encode(image);
  if (png.empty()) {
    pathOrError = "The image cannot be written as PNG.";
    return false;
  }
  std::string path;
  const int fd = createNew(folder, path);
  if (fd < 0) {
    pathOrError = format("No picture can be written in %s: %s", folder.c_str(), std::strerror(errno));
    return false;
  }
  const bool written = writeAll(fd, png) && ::fsync(fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(path.c_str());
    pathOrError = format("The picture could not be written in %s: %s", folder.c_str(),
                         std::strerror(written ? errno : writeError));
    return false;
  }
  syncAlbumFolder(folder);
  pathOrError = path;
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
