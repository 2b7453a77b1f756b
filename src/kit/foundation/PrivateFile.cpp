#include "kit/foundation/PrivateFile.h"

#include "kit/foundation/Folders.h"
#include "kit/foundation/WriteAll.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace kit {

namespace {

using folders::Descriptor;

// What tests set in place of the usual ways.
struct Seams {
  bool unnamedFilesAllowed = true;
  PrivateFile::TemporaryNamedHook temporaryNamed;
  PrivateFile::LockCall lock;
};

Seams& seams() {
  static Seams set;
  return set;
}

void announceNamed(int folder, const std::string& temporary) {
  if (seams().temporaryNamed) seams().temporaryNamed(folder, temporary);
}

// flock(2), or what a test put in its place. Answers 0, or -1 with errno.
int takeLock(int fd, int operation) {
  if (seams().lock) return seams().lock(fd, operation);
  int answer = 0;
  do {
    answer = ::flock(fd, operation);
  } while (answer != 0 && errno == EINTR);
  return answer;
}

// Whether `name` in `folder` is still the file open as `fd`.
bool isStillNamed(int folder, const char* name, int fd) {
  struct stat opened {};
  struct stat named {};
  if (::fstat(fd, &opened) != 0 || ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) return true;
  errno = ENOENT;
  return false;
}

bool writeAndFlush(int fd, std::string_view bytes) { return writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0; }

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool isTemporaryName(std::string_view name) {
  return name.size() > PrivateFile::kTemporaryPrefix.size() + PrivateFile::kTemporarySuffix.size() &&
         name.starts_with(PrivateFile::kTemporaryPrefix) && name.ends_with(PrivateFile::kTemporarySuffix);
}

void removeAbandonedTemporaries(int folder) {
  folders::forEachName(folder, {}, [folder](const char* name) {
    if (isTemporaryName(name)) PrivateFile::removeUnlessWritten(folder, name);
  });
}

// Tries the names in turn; `link(name)` answers 0, or -1 with errno.
std::optional<std::string> linkUnderFreeName(int attempts, const PrivateFile::NameForAttempt& nameFor,
                                             const std::function<int(const std::string&)>& link) {
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    std::string name = nameFor(attempt);
    if (link(name) == 0) return name;
    if (errno != EEXIST) return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

enum class UnnamedWrite { Done, Failed, Unavailable };

Descriptor openUnnamed(int folder) { return Descriptor(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)); }

// Tries the names in turn, linking the unnamed file `fd` by its /proc name. Sets `unlinkable`
// when the first link fails for another reason than a taken name: /proc cannot link it here.
std::optional<std::string> linkUnnamed(int fd, int folder, int attempts, const PrivateFile::NameForAttempt& nameFor,
                                       bool& unlinkable) {
  char procName[32];
  std::snprintf(procName, sizeof procName, "/proc/self/fd/%d", fd);
  bool firstLink = true;
  unlinkable = false;
  return linkUnderFreeName(attempts, nameFor, [&](const std::string& candidate) {
    const int linked = ::linkat(AT_FDCWD, procName, folder, candidate.c_str(), AT_SYMLINK_FOLLOW);
    unlinkable = firstLink && linked != 0 && errno != EEXIST;
    firstLink = false;
    return linked;
  });
}

// Through a file without a name (O_TMPFILE), linked under the name once it is complete.
// Unavailable where the file system makes no such files or /proc cannot link them.
UnnamedWrite writeUnnamed(int folder, std::string_view bytes, int attempts, const PrivateFile::NameForAttempt& nameFor,
                          std::optional<std::string>& name) {
  const Descriptor file = openUnnamed(folder);
  if (!file.valid()) return UnnamedWrite::Unavailable;
  if (!writeAndFlush(file.get(), bytes)) return UnnamedWrite::Failed;
  bool unlinkable = false;
  name = linkUnnamed(file.get(), folder, attempts, nameFor, unlinkable);
  if (name) return UnnamedWrite::Done;
  return unlinkable ? UnnamedWrite::Unavailable : UnnamedWrite::Failed;
}

std::string temporaryName() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
    static std::uint64_t counter = 0;
    bits = (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++counter;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
  return std::string(PrivateFile::kTemporaryPrefix) + hex + std::string(PrivateFile::kTemporarySuffix);
}

constexpr int kTemporaryNameAttempts = 16;

// A new temporary in the folder under a name of its own (`temporary`), locked for as long as
// the answer is open: that tells the sweep of another writer that this one lives. Should the
// process die, the temporary stays until a sweep finds its lock free. Between its making and
// its lock a sweep may take it: a sweep removes a file while it holds the lock, so once the
// lock is ours a temporary still under its name is ours to keep, and a gone one is made anew.
Descriptor openLockedTemporary(int folder, std::string& temporary) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = temporaryName();
    Descriptor file(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid()) {
      if (errno == EEXIST) continue;
      return file;
    }
    announceNamed(folder, temporary);
    if (takeLock(file.get(), LOCK_EX) != 0) {
      const int error = errno;
      ::unlinkat(folder, temporary.c_str(), 0);
      errno = error;
      return Descriptor();
    }
    if (isStillNamed(folder, temporary.c_str(), file.get())) return file;
  }
  return Descriptor();
}

