#include "kit/foundation/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace kit::folders {

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool makePrivate(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::string parent = folderOf(folder);
  if (parent != folder && !makePrivate(parent)) return false;
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  return errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int Descriptor::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Descriptor openPrivateFolderIn(const std::string& parent, const std::string& name) {
  errno = 0;
  if (!makePrivate(parent)) {
    if (errno == 0) errno = ENOTDIR;  // something other than a folder has the name
    return Descriptor();
  }
  const Descriptor parentFolder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parentFolder.valid()) return Descriptor();
  if (::mkdirat(parentFolder.get(), name.c_str(), 0700) != 0 && errno != EEXIST) return Descriptor();
  // O_NOFOLLOW: a link by that name is refused instead of leading elsewhere.
  Descriptor folder(::openat(parentFolder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) return Descriptor();
  struct stat info {};
  if (::fstat(folder.get(), &info) != 0) return Descriptor();
  if (info.st_uid != ::geteuid()) {
    errno = EPERM;
    return Descriptor();
  }
  return folder;
}

namespace {

struct ReadHook {
  std::mutex mutex;
  std::shared_ptr<const ReadCallForTesting::ReadCall> call;
};

ReadHook& readHook() {
  static ReadHook hook;
  return hook;
}

std::shared_ptr<const ReadCallForTesting::ReadCall> readCall() {
  const std::lock_guard lock(readHook().mutex);
  return readHook().call;
}

}  // namespace

ReadCallForTesting::ReadCallForTesting(ReadCall call) {
  const std::lock_guard lock(readHook().mutex);
  readHook().call = std::make_shared<const ReadCall>(std::move(call));
}

ReadCallForTesting::~ReadCallForTesting() {
  const std::lock_guard lock(readHook().mutex);
  readHook().call.reset();
}

void forEachName(int folder, const std::stop_token& stop, const std::function<void(const char* name)>& each) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = stop.stop_requested() ? nullptr : ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") each(entry->d_name);
  }
  ::closedir(entries);
}

bool isFuseDevice(dev_t device, std::string_view mountinfo) {
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  while (!mountinfo.empty()) {
    const auto end = std::min(mountinfo.find('\n'), mountinfo.size());
    const std::string_view line = mountinfo.substr(0, end);
    mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
    // "ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS"
    const auto third = [&]() -> std::string_view {
      std::size_t at = 0;
      for (int field = 0; field < 2; ++field) {
        at = line.find(' ', at);
        if (at == std::string_view::npos) return {};
        ++at;
      }
      return line.substr(at, line.find(' ', at) - at);
    }();
    if (third != wanted) continue;
    const auto separator = line.find(" - ");
    if (separator == std::string_view::npos) return false;
    const std::string_view type = line.substr(separator + 3, line.find(' ', separator + 3) - (separator + 3));
    return type == "fuse" || type == "fuseblk" || type.substr(0, 5) == "fuse.";
  }
  return false;
}

namespace {

// Whether the open file lies on a FUSE filesystem, as the kernel's own list of mounts says now
// (read from /proc, which never waits on a drive; asking the filesystem would). Not kept: a
// device number freed by an unmount is given to the next mount, of whatever kind.
bool onFuse(const struct stat& info) {
  std::ifstream file("/proc/self/mountinfo");
  const std::string mountinfo((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return isFuseDevice(info.st_dev, mountinfo);
}

void readDirectlyOnFuse(int fd, const struct stat& info) {
  if (!onFuse(info)) return;
  const int flags = ::fcntl(fd, F_GETFL);
  // Where it is refused the file is read through the cache, as any other.
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags | O_DIRECT);
}

std::optional<std::string> readOpened(const Descriptor& file, std::uintmax_t maxBytes, FileRead& outcome,
                                      DriveCalls::Call& call, const std::stop_token& alsoStop);

}  // namespace

std::optional<std::string> readBoundedFile(const std::string& path, std::uintmax_t maxBytes, FileRead& outcome,
                                           DriveCalls::Call& call, const std::stop_token& alsoStop) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  call.progressed();
  return readOpened(file, maxBytes, outcome, call, alsoStop);
}

std::optional<std::string> readBoundedFileAt(int folder, const std::string& name, std::uintmax_t maxBytes,
                                             FileRead& outcome, DriveCalls::Call& call) {
  const Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
  call.progressed();
  return readOpened(file, maxBytes, outcome, call, {});
}

namespace {

std::optional<std::string> readOpened(const Descriptor& file, std::uintmax_t maxBytes, FileRead& outcome,
                                      DriveCalls::Call& call, const std::stop_token& alsoStop) {
  const auto hook = readCall();
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0) {
    outcome = FileRead::CannotOpen;
    return std::nullopt;
  }
  call.progressed();
  if (!S_ISREG(info.st_mode)) {
    outcome = FileRead::NotARegularFile;
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    outcome = FileRead::TooLarge;
    return std::nullopt;
  }
  readDirectlyOnFuse(file.get(), info);
  call.expect(static_cast<std::uint64_t>(info.st_size));
  // One byte more than the bound shows a file that grew past it. Each read lands in a piece of
  // its own and is kept in a buffer that grows with the bytes that came.
  const std::uintmax_t mostHeld = maxBytes + 1;
  const auto pieceSize = static_cast<std::size_t>(std::min<std::uintmax_t>(mostHeld, kMostBytesARead));
  const auto piece = std::make_unique_for_overwrite<char[]>(pieceSize);
  std::string bytes;
  for (;;) {
    if (call.stop().stop_requested() || alsoStop.stop_requested()) {
      outcome = FileRead::Stopped;
      return std::nullopt;
    }
    const auto asking = static_cast<std::size_t>(std::min<std::uintmax_t>(pieceSize, mostHeld - bytes.size()));
    const ssize_t n = hook ? (*hook)(file.get(), piece.get(), asking) : ::read(file.get(), piece.get(), asking);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      outcome = FileRead::Unreadable;
      return std::nullopt;
    }
    call.progressed(static_cast<std::uint64_t>(n));
    if (n == 0) break;
    const auto got = static_cast<std::size_t>(n);
    if (bytes.capacity() - bytes.size() < got) {
      // Four times at a step: each step copies what came into pages touched anew, which cost
      // more than the read itself.
      const std::uintmax_t grown = std::max(bytes.size() * 4, bytes.size() + got);
      bytes.reserve(static_cast<std::size_t>(std::min(mostHeld, grown)));
    }
    bytes.append(piece.get(), got);
    if (bytes.size() >= mostHeld) break;
  }
  if (bytes.size() > maxBytes) {
    outcome = FileRead::TooLarge;
    return std::nullopt;
  }
  outcome = FileRead::Done;
  return bytes;
}

}  // namespace

}  // namespace kit::folders
