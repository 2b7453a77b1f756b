#include "kit/ui/PhotoAlbum.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/PrivateFile.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/PngCodec.h"
#include "kit/ui/PhotoLibrary.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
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

bool PhotoAlbum::writeFile(const std::vector<std::uint8_t>& png, std::string& pathOrError, DriveCalls::Call& call) {
  const std::string library = PhotoLibrary::folder(call);
  const std::string folder = (std::filesystem::path(library) / PhotoLibrary::kAlbumFolderName).string();
  // The folder itself, never where a link by its name leads: the file lands where the message says.
  const folders::Descriptor albumFolder = folders::openPrivateFolderIn(library, PhotoLibrary::kAlbumFolderName);
  if (!albumFolder.valid()) {
    pathOrError = format("The photo album folder %s cannot be used: %s", folder.c_str(), std::strerror(errno));
    return false;
  }
  // The drive the next saves wait on, wherever links lead the library's folder.
  if (struct stat status {}; ::fstat(albumFolder.get(), &status) == 0) {
    PhotoLibrary::folderOpened(library, Drive::ofDevice(status.st_dev));
  }
  const std::string base = baseName();
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  const auto name = PrivateFile::writeNew(albumFolder.get(), bytes, kNameAttempts,
                                          [&](int attempt) { return nameForAttempt(base, attempt); });
  if (!name) {
    pathOrError = format("The picture could not be written in %s: %s", folder.c_str(), std::strerror(errno));
    return false;
  }
  call.progressed(png.size());
  pathOrError = folder + "/" + *name;
  return true;
}

// The PNG is made on a worker, and written on a thread made for waiting, where the library's
// folder is looked up too; the completion comes once the file is on the disk.
void PhotoAlbum::writeImageToSavedPhotosAlbum(ImagePtr image, Completion completion) {
  const auto answer = [completion = std::move(completion), image](std::optional<std::string> error) {
    RunLoop::main().post([completion, image, error = std::move(error)] {
      if (completion) completion(image, error);
    });
  };
  if (!image) {
    answer(kNoImageError);
    return;
  }
  if (album().refusal) {
    answer(album().refusal);
    return;
  }
  BackgroundQueue::shared().run([image, answer](const std::stop_token&) -> RunLoop::Task {
    auto png = std::make_shared<const std::vector<std::uint8_t>>(PngCodec::encode(*image));
    return [image, answer, png] {
      if (png->empty()) {
        answer("The image cannot be written as PNG.");
        return;
      }
      // A person waits for it: a folder whose drive does not answer is told within the window.
      const DriveCalls::Options options{PhotoLibrary::drive(), DriveCalls::Urgency::Asked, 0, true, true};
      DriveCalls::shared().run(
          [image, answer, png](DriveCalls::Call& call) -> RunLoop::Task {
            std::string pathOrError;
            const bool written = writeFile(*png, pathOrError, call);
            return [image, answer, written, pathOrError] {
              if (written) {
                album().saved.push_back(image);
                album().files.push_back(pathOrError);
                answer(std::nullopt);
              } else {
                answer(pathOrError);
              }
            };
          },
          {}, options, [answer] { answer(kNoAnswerError); });
    };
  });
}

void PhotoAlbum::setRefusal(std::optional<std::string> error) { album().refusal = std::move(error); }

const std::vector<ImagePtr>& PhotoAlbum::savedImages() { return album().saved; }

const std::vector<std::string>& PhotoAlbum::savedFiles() { return album().files; }

void PhotoAlbum::reset() { album() = Album{}; }

}  // namespace kit
