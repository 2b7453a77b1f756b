#pragma once
// Folders of the app's own: the data folder and what lives in it hold the session and the
// cache, so whatever we create there is for this user alone.
#include "kit/foundation/DriveCalls.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace kit::folders {

// Makes `folder` and any missing parents with mode 0700, whatever the umask lets through
// otherwise; folders that exist are left as they are. Answers whether `folder` now exists
// as a folder.
bool makePrivate(const std::string& folder);
// The folder part of `path` ("." when it has none, "/" for a file in the root).
std::string folderOf(const std::string& path);

// A descriptor owned alone: closed when the object goes; -1 when nothing was opened.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();

 private:
  int fd_ = -1;
};

// Opens the folder `name` directly inside `parent` for files to be made in it, relative to the
// answer. `parent` is made as makePrivate makes it and may be reached through symbolic links
// (a user's Pictures folder may well be one); `name` must be a real folder of this user's:
// made with mode 0700 when missing, never a symbolic link, nothing else by that name, no
// other user's folder. Answers an invalid descriptor otherwise, errno saying why (ENOTDIR: a
// link or something else by that name, EPERM: another user's).
Descriptor openPrivateFolderIn(const std::string& parent, const std::string& name);

// Calls `each` with every name in the open folder `folder` but "." and "..", listed through a
// descriptor of its own (the folder's may be shared with other calls, and a listing moves its
// offset), until `stop` asks for a stop.
void forEachName(int folder, const std::stop_token& stop, const std::function<void(const char* name)>& each);

// What readBoundedFile found at a path. CannotOpen: no file could be opened under the name (it
// is missing, this user may not read it, the drive answered with an error); Unreadable: it was
// opened, and a read of it failed.
enum class FileRead { Done, CannotOpen, Unreadable, NotARegularFile, TooLarge, Stopped };

// The most a single read() asks for: small enough that the file's progress is seen between
// reads (DriveCalls judges a file's rate on it).
inline constexpr std::size_t kMostBytesARead = std::size_t{64} << 10;

// The bytes of the regular file at `path`, when it holds at most `maxBytes`; `outcome` says why
// not. Called on a thread made for waiting (DriveCalls), which it tells of each step through
// `call`: the open, the file's size, the bytes of each read. A file of a FUSE filesystem is read
// directly (isFuseDevice). Opened without blocking, so a FIFO or a device under the name
// answers at once, and nothing past the bound is read: a file that grows past it while it is
// read is too large, one that shrinks is read as far as it goes. The buffer grows with the
// bytes that came (to four times as many at most), never with what the file claims, so a read
// stuck at its first byte holds one read's worth. The call's stop ends the reading between
// reads (Stopped), and so does `alsoStop` (a read its giver keeps, nobody waiting for its
// bytes any more); whether the file comes too slowly is the call's to judge.
std::optional<std::string> readBoundedFile(const std::string& path, std::uintmax_t maxBytes, FileRead& outcome,
                                           DriveCalls::Call& call, const std::stop_token& alsoStop = {});

// The same of the file `name` directly in the open folder `folder`, never through a link.
std::optional<std::string> readBoundedFileAt(int folder, const std::string& name, std::uintmax_t maxBytes,
                                             FileRead& outcome, DriveCalls::Call& call);

// Whether the device `device` is a FUSE filesystem's as `mountinfo` (/proc/self/mountinfo's
// text) lists it. Its reads bypass the page cache (O_DIRECT): a read through the cache is sent
// to the filesystem's daemon as a background request, of which the kernel keeps few under way
// for each FUSE filesystem (twelve by default), so a dozen reads that stall there hold back the
// reads of every other file of it, and lock the pages of the file they read, so an open of that
// file waits for them. A direct read is answered alone.
bool isFuseDevice(dev_t device, std::string_view mountinfo);

// Tests: stands in for the read() calls of readBoundedFile until it is destroyed (a test can
// hold a read and release it, or serve bytes at a pace of its own).
class ReadCallForTesting {
 public:
  using ReadCall = std::function<ssize_t(int fd, void* into, std::size_t most)>;
  explicit ReadCallForTesting(ReadCall call);
  ~ReadCallForTesting();
  ReadCallForTesting(const ReadCallForTesting&) = delete;
  ReadCallForTesting& operator=(const ReadCallForTesting&) = delete;
};

}  // namespace kit::folders
