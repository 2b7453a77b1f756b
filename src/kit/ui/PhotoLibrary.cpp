/*
 * Works out which folder holds the pictures, remembers the drive it was last found open on, and
 * lists the picture files inside it. The process-wide choices sit in one record behind one mutex;
 * readers copy the record under the lock and work on the copy, so the lock is not held while a
 * drive is asked. A listing runs folder(), then picturesIn(), and reports the result through
 * folderOpened(), which lets drive() answer from memory afterwards.
 */
#include "kit/ui/PhotoLibrary.h"

#include "kit/foundation/Folders.h"
#include "kit/media/PictureFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

namespace kit {

namespace {

struct Folders {
  std::string configured;
  std::string fallback;
  std::string opened;  // the library's folder as a call last found it open, and its drive
  Drive openedDrive;
};

// Set on the main loop, read on the threads made for waiting.
std::mutex& foldersMutex() {
  static std::mutex mutex;
  return mutex;
}

Folders& libraryFolders() {
  static Folders instance;
  return instance;
}

// The copy takes every field under one lock, so `opened` and `openedDrive` come from the same
// folderOpened() call.
Folders chosenFolders() {
  const std::lock_guard lock(foldersMutex());
  return libraryFolders();
}

std::optional<std::string> libraryEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string textOrEmpty(const std::optional<std::string>& value) { return value ? *value : std::string(); }

bool isFolder(const std::string& path) {
  // With an error_code, a missing or unreadable path answers false here instead of throwing.
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

// XDG_PICTURES_DIR="$HOME/..." or "/absolute/path", as xdg-user-dirs writes it; anything else
// is not taken.
std::optional<std::string> picturesEntry(std::string_view text, const std::string& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (text.substr(0, kKey.size()) != kKey) return std::nullopt;
  text.remove_prefix(kKey.size());
  if (text.size() < 2 || text.front() != '"') return std::nullopt;
  const auto close = text.find('"', 1);
  if (close == std::string_view::npos) return std::nullopt;
  // For `"$HOME/Pics"` the closing quote is at 11, so the value is the 10 characters from index 1.
  const std::string_view value = text.substr(1, close - 1);
  constexpr std::string_view kHome = "$HOME";
  // The character after $HOME must be a slash or the end: "$HOME" alone gives the home itself,
  // while "$HOMEWORK/x" fails here and, not starting with a slash, is refused below too.
  if (value.substr(0, kHome.size()) == kHome && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    return home + std::string(value.substr(kHome.size()));
  }
  if (!value.empty() && value.front() == '/') return std::string(value);
  return std::nullopt;
}

// The text of the user-dirs file when it is a regular file within the bound. Anything else (a
// FIFO, a device, a folder, a huge file) is passed over at once, as if there were no file.
std::optional<std::string> readUserDirsFile(const std::string& path, DriveCalls::Call& call) {
  const auto bytes = folders::BoundedRead(path, PhotoLibrary::kMaxUserDirsBytes).readWhole(call);
  return bytes ? std::optional<std::string>(std::string(bytes->begin(), bytes->end())) : std::nullopt;
}

struct FolderCloser {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

void PhotoLibrary::setConfiguredFolder(std::string folder) {
  const std::lock_guard lock(foldersMutex());
  libraryFolders().configured = std::move(folder);
}

std::string PhotoLibrary::configuredFolder() { return chosenFolders().configured; }

Drive PhotoLibrary::drive() {
  const Folders chosen = chosenFolders();
  // The remembered drive counts only while the settings name no folder or that same one. With "/a"
  // opened and "/b" configured since, the answer comes from the path "/b" until a call opens it.
  if (!chosen.opened.empty() && (chosen.configured.empty() || chosen.configured == chosen.opened)) {
    return chosen.openedDrive;
  }
  if (!chosen.configured.empty()) return Drive::ofPath(chosen.configured);
  // Finding the XDG folder would mean reading the user-dirs file, which can wait on a drive, so
  // the home's Pictures folder stands in until a listing succeeds.
  return Drive::ofPath(textOrEmpty(libraryEnvironment("HOME")) + "/Pictures");
}

void PhotoLibrary::folderOpened(const std::string& folder, const Drive& drive) {
  const std::lock_guard lock(foldersMutex());
  libraryFolders().opened = folder;
  libraryFolders().openedDrive = drive;
}

void PhotoLibrary::setFallbackFolder(std::string folder) {
  const std::lock_guard lock(foldersMutex());
  libraryFolders().fallback = std::move(folder);
}

void PhotoLibrary::reset() {
  const std::lock_guard lock(foldersMutex());
  libraryFolders() = Folders{};
}

std::string PhotoLibrary::folder(DriveCalls::Call& call) {
  const Folders chosen = chosenFolders();
  // Returned without checking that it exists, so a missing configured folder shows up as one that
  // cannot be opened, not as a silent switch to another folder.
  if (!chosen.configured.empty()) return chosen.configured;
  const std::string user = userPicturesFolder(libraryEnvironment, call);
  const bool exists = isFolder(user);
  call.progressed();
  if (exists || chosen.fallback.empty()) return user;
  return chosen.fallback;
}

std::string PhotoLibrary::folder() {
  DriveCalls::Call call;
  return folder(call);
}

std::string PhotoLibrary::albumFolder() { return (std::filesystem::path(folder()) / kAlbumFolderName).string(); }

std::string PhotoLibrary::userPicturesFolder() { return userPicturesFolder(libraryEnvironment); }

std::string PhotoLibrary::userPicturesFolder(const Environment& environment) {
  DriveCalls::Call call;
  return userPicturesFolder(environment, call);
}

std::string PhotoLibrary::userPicturesFolder(const Environment& environment, DriveCalls::Call& call) {
  const std::string home = textOrEmpty(environment("HOME"));
  std::string config = textOrEmpty(environment("XDG_CONFIG_HOME"));
  if (config.empty()) config = home + "/.config";
  std::optional<std::string> found;
  const std::string text = readUserDirsFile(config + "/user-dirs.dirs", call).value_or(std::string());
  const std::string_view dirs(text);
  for (std::size_t start = 0; start < dirs.size();) {
    // A last line without a newline makes find() return npos, which min() turns into the text's
    // size. For "a\nb" the lines are 0 to 1 and 2 to 3, then start becomes 4 and the loop ends.
    const std::size_t end = std::min(dirs.find('\n', start), dirs.size());
    if (auto entry = picturesEntry(dirs.substr(start, end - start), home)) found = entry;  // the last one counts
    start = end + 1;
  }
  return found ? *found : home + "/Pictures";
}

std::vector<PhotoFile> PhotoLibrary::picturesIn(const std::string& folder, std::optional<Drive>& opened,
                                                DriveCalls::Call& call) {
  std::vector<PhotoFile> files;
  const std::unique_ptr<DIR, FolderCloser> entries(::opendir(folder.c_str()));
  call.progressed();
  opened.reset();
  if (!entries) return files;
  // This descriptor belongs to the DIR and is closed with it, so it must not be closed separately.
  const int folderFd = ::dirfd(entries.get());
  struct stat folderStatus {};
  // Asking the open descriptor gives the device of the folder really being listed, even if the
  // path has come to lead elsewhere since; the path is used only when that fails.
  opened = ::fstat(folderFd, &folderStatus) == 0 ? Drive::ofDevice(folderStatus.st_dev) : Drive::ofPath(folder);
  // A folder that fails midway ends the list.
  while (!call.ended()) {
    const dirent* entry = ::readdir(entries.get());
    if (!entry) break;
    const std::string name = entry->d_name;
    // Told before the name is filtered, so a long run of entries that are not pictures still
    // counts as progress.
    call.progressed();
    if (name.empty() || name.front() == '.' || !PictureFile::hasPictureName(name)) continue;
    struct stat status {};
    // Followed through a link, as a person opening the file would.
    if (::fstatat(folderFd, name.c_str(), &status, 0) != 0 || !S_ISREG(status.st_mode)) continue;
    call.progressed();
    files.push_back(PhotoFile::of(name, (std::filesystem::path(folder) / name).string(), status));
  }
  // readdir() promises no order, so the sort is what makes two listings of the same folder agree.
  std::sort(files.begin(), files.end(), [](const PhotoFile& a, const PhotoFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace kit
