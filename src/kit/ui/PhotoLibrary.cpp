#include "kit/ui/PhotoLibrary.h"

#include "kit/foundation/Folders.h"
#include "kit/media/PictureFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace kit {

namespace {

struct Folders {
  std::string configured;
  std::string fallback;
};

Folders& libraryFolders() {
  static Folders instance;
  return instance;
}

std::optional<std::string> libraryEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string textOrEmpty(const std::optional<std::string>& value) { return value ? *value : std::string(); }

bool isFolder(const std::string& path) {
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
  const std::string_view value = text.substr(1, close - 1);
  constexpr std::string_view kHome = "$HOME";
  if (value.substr(0, kHome.size()) == kHome && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    return home + std::string(value.substr(kHome.size()));
  }
  if (!value.empty() && value.front() == '/') return std::string(value);
  return std::nullopt;
}

// The text of the user-dirs file when it is a regular file within the bound. Anything else (a
// FIFO, a device, a folder, a huge file) is passed over at once, as if there were no file.
std::optional<std::string> readUserDirsFile(const std::string& path) {
  folders::FileRead outcome = folders::FileRead::Done;
  DriveCalls::Call call;
  return folders::readBoundedFile(path, PhotoLibrary::kMaxUserDirsBytes, outcome, call);
}

}  // namespace

void PhotoLibrary::setConfiguredFolder(std::string folder) { libraryFolders().configured = std::move(folder); }

void PhotoLibrary::setFallbackFolder(std::string folder) { libraryFolders().fallback = std::move(folder); }

void PhotoLibrary::reset() { libraryFolders() = Folders{}; }

std::string PhotoLibrary::folder() {
  if (!libraryFolders().configured.empty()) return libraryFolders().configured;
  const std::string user = userPicturesFolder();
  if (isFolder(user) || libraryFolders().fallback.empty()) return user;
  return libraryFolders().fallback;
}

std::string PhotoLibrary::albumFolder() { return (std::filesystem::path(folder()) / kAlbumFolderName).string(); }

std::string PhotoLibrary::userPicturesFolder() { return userPicturesFolder(libraryEnvironment); }

std::string PhotoLibrary::userPicturesFolder(const Environment& environment) {
  const std::string home = textOrEmpty(environment("HOME"));
  std::string config = textOrEmpty(environment("XDG_CONFIG_HOME"));
  if (config.empty()) config = home + "/.config";
  std::optional<std::string> found;
  const std::string text = readUserDirsFile(config + "/user-dirs.dirs").value_or(std::string());
  const std::string_view dirs(text);
  for (std::size_t start = 0; start < dirs.size();) {
    const std::size_t end = std::min(dirs.find('\n', start), dirs.size());
    if (auto entry = picturesEntry(dirs.substr(start, end - start), home)) found = entry;  // the last one counts
    start = end + 1;
  }
  return found ? *found : home + "/Pictures";
}

std::vector<std::string> PhotoLibrary::picturesIn(const std::string& folder, bool& listed,
                                                 const std::stop_token& stop) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  listed = !error;
  if (error) return names;
  // Stepped with an error code: a folder that fails midway ends the list, never throws.
  while (entries != std::filesystem::directory_iterator() && !stop.stop_requested()) {
    const std::string name = entries->path().filename().string();
    std::error_code kindError;
    if (!name.empty() && name.front() != '.' && PictureFile::hasPictureName(name) &&
        entries->is_regular_file(kindError)) {
      names.push_back(name);
    }
    entries.increment(error);
    if (error) break;
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kit
