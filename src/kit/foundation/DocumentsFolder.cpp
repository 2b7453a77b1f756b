#include "kit/foundation/DocumentsFolder.h"

#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/PrivateFile.h"
#include "kit/foundation/UserDefaults.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kit {

namespace {

// The writes asked of each file (by path) and not yet taken, and whether a call is given to
// take them: one call a file at a time, so that an older write never lands after a newer one.
struct LaterWrites {
  struct OfFile {
    std::optional<std::string> latest;
    bool given = false;
  };
  std::mutex mutex;
  std::map<std::string, OfFile> files;
};

// Never destroyed: a call the pool lets go of at the program's end still ends its turn here.
LaterWrites& laterWrites() {
  static auto* writes = new LaterWrites;
  return *writes;
}

// A file's turn, held by the call given to write it: it takes the latest bytes until none are
// left, and ends the turn then, or when the call goes without running (dropped at a test's
// settle), so that the next write asks for a call of its own.
class FileTurn {
 public:
  explicit FileTurn(std::string path) : path_(std::move(path)) {}
  ~FileTurn() {
    const std::lock_guard lock(laterWrites().mutex);
    if (!ended_) laterWrites().files[path_].given = false;
  }
  FileTurn(const FileTurn&) = delete;
  FileTurn& operator=(const FileTurn&) = delete;

  const std::string& path() const { return path_; }
  std::optional<std::string> next() {
    const std::lock_guard lock(laterWrites().mutex);
    auto& file = laterWrites().files[path_];
    std::optional<std::string> bytes = std::move(file.latest);
    file.latest.reset();
    if (!bytes) {
      file.given = false;
      ended_ = true;
    }
    return bytes;
  }

 private:
  std::string path_;
  bool ended_ = false;  // guarded by laterWrites().mutex
};

// Keeps `bytes` as the file's next write; answers whether a call must be given to write them.
bool keepForTheFile(const std::string& path, std::string bytes) {
  const std::lock_guard lock(laterWrites().mutex);
  auto& file = laterWrites().files[path];
  file.latest = std::move(bytes);
  if (file.given) return false;
  file.given = true;
  return true;
}

}  // namespace

std::string DocumentsFolder::path() { return UserDefaults::dataDirectory() + "/Documents"; }

std::string DocumentsFolder::pathFor(const std::string& name) { return path() + "/" + name; }

bool DocumentsFolder::writePrivateFile(const std::string& name, std::string_view bytes) {
  // The folder itself is private, even where the data folder already existed.
  if (!folders::makePrivate(path())) return false;
  return PrivateFile::writeAtomically(pathFor(name), bytes);
}

void DocumentsFolder::writePrivateFileLater(const std::string& name, std::string bytes) {
  const std::string file = pathFor(name);
  if (!keepForTheFile(file, std::move(bytes))) return;
  // The app's data folder is a lane of its own, as for the session's settings.
  const DriveCalls::Options options{Drive::appData(), DriveCalls::Urgency::Later, 0, false, true};
  DriveCalls::shared().run(
      [turn = std::make_shared<FileTurn>(file)](DriveCalls::Call&) -> RunLoop::Task {
        // A failed write is left as it is: the next one writes the file whole again. The write
        // makes its folder private first.
        while (const auto bytes = turn->next()) PrivateFile::writeAtomically(turn->path(), *bytes);
        return nullptr;
      },
      {}, options);
}

}  // namespace kit
