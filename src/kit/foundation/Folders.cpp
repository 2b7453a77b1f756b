#include "kit/foundation/Folders.h"

#include "kit/foundation/Drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// What stands in for the reads (tests): none in the program.
struct StandIn {
  std::shared_ptr<const ReadCallForTesting::ReadCall> call;
  bool onFuse = false;
};

std::mutex standInMutex;
StandIn standInNow;

StandIn standIn() {
  const std::lock_guard lock(standInMutex);
  return standInNow;
}

}  // namespace

ReadCallForTesting::ReadCallForTesting(ReadCall call, bool onFuse) {
  const std::lock_guard lock(standInMutex);
  standInNow = {std::make_shared<const ReadCall>(std::move(call)), onFuse};
}

// Reads that took the call before go on with it: waited for, so that what it holds outlives them.
ReadCallForTesting::~ReadCallForTesting() {
  std::unique_lock lock(standInMutex);
  const StandIn last = std::exchange(standInNow, {});
  lock.unlock();
  while (last.call.use_count() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

BoundedRead::BoundedRead(std::string path, std::uintmax_t maxBytes)
    : folder_(AT_FDCWD), name_(std::move(path)), noFollow_(false), maxBytes_(maxBytes) {}

BoundedRead::BoundedRead(int folder, std::string name, std::uintmax_t maxBytes)
    : folder_(folder), name_(std::move(name)), noFollow_(true), maxBytes_(maxBytes) {}

bool BoundedRead::over(FileRead outcome) {
  outcome_ = outcome;
  file_ = Descriptor();
  if (outcome != FileRead::Done) bytes_ = std::string();
  return true;
}

bool BoundedRead::open(DriveCalls::Call& call) {
  const int openFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (noFollow_ ? O_NOFOLLOW : 0);
  file_ = Descriptor(::openat(folder_, name_.c_str(), openFlags));
  call.progressed();
  struct stat& info = info_;
  if (!file_.valid() || ::fstat(file_.get(), &info) != 0) return over(FileRead::CannotOpen);
  call.progressed();
  if (!S_ISREG(info.st_mode)) return over(FileRead::NotARegularFile);
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes_) return over(FileRead::TooLarge);
  const StandIn stoodIn = standIn();
  // Whether the file lies on a FUSE filesystem, as the kernel's own list of mounts says now (read
  // from /proc, which never waits on a drive; asking the filesystem would). Not kept: a device
  // number freed by an unmount is given to the next mount, of whatever kind.
  onFuse_ = stoodIn.call ? stoodIn.onFuse : isFuseDevice(info.st_dev, mountInfo());
  // A person's read goes the plain way, saying so as `cat` does: the kernel's read-ahead then asks
  // twice as far, overlapping more of the drive's waits. The stand-in answers reads itself; where
  // O_DIRECT is refused the file is read through the cache.
  const bool past = onFuse_ && !call.asked();
  const int flags = past && !stoodIn.call ? ::fcntl(file_.get(), F_GETFL) : -1;
  direct_ = past && (stoodIn.call || (flags >= 0 && ::fcntl(file_.get(), F_SETFL, flags | O_DIRECT) == 0));
  if (!direct_ && !stoodIn.call) ::posix_fadvise(file_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  call.expect(static_cast<std::uint64_t>(info.st_size));
  // Room for the whole file (and the byte that shows it grew) at once: a buffer grown by doubling
  // leaves each of its former sizes behind in the thread's heap. Untouched, the room costs nothing.
  bytes_.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(info.st_size), maxBytes_)) + 1);
  opened_ = true;
  return false;
}

namespace {

constexpr std::size_t kPage = 4096;

void readPiece(int fd, ReadPiece& piece) {
  while ((piece.got = ::pread(fd, piece.into, piece.most, piece.at)) < 0 && errno == EINTR) {
  }
}

// Every piece at once: each but the first on a thread of its own (on this one where none can be had).
void readAtOnce(int fd, std::span<ReadPiece> pieces, bool direct) {
  if (const auto hook = standIn().call) return (*hook)(fd, pieces, direct);
  std::vector<std::jthread> others;
  for (auto& piece : pieces.subspan(1)) {
    try {
      others.emplace_back([fd, &piece] { readPiece(fd, piece); });
    } catch (const std::system_error&) {
      readPiece(fd, piece);
    }
  }
  readPiece(fd, pieces.front());
}

}  // namespace