// Through a named temporary in the folder, linked under the name once it is complete and then
// removed.
std::optional<std::string> writeThroughTemporary(int folder, std::string_view bytes, int attempts,
                                                 const PrivateFile::NameForAttempt& nameFor) {
  std::string temporary;
  const Descriptor file = openLockedTemporary(folder, temporary);
  if (!file.valid()) return std::nullopt;
  std::optional<std::string> name;
  if (writeAndFlush(file.get(), bytes)) {
    name = linkUnderFreeName(attempts, nameFor, [&](const std::string& candidate) {
      return ::linkat(folder, temporary.c_str(), folder, candidate.c_str(), 0);
    });
  }
  const int error = errno;
  ::unlinkat(folder, temporary.c_str(), 0);
  errno = error;
  return name;
}

// Renames the temporary over `name`; when that fails, removes it, keeping the rename's errno.
bool renameOrRemove(int folder, const std::string& temporary, const std::string& name) {
  if (::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) return true;
  const int error = errno;
  ::unlinkat(folder, temporary.c_str(), 0);
  errno = error;
  return false;
}

// replace through a file without a name, locked before it has one: it gets a temporary name
// only once it is complete, and is then renamed over `name`. As the lock is on the file, the
// temporary is locked from the instant a sweep can see it; a writer cut before the link leaves
// nothing. Unavailable as for writeUnnamed.
UnnamedWrite replaceThroughUnnamed(int folder, const std::string& name, std::string_view bytes) {
  const Descriptor file = openUnnamed(folder);
  if (!file.valid()) return UnnamedWrite::Unavailable;
  if (takeLock(file.get(), LOCK_EX) != 0 || !writeAll(file.get(), bytes.data(), bytes.size())) {
    return UnnamedWrite::Failed;
  }
  bool unlinkable = false;
  const std::optional<std::string> temporary =
      linkUnnamed(file.get(), folder, kTemporaryNameAttempts, [](int) { return temporaryName(); }, unlinkable);
  if (!temporary) return unlinkable ? UnnamedWrite::Unavailable : UnnamedWrite::Failed;
  announceNamed(folder, *temporary);
  return renameOrRemove(folder, *temporary, name) ? UnnamedWrite::Done : UnnamedWrite::Failed;
}

}  // namespace

bool PrivateFile::writeAtomically(const std::string& path, std::string_view bytes) {
  std::string folder = folders::folderOf(path);
  if (!folders::makePrivate(folder)) return false;
  std::string temporary = path + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);  // made with mode 0600
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 && writeAndFlush(fd, bytes);
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(name.data());
    return false;
  }
  syncFolder(folder);
  return true;
}

std::optional<std::string> PrivateFile::writeNew(int folder, std::string_view bytes, int attempts,
                                                 const NameForAttempt& nameFor) {
  removeAbandonedTemporaries(folder);
  std::optional<std::string> name;
  const UnnamedWrite unnamed =
      seams().unnamedFilesAllowed ? writeUnnamed(folder, bytes, attempts, nameFor, name) : UnnamedWrite::Unavailable;
  if (unnamed == UnnamedWrite::Unavailable) name = writeThroughTemporary(folder, bytes, attempts, nameFor);
  if (name) ::fsync(folder);
  return name;
}

bool PrivateFile::replace(int folder, const std::string& name, std::string_view bytes) {
  const UnnamedWrite unnamed =
      seams().unnamedFilesAllowed ? replaceThroughUnnamed(folder, name, bytes) : UnnamedWrite::Unavailable;
  if (unnamed != UnnamedWrite::Unavailable) return unnamed == UnnamedWrite::Done;
  std::string temporary;
  const Descriptor file = openLockedTemporary(folder, temporary);
  if (!file.valid()) return false;
  return writeAll(file.get(), bytes.data(), bytes.size()) && renameOrRemove(folder, temporary, name);
}

// A writer holds a lock on its temporary while it lives; a file whose lock is free was left by
// one that died, or written by none. The lock is held until the name is gone, so a writer whose
// lock comes after this one's finds its temporary gone and makes another.
bool PrivateFile::removeUnlessWritten(int folder, const char* name) {
  const Descriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  return file.valid() && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) &&
         takeLock(file.get(), LOCK_EX | LOCK_NB) == 0 && isStillNamed(folder, name, file.get()) &&
         ::unlinkat(folder, name, 0) == 0;
}

void PrivateFile::setUnnamedFilesAllowed(bool allowed) { seams().unnamedFilesAllowed = allowed; }

void PrivateFile::setTemporaryNamedHook(TemporaryNamedHook hook) { seams().temporaryNamed = std::move(hook); }

void PrivateFile::setLockCall(LockCall lock) { seams().lock = std::move(lock); }

}  // namespace kit
