#include "kit/foundation/Folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace kit::folders
