#include "kit/foundation/Drive.h"

#include "kit/foundation/DataFolder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

namespace kit {

namespace {

// Links followed in one path before it counts as a loop, as the kernel's own bound.
constexpr int kMostLinks = 40;

// Filesystems whose lookups the kernel answers from memory or a local disk. Any other kind (FUSE,
// network shares, automount points) may hang, and is never asked.
constexpr std::string_view kAnswersAtOnce[] = {"ext2",  "ext3",  "ext4",     "xfs",  "btrfs",   "f2fs",
                                              "jfs",   "zfs",   "bcachefs", "tmpfs", "ramfs", "devtmpfs",
                                              "overlay", "squashfs", "erofs", "proc", "sysfs"};

// "MAJOR:MINOR", as mountinfo writes a device's numbers.
std::string numbersOf(dev_t device) { return std::to_string(major(device)) + ":" + std::to_string(minor(device)); }

// A mount point as mountinfo writes it: space, tab, line feed and backslash as octal escapes.
std::string unescaped(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const bool escape = field[i] == '\\' && i + 3 < field.size() &&
                        field.find_first_not_of("01234567", i + 1) >= i + 4;
    text += escape ? static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8)) : field[i];
    if (escape) i += 3;
  }
  return text;
}

bool holds(const std::string& point, const std::string& path) {
  if (point == "/") return true;
  return path.compare(0, point.size(), point) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

struct Mount {
  std::string numbers;
  std::string point;
  std::string type;
};

// Each mount as "ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS".
std::vector<Mount> mountsIn(std::string_view mountinfo) {
  std::vector<Mount> mounts;
  std::istringstream lines{std::string(mountinfo)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string skipped;
    Mount mount;
    fields >> skipped >> skipped >> mount.numbers >> skipped >> mount.point;
    while (fields >> skipped && skipped != "-") {
    }
    fields >> mount.type;
    if (mount.point.empty()) continue;
    mount.point = unescaped(mount.point);
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

// The mount `path` (absolute, without links or dots) lies on; the last of equally deep mounts is
// the one on top. Nothing when the list has none above it.
const Mount* deepestMount(const std::vector<Mount>& mounts, const std::string& path) {
  const Mount* deepest = nullptr;
  for (const Mount& mount : mounts) {
    if (holds(mount.point, path) && (!deepest || mount.point.size() >= deepest->point.size())) deepest = &mount;
  }
  return deepest;
}

bool isMountPoint(const std::vector<Mount>& mounts, const std::string& path) {
  return std::any_of(mounts.begin(), mounts.end(), [&](const Mount& mount) { return mount.point == path; });
}

bool answersAtOnce(const Mount* mount) {
  return mount && std::find(std::begin(kAnswersAtOnce), std::end(kAnswersAtOnce), mount->type) != std::end(kAnswersAtOnce);
}

// The names of `path` in order, pushed in front of `left`.
void pushNamesInFront(const std::string& path, std::deque<std::string>& left) {
  std::vector<std::string> names;
  std::istringstream parts(path);
  for (std::string name; std::getline(parts, name, '/');) {
    if (!name.empty() && name != ".") names.push_back(name);
  }
  left.insert(left.begin(), names.begin(), names.end());
}

// What a name is, looked up without following it: missing, a link (where it leads), or else
// (with the device it lies on).
struct LookedUp {
  bool missing = false;
  std::optional<std::string> link;
  std::optional<dev_t> device;
};

LookedUp lookUp(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {errno == ENOENT || errno == ENOTDIR, std::nullopt, std::nullopt};
  if (!S_ISLNK(info.st_mode)) return {false, std::nullopt, info.st_dev};
  std::error_code error;
  std::string target = std::filesystem::read_symlink(path, error).string();
  if (error || target.empty()) return {};
  return {false, std::move(target), std::nullopt};
}

// A path followed: where it leads, and the deepest folder or file on the way that was looked at,
// with its device.
struct Followed {
  std::string path;
  std::string lookedAt;
  std::optional<dev_t> device;
};

// `path` made absolute with its links followed as far as the lookups ask only filesystems that
// answer at once; from the first name that would ask another (or that does not exist), the rest
// as written. No name of "." or "..", no slash at the end ("/" alone for the root).
Followed follow(const std::string& path, const std::vector<Mount>& mounts) {
  std::error_code error;
  std::string absolute = std::filesystem::absolute(path, error).string();
  if (error) absolute = path;
  std::deque<std::string> left;
  pushNamesInFront(absolute, left);
  Followed followed;  // a path of "" is the root
  bool asking = true;
  int links = 0;
  while (!left.empty()) {
    const std::string name = std::move(left.front());
    left.pop_front();
    if (name == "..") {
      followed.path.erase(std::min(followed.path.size(), followed.path.rfind('/')));
      continue;
    }
    const std::string next = followed.path + "/" + name;
    // A name is looked up on the filesystem of the folder it is in; a mount point is no link.
    asking = asking && links < kMostLinks && answersAtOnce(deepestMount(mounts, followed.path.empty() ? "/" : followed.path));
    const LookedUp found = asking && !isMountPoint(mounts, next) ? lookUp(next) : LookedUp{};
    if (found.link) {
      ++links;
      if (found.link->front() == '/') followed.path.clear();
      pushNamesInFront(*found.link, left);
      continue;
    }
    asking = asking && !found.missing;  // what does not exist is taken as written from here on
    followed.path = next;
    if (found.device) {
      followed.lookedAt = next;
      followed.device = found.device;
    }
  }
  if (followed.path.empty()) followed.path = "/";
  return followed;
}

}  // namespace

Drive Drive::ofDevice(dev_t device) { return Drive("dev:" + numbersOf(device)); }

Drive Drive::ofPath(const std::string& path) { return ofPath(path, mountInfo()); }

Drive Drive::ofPath(const std::string& path, std::string_view mountinfo) {
  const std::vector<Mount> mounts = mountsIn(mountinfo);
  const Followed followed = follow(path, mounts);
  const Mount* mount = deepestMount(mounts, followed.path);
  // What the path's own lookups saw names the drive as its files' stat() will (a filesystem may
  // give a part of it a device of its own, as btrfs does a subvolume); past a mount point below
  // it, or a name going back above it, the list of mounts does.
  if (followed.device && holds(followed.lookedAt, followed.path) && deepestMount(mounts, followed.lookedAt) == mount) {
    return ofDevice(*followed.device);
  }
  return mount ? Drive("dev:" + mount->numbers) : ofDevice(0);
}

// Kept for the folder it was found for: asked for each of the app's own calls, and a data folder
// does not move to another drive while the app runs.
Drive Drive::appData() {
  static std::mutex mutex;
  static std::string folder;
  static Drive drive;
  const std::string now = DataFolder::path();
  const std::lock_guard lock(mutex);
  if (drive.key_.empty() || now != folder) {
    folder = now;
    drive = ofPath(now);
  }
  return drive;
}

std::string mountInfo() {
  std::ifstream file("/proc/self/mountinfo");
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool isFuseDevice(dev_t device, std::string_view mountinfo) {
  const std::string wanted = numbersOf(device);
  bool fuse = false;
  for (const Mount& mount : mountsIn(mountinfo)) {
    if (mount.numbers == wanted) fuse = mount.type == "fuse" || mount.type == "fuseblk" || mount.type.rfind("fuse.", 0) == 0;
  }
  return fuse;
}

}  // namespace kit