// A direct read of a FUSE file is sent to its daemon in requests of the pages it lands in, at most
// kDirectRequest's worth each, one after another (so is every read of a drive that answers past the
// cache): a piece asks no more than the pages of one request from the page it begins in hold. A
// page more would be a second request and pay the drive's wait again; a piece cut shorter, a turn
// asked to tell the drive's wait from its rate could come out no larger than the read before it.
// Through the cache, it is what the plain way asks.
std::size_t BoundedRead::directlyReadable(const char* into, std::size_t asking) {
  return std::min(asking, kDirectRequest - reinterpret_cast<std::uintptr_t>(into) % kPage);
}

// The pieces of a read of `asking` bytes past the `had` come so far: directly, a request each, asked
// at once; otherwise one. Each lands at its place in the bytes, made room for.
std::vector<ReadPiece> BoundedRead::piecesOf(std::size_t had, std::size_t asking) {
  std::vector<ReadPiece> pieces;
  std::size_t at = 0;
  while (at < asking) {
    // Where the bytes will lie, in the room reserved at the file's size.
    const std::size_t most = onFuse_ ? directlyReadable(bytes_.data() + had + at, asking - at) : asking - at;
    pieces.push_back({nullptr, most, static_cast<off_t>(had + at)});
    at += most;
    if (!direct_) break;
  }
  bytes_.resize(had + at);
  for (ReadPiece& piece : pieces) piece.into = bytes_.data() + piece.at;
  return pieces;
}

bool BoundedRead::step(DriveCalls::Call& call) {
  if (!opened_) return open(call);
  if (call.ended()) return over(FileRead::Stopped);
  // One byte more than the bound shows a file that grew past it.
  const std::uintmax_t mostHeld = maxBytes_ + 1;
  const std::size_t had = bytes_.size();
  // Within the room made at the file's size while there is some: the read that finds the end
  // never moves the bytes into a room twice as large.
  const std::size_t room = bytes_.capacity() > had ? bytes_.capacity() - had : mostHeld - had;
  // A file's first read asks no more than the plain way's.
  auto pieces = piecesOf(had, static_cast<std::size_t>(std::min<std::uintmax_t>(
                                  {call.turnBytes(), had == 0 ? kPlainRead : room, mostHeld - had, room})));
  const std::size_t asking = bytes_.size() - had;
  readAtOnce(file_.get(), pieces, direct_);
  // What came: the pieces in order, up to the first that came short.
  std::size_t got = 0;
  for (const ReadPiece& piece : pieces) {
    if (piece.got < 0) return over(FileRead::Unreadable);
    got += static_cast<std::size_t>(piece.got);
    if (static_cast<std::size_t>(piece.got) < piece.most) break;
  }
  bytes_.resize(had + got);
  // A short read that brings the file to the size it had when opened is its end: no read more, which
  // on a drive slow to answer would cost a whole wait for nothing. It answered all there was.
  const bool atTheEnd = got > 0 && got < asking && bytes_.size() == static_cast<std::uintmax_t>(info_.st_size);
  const std::uint64_t asked = atTheEnd ? got : asking;
  // Through the cache of a FUSE drive a read's time is the kernel's read-ahead's, not the drive's
  // (it may find its bytes there already): it measures nothing of the drive.
  call.progressed(got, direct_ || !onFuse_ ? asked : 0);
  if (bytes_.size() > maxBytes_) return over(FileRead::TooLarge);
  if (got == 0 || atTheEnd) return over(FileRead::Done);
  return false;
}

std::optional<std::string> BoundedRead::readWhole(DriveCalls::Call& call) {
  while (!step(call) && !(call.ended() && over(FileRead::Stopped))) {
  }
  if (outcome_ != FileRead::Done) return std::nullopt;
  return takeBytes();
}

}  // namespace kit::folders
