#pragma once
// Folders of the app's own: the data folder and what lives in it hold the session and the
// cache, so whatever we create there is for this user alone.
#include "kit/foundation/DriveCalls.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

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

// One read of a turn: `most` bytes of the file from `at`, into `into`; `got` what came, -1 where
// the read failed.
struct ReadPiece {
  char* into;
  std::size_t most;
  off_t at;
  ssize_t got = 0;
};

// What a bounded read found at a path. CannotOpen: no file could be opened under the name (it is
// missing, this user may not read it, the drive answered with an error); Unreadable: it was
// opened, and a read of it failed.
enum class FileRead { Done, CannotOpen, Unreadable, NotARegularFile, TooLarge, Stopped };

// The bytes of a regular file of at most `maxBytes`, read in steps on a thread made for waiting
// (DriveCalls), each told to the call: the first opens the file and looks at it, each next one
// reads what the call's turn asks (Call::turnBytes; a file's first read no more than kPlainRead,
// so a read stuck at its first byte holds little). A FUSE file is read past the page cache:
// through it, reads are background requests of its daemon, of which the kernel keeps twelve under
// way, so a dozen that stall would hold back every other file of it and lock their pages. A direct
// read's requests (kDirectRequest) go one after another, each paying the drive's wait, so a turn
// asks them at once, each on a thread of its own. A person's read (a few at most, each file once)
// goes through the cache, from start to end: the kernel's read-ahead overlaps the waits. Opened
// without blocking (a FIFO answers at once); nothing past the bound is read: a file that grows
// past it is too large, one that shrinks is read as far as it goes, and a short read that reaches
// the size the file had when opened ends it. The bytes land where they stay.
class BoundedRead {
 public:
  static constexpr std::size_t kPlainRead = DriveModel::kPlainRead;
  // The most a FUSE drive is sent in one request (the kernel's pages of one request).
  static constexpr std::size_t kDirectRequest = 128 << 10;

  BoundedRead(std::string path, std::uintmax_t maxBytes);
  // The file `name` directly in the open folder `folder`, never through a link.
  BoundedRead(int folder, std::string name, std::uintmax_t maxBytes);

  // One step; answers whether the read is over, outcome() saying how.
  bool step(DriveCalls::Call& call);
  // Every step at once, in one turn, until the read is over or the call ended (Stopped): the
  // bytes when Done, else nothing (outcome() says why).
  std::optional<std::string> readWhole(DriveCalls::Call& call);
  FileRead outcome() const { return outcome_; }
  // What the first step found of the file it opened (a reader that checks its owner or mode).
  const struct stat& info() const { return info_; }
  // The bytes, once Done.
  std::string takeBytes() { return std::move(bytes_); }

 private:
  bool open(DriveCalls::Call& call);
  static std::size_t directlyReadable(const char* into, std::size_t asking);
  std::vector<ReadPiece> piecesOf(std::size_t had, std::size_t asking);
  bool over(FileRead outcome);

  int folder_;
  std::string name_;
  bool noFollow_;
  std::uintmax_t maxBytes_;
  Descriptor file_;
  bool opened_ = false;
  bool onFuse_ = false;
  bool direct_ = false;
  struct stat info_ {};
  FileRead outcome_ = FileRead::Stopped;
  std::string bytes_;
};

// Tests: stands in for the reads of bounded reads until it is destroyed (a test can hold a read,
// or serve bytes at a drive's pace), each turn's pieces given at once; `direct` says whether the
// read bypasses the cache. With `onFuse`, the files it reads count as a FUSE filesystem's. Its
// end waits for the reads in it: release what it holds first.
class ReadCallForTesting {
 public:
  using ReadCall = std::function<void(int fd, std::span<ReadPiece> pieces, bool direct)>;
  explicit ReadCallForTesting(ReadCall call, bool onFuse = false);
  ~ReadCallForTesting();
  ReadCallForTesting(const ReadCallForTesting&) = delete;
  ReadCallForTesting& operator=(const ReadCallForTesting&) = delete;
};

}  // namespace kit::folders
